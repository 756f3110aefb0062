// tests/app/AppLifecycleTest.cpp — going out of sight and coming back, through the real runtime, headless:
// the same events the window loop passes on between frames.
#include <cmath>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/Runtime.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/prefs/Prefs.hpp"
#include "game/combat/GameManager.hpp"
#include "game/mission/Game_Controller.hpp"
#include "game/profile/StoredKeys.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "tests/engine/platform/Scratch.hpp"

using engine::PlatformEventKind;
using platform_test::ScopedEnv;
using platform_test::Scratch;

namespace {

// Sends a headless game out of sight and back, then checks what the player would find: play
// paused, menus and lost levels left alone, sound held, the store flushed. The fixture boots one
// runtime per test on a scratch store; a test loads a scene, hands events straight to lifecycle
// and steps frames itself, so it can look at the state between an event and the next frame. Panels
// are reached through the controllers' static instances, so a flow's panels may be asked for only
// after play has loaded its scene. The store-location test stands apart, with its own runtimes and
// environment.
constexpr int framesPerSecond = 60;

// One headless game on a scratch store, past its first frame.
class AppLifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        village::Runtime::Config config;
        config.assets = VILLAGE_SOURCE_ASSETS;
        config.prefsPath = scratch.path();
        config.scenario = true; // no ad is ready, so none covers the scene
        runtime.emplace(config);
        // A failed boot ends the set-up and skips the test body, but gtest still runs TearDown, so
        // shutdown is then called on a runtime that did not boot.
        ASSERT_TRUE(runtime->boot());
        runtime->frame();
    }
    void TearDown() override {
        if (runtime) runtime->shutdown();
    }

    engine::World& world() { return runtime->world(); }
    void seconds(double s) {
        // Time is counted in frames, not waited for: 0.5 gives 30 calls and 1.5 gives 90. Rounding
        // keeps a product just under a whole number from losing a frame.
        for (int f = 0; f < int(std::lround(s * framesPerSecond)); ++f) runtime->frame();
    }
    // Level 1 of a mode, past its intro: the gameplay panel is up and the game runs.
    void play(int mode) {
        // The stored level counts from zero, so 0 is level 1. It and the mode are set before the
        // scene loads; the mode is a static that would otherwise carry over from an earlier test.
        engine::Prefs::setInt(StoredKeys::level, 0);
        ModeSelectionScript::ModeNum = mode;
        // A case before this one may have ended paused, with the time scale at 0.
        world().setTimeScale(1); // as the loading screen leaves it
        world().loadScene("GamePlayVillage");
        seconds(5);
    }
    void menu() {
        // Unlike play, this does not set the time scale itself.
        world().loadScene("MainMenu");
        seconds(1);
    }
    // Something written and not flushed, so that a flush shows.
    void writeUnflushed() {
        engine::Prefs::setInt("LifecycleProbe", ++probe_); // a value not there yet
        // Without this check a later "no pending changes" would prove nothing. A failure here
        // returns from this helper only; the calling test runs on, marked as failed.
        ASSERT_TRUE(runtime->prefs().hasPendingChanges());
    }
    size_t plays() { return runtime->audio().plays().size(); }

    // Declared before the runtime so that it is destroyed after it: the runtime's store lives in
    // here.
    Scratch scratch;
    std::optional<village::Runtime> runtime;
    int probe_ = 0;
};

// The play flow's panels, whichever flow is on.
struct Panels {
    const char* flow;
    int mode;
    // The panels are functions, not pointers, because each scene load can bring a new controller;
    // the instance is read at the moment of the call.
    std::function<engine::Object*()> gamePlay;
    std::function<engine::Object*()> pause;
    std::function<void()> pressPause;
    std::function<void()> pressResume;
};

// The order matters: tests pick the mission flow as element 0 and the combat flow as element 1.
// Building the list touches no instance, so it may be done before a scene is loaded.
std::vector<Panels> flows() {
    return {
        {"mission", 0, [] { return Game_Controller::instance->pnGamePlay.get(); },
         [] { return Game_Controller::instance->pnPause.get(); },
         [] { Game_Controller::instance->btn_pause(); }, [] { Game_Controller::instance->btn_resume(); }},
        {"combat", 2, [] { return GameManager::Instance->pnGamePlay.get(); },
         [] { return GameManager::Instance->pnPause.get(); }, [] { GameManager::Instance->btn_pause(); },
         [] { GameManager::Instance->btn_resume(); }},
    };
}

bool paused(engine::World& world, const Panels& p) {
    // All three parts are needed: during a resume the time scale is back at 1 before the panels
    // have changed over, so neither time nor panels alone tell the state.
    return world.timeScale() == 0 && p.pause()->activeInHierarchy() && !p.gamePlay()->activeInHierarchy();
}

} // namespace

TEST_F(AppLifecycle, GoingOutOfSightDuringPlayPausesAsThePauseButtonWouldAndComingBackLeavesItPaused) {
    for (const Panels& p : flows()) {
        SCOPED_TRACE(p.flow);
        play(p.mode);
        ASSERT_EQ(world().timeScale(), 1);
        ASSERT_TRUE(p.gamePlay()->activeInHierarchy());
        ASSERT_FALSE(p.pause()->activeInHierarchy());
        writeUnflushed();

        runtime->lifecycle(PlatformEventKind::background);
        EXPECT_TRUE(paused(world(), p)) << "paused at once, before another frame";
        // Two separate flags can hold the device: suspended for being out of sight, paused for the
        // game's own pause. Only the first may change here, or coming back could not tell whose
        // pause to lift.
        EXPECT_TRUE(runtime->audio().suspended());
        EXPECT_TRUE(runtime->audio().device().paused()) << "every sound held";
        EXPECT_FALSE(runtime->audio().paused()) << "the game's own audio pause is not touched";
        EXPECT_FALSE(runtime->prefs().hasPendingChanges()) << "the store is flushed";

        // Counted after the first event, so any sound of the pause press itself is already
        // included and only a second press would raise it.
        const size_t before = plays();
        seconds(1);
        runtime->lifecycle(PlatformEventKind::background); // a repeat (minimised, then hidden)
        EXPECT_EQ(plays(), before) << "nothing pressed again";

        runtime->lifecycle(PlatformEventKind::foreground);
        EXPECT_FALSE(runtime->audio().suspended());
        EXPECT_FALSE(runtime->audio().device().paused());
        seconds(1);
        EXPECT_TRUE(paused(world(), p)) << "the player resumes, not the return";

        p.pressResume();
        // The panels return about half a second after the press, so a single frame would be too
        // soon to look.
        seconds(1);
        EXPECT_EQ(world().timeScale(), 1) << "the pause button's own resume still works";
        EXPECT_TRUE(p.gamePlay()->activeInHierarchy());
    }
}

TEST_F(AppLifecycle, WhenPlayIsAlreadyPausedOrOnAMenuGoingOutOfSightOnlyFlushesAndHoldsTheSound) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<bool()> unchanged;
    };
    // A copy, since flows() returns a temporary list; the lambdas below refer to it until the loop
    // ends.
    const Panels combat = flows()[1];
    const Case cases[] = {
        {"a paused chase",
         [&] {
             play(0);
             flows()[0].pressPause();
             seconds(1);
         },
         [&] { return paused(world(), flows()[0]); }},
        {"a paused combat level",
         [&] {
             play(2);
             combat.pressPause();
             seconds(1);
         },
         [&] { return paused(world(), combat); }},
        {"a lost combat level (its game-over panel over the pause button)",
         [&] {
             play(2);
             GameManager::Instance->GameOver();
             // Time still runs at 1 on a lost level, so the time scale alone cannot tell it from
             // live play; the panel is what marks it.
             seconds(1.5);
         },
         [&] { return world().timeScale() == 1 && GameManager::Instance->pnGameOver->activeInHierarchy(); }},
        {"the main menu", [&] { menu(); },
         [&] { return world().timeScale() == 1 && world().sceneName() == "MainMenu"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        // The state is proved before the event, so the same check afterwards shows that it was
        // kept and not that it was reached late.
        ASSERT_TRUE(c.unchanged());
        writeUnflushed();
        const size_t before = plays(); // the combat pause button clicks: a press would show here
        runtime->lifecycle(PlatformEventKind::background);
        // Frames go on after the event, so a press that came late, on a following frame, would be
        // caught too.
        seconds(0.5);
        EXPECT_TRUE(c.unchanged());
        EXPECT_EQ(plays(), before) << "no button pressed";
        EXPECT_FALSE(runtime->prefs().hasPendingChanges()) << "the store is flushed";
        EXPECT_TRUE(runtime->audio().device().paused());
        runtime->lifecycle(PlatformEventKind::foreground);
        EXPECT_TRUE(c.unchanged());
    }
}

TEST_F(AppLifecycle, PlayThatResumesWhileOutOfSightIsPausedAgainAfterItsFrame) {
    const Panels chase = flows()[0];
    play(0);
    chase.pressPause();
    seconds(1);
    // Resume pressed just before the window went: its panels come back half a second later.
    chase.pressResume();
    runtime->lifecycle(PlatformEventKind::background);
    EXPECT_EQ(world().timeScale(), 1) << "resuming, not in play: nothing to press yet";
    // Frames keep running out of sight. The panels come back about halfway through these 60, and
    // play must then be paused although no new event arrives, so looking only when the event comes
    // would miss it.
    seconds(1);
    EXPECT_TRUE(paused(world(), chase));
}

TEST_F(AppLifecycle, SoundComesBackOnlyWhereTheGamesOwnAudioPauseLetsIt) {
    menu();
    engine::AudioSystem& audio = runtime->audio();
    struct Case {
        const char* name;
        bool gamePause;       // the global audio pause on before going (a completed chase's)
        bool releaseWhileOut; // the game lets go of its pause while out of sight
        bool heardAfterReturn;
    } cases[] = {
        {"no pause of the game's", false, false, true},
        {"the game's pause stays on", true, false, false},
        {"the game's pause let go while out of sight", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row sets the game's pause afresh, so no row depends on the one before.
        audio.setPaused(c.gamePause);
        runtime->lifecycle(PlatformEventKind::background);
        EXPECT_TRUE(audio.device().paused());
        if (c.releaseWhileOut) {
            audio.setPaused(false);
            EXPECT_TRUE(audio.device().paused()) << "still out of sight: still held";
        }
        runtime->lifecycle(PlatformEventKind::foreground);
        // The device is silent while either flag is set. In the third row the game's pause goes
        // from on to off while out of sight, the device stays held by the suspension, and the
        // return frees it: paused is expected to be false here and on the next line.
        EXPECT_EQ(audio.device().paused(), !c.heardAfterReturn);
        EXPECT_EQ(audio.paused(), c.gamePause && !c.releaseWhileOut);
        audio.setPaused(false);
    }
}

TEST_F(AppLifecycle, FocusAndOtherEventsAreNotTheLifecycle) {
    const Panels chase = flows()[0];
    play(0);
    // The list includes a foreground event with no background before it, which must change nothing
    // either.
    for (PlatformEventKind kind : {PlatformEventKind::focusLost, PlatformEventKind::resized,
                                   PlatformEventKind::foreground, PlatformEventKind::keyDown})
        runtime->lifecycle(kind);
    // Half a second of frames gives a delayed pause the chance to show.
    seconds(0.5);
    EXPECT_EQ(world().timeScale(), 1);
    EXPECT_FALSE(runtime->audio().device().paused());
    EXPECT_FALSE(runtime->inBackground());
}

// A player's store, written where every earlier version kept it, is the one a run without --prefs opens.
TEST(StoreLocation, AnExistingStoreIsFoundWhereEarlierVersionsKeptIt) {
    struct Case {
        const char* name;
        bool setXdg;
        const char* storeUnderScratch;
    } cases[] = {
        {"XDG_DATA_HOME set", true, "/data/village/prefs.db"},
        {"XDG_DATA_HOME unset", false, "/home/.local/share/village/prefs.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        // HOME is set in both rows, so the first also shows that XDG_DATA_HOME wins over it, and
        // the second that the fallback is .local/share under HOME.
        ScopedEnv home("HOME", scratch.file("home").c_str());
        ScopedEnv data("XDG_DATA_HOME", c.setXdg ? scratch.file("data").c_str() : nullptr);
        const std::string store = scratch.path() + c.storeUnderScratch;
        {
            auto earlier = engine::PrefStore::open(store);
            earlier->setInt(StoredKeys::coins, 1234);
            // Closed, and the handle gone with this block, before the runtime opens the same file.
            ASSERT_TRUE(earlier->close());
        }
        village::Runtime::Config config;
        // prefsPath is left unset, unlike in the fixture, so the runtime has to work out the
        // location itself.
        config.assets = VILLAGE_SOURCE_ASSETS;
        village::Runtime runtime(config);
        ASSERT_TRUE(runtime.boot());
        EXPECT_EQ(runtime.prefs().path(), store);
        // The default is 0, so a fresh empty store at the right path would still fail here.
        EXPECT_EQ(runtime.prefs().getInt(StoredKeys::coins, 0), 1234);
        runtime.shutdown();
    }
}

// The attract mode ends one run cleanly and boots the player's again; out of sight, sound stays held.
TEST_F(AppLifecycle, ABootAgainWhileOutOfSightKeepsTheSoundHeld) {
    // Sent once, before the shutdown, and not repeated after the second boot: the held state has
    // to carry over from one run to the next. The fixture's TearDown ends the second run.
    runtime->lifecycle(PlatformEventKind::background);
    runtime->shutdown();
    ASSERT_TRUE(runtime->boot());
    runtime->frame();
    EXPECT_TRUE(runtime->audio().device().paused());
    runtime->lifecycle(PlatformEventKind::foreground);
    EXPECT_FALSE(runtime->audio().device().paused());
}
