// tests/game/combat/FlowTests.cpp — the combat flow controller: rider choice, victory, completion with
// its unlock rule and end panel, game over, the buttons, pause; and the video-opened level.
#include <vector>

#include "CombatFixture.hpp"
#include "game/combat/ChildCounter.hpp"
#include "game/profile/Preferences.hpp"
#include "game/roster/PlayerSelectionScript.hpp"
#include "game/screens/LevelSelection.hpp"

namespace combattest {
namespace {

// Tests how the game manager carries a combat level to its end: victory, completion, game over,
// pause and the ways out. startAt writes the mode and the profile and then loads the Combat scene,
// which picks its level and rider from them while starting. For that reason a test sets the static
// choices, such as the rider shown or the video level, before calling startAt. After that it calls
// the manager as the buttons and counters would, advances game time, and checks panels, coins,
// unlocks, log lines and the scene name.
class FlowTest : public CombatTest {
protected:
    // Mode 2 (the combat mode of the fixture, four levels) at `level` with `unlocked`.
    void startAt(int level, int unlocked, int coins = 0) {
        ModeSelectionScript::ModeNum = 2;
        Preferences::Instance().Level(level);
        Preferences::Instance().LevelUnlock(unlocked);
        Preferences::Instance().coins(coins);
        load("Combat");
    }
    int unlock() { return Preferences::Instance().LevelUnlock(); }
};

TEST_F(FlowTest, TheChosenRiderRidesTheBikeItsStoredKeyNames) {
    struct Case {
        int previus;
        int pl1, pl2; // stored "Pl1" / "Pl2"; -1: absent
        const char* bike;
    };
    const std::vector<Case> cases = {
        {0, -1, -1, "Bike0"},                      // nothing bought, nothing browsed
        {2, -1, -1, "Bike0"},                      // shown but not owned
        {2, -1, 2, "Bike2"},                       // bought and shown last
        {1, 1, 2, "Bike1"},   {1, -1, 2, "Bike0"}, // entry 2 owned, entry 1 shown but not owned
    };
    for (const Case& c : cases) {
        // The cases share one test body, so a Pl1 or Pl2 left by an earlier case would count as
        // owned in the next.
        engine::Prefs::deleteAll();
        if (c.pl1 >= 0) engine::Prefs::setInt("Pl1", c.pl1);
        if (c.pl2 >= 0) engine::Prefs::setInt("Pl2", c.pl2);
        PlayerSelectionScript::previus = c.previus;
        startAt(0, 0);
        // The stored value follows the entry shown last even if it is not owned; the bike does
        // not. With previus 1 and only Pl2 stored, the value is 1 but the rider gets Bike0.
        EXPECT_EQ(gm().Storeintvalue1, c.previus);
        EXPECT_EQ(gm().PlayerToStore->name(), c.bike) << "previus " << c.previus;
        EXPECT_TRUE(gm().PlayerToStore->activeSelf()) << "activated on the first frame";
        for (const char* other : {"Bike0", "Bike1", "Bike2"}) {
            if (std::string(other) != c.bike) {
                EXPECT_FALSE(obj(std::string("/BikeRoot/") + other).activeSelf());
            }
        }
    }
}

TEST_F(FlowTest, TheVictoryReportHidesTheAimAndShowsThePanelHalfASecondLaterPayingNothing) {
    startAt(0, 0, 10);
    gm().ShowAimCanvas();
    EXPECT_TRUE(capture.has("CanvasTest"));
    EXPECT_TRUE(active("/Panels/AimCanvas"));
    for (int k = 0; k < 5; ++k) {
        gm().LevelComplete(); // the counter repeats it every frame
        frames(1);
    }
    EXPECT_FALSE(active("/Panels/AimCanvas"));
    EXPECT_FALSE(active("/Panels/Victory"));
    // The delay runs from the first report, 5/60 + 0.45 = 0.53 s ago, so the panel is up. Had the
    // repeats restarted it, only 1/60 + 0.45 = 0.47 s would have passed and it would still be
    // hidden.
    seconds(0.45);
    EXPECT_TRUE(active("/Panels/Victory"));
    EXPECT_EQ(Preferences::Instance().coins(), 10);
    EXPECT_EQ(faults(), 0);
}

TEST_F(FlowTest, TheVictoryPanelOpensOncePerVictoryHoweverOftenTheCounterReports) {
    startAt(0, 0, 10);
    // The emptied group: its counter reports the victory in every frame from now on.
    comp<ChildCounter>("/EnemiesSpawner").setEnabled(true);
    seconds(0.6);
    ASSERT_TRUE(active("/Panels/Victory"));
    obj("/Panels/Victory").setActive(false); // what Continue does besides paying
    gm().LevelComplete();                    // the finish reports the same win
    // Four times the panel's delay, with the counter still reporting throughout, so a reopening
    // set off by either source would have shown by now.
    seconds(2.0);
    EXPECT_FALSE(active("/Panels/Victory")) << "a hidden victory panel came back: Continue could pay again";
    gm().ShowAimCanvas();
    frames(2);
    EXPECT_TRUE(active("/Panels/AimCanvas")) << "later reports change nothing";
    EXPECT_EQ(Preferences::Instance().coins(), 10);
}

TEST_F(FlowTest, CompletionAppliesTheUnlockRule) {
    struct Case {
        int level, unlocked, expected;
    };
    // The fixture's combat mode has four levels.
    const std::vector<Case> cases = {
        {0, 0, 1},            // the highest unlocked level: one more
        {1, 3, 3},            // an earlier level: nothing
        {2, 2, 3}, {3, 3, 4}, // the last level: up to the level count
        {3, 4, 4},            // replaying it after: stays at the count
    };
    for (const Case& c : cases) {
        // Starting from 100 coins, each case must end at 150: completion pays 50 even where it
        // unlocks nothing.
        startAt(c.level, c.unlocked, 100);
        // Drops what the loading and earlier cases logged, so the lines checked below come from
        // this completion.
        capture.clear();
        gm().FinalComplete();
        EXPECT_EQ(Preferences::Instance().coins(), 150) << "level " << c.level;
        EXPECT_EQ(unlock(), c.expected) << "level " << c.level << " unlock " << c.unlocked;
        EXPECT_TRUE(capture.has("LevelVal--" + std::to_string(c.level)));
        EXPECT_TRUE(capture.has("UnlockVal--" + std::to_string(c.unlocked)));
        EXPECT_TRUE(capture.has("LevelManClasArr--4"));
        // This line marks the branch that raises the unlock value, so it must be absent when the
        // value stays, as for level 1 with 3 unlocked.
        EXPECT_EQ(capture.has("---LevelComp----"), c.expected != c.unlocked);
        if (c.expected != c.unlocked) {
            EXPECT_TRUE(capture.has("UnlockVal--" + std::to_string(c.expected)));
        }
    }
}

TEST_F(FlowTest, TheCompletePanelOffersNextExceptOnTheLastLevel) {
    // Level 2 is the last one with a successor and level 3 the last of the four, so the pair
    // brackets the change from Next to MoreGames.
    for (int level : {0, 2, 3}) {
        startAt(level, level);
        gm().FinalComplete();
        // The sequence is sampled at 0.7, 0.85 and 1.1 s after completion: nothing yet, then the
        // fader alone, then the complete panel in place of the gameplay panel.
        seconds(0.7);
        EXPECT_FALSE(active("/Panels/Fader"));
        seconds(0.15);
        EXPECT_TRUE(active("/Panels/Fader"));
        EXPECT_FALSE(active("/Panels/LevelComplete"));
        seconds(0.25);
        EXPECT_TRUE(active("/Panels/LevelComplete"));
        EXPECT_FALSE(active("/Panels/GamePlay"));
        const bool last = level == 3;
        EXPECT_EQ(active("/Panels/LevelComplete/Next"), !last) << "level " << level;
        EXPECT_EQ(active("/Panels/LevelComplete/MoreGames"), last) << "level " << level;
    }
}

TEST_F(FlowTest, AVideoOpenedLevelPaysUnlocksNothingAndOffersNeitherNextNorReplay) {
    GameManager::IFRewardVedioLevel = true;
    LevelSelection::LevelToPLayOnVideo = 2;
    startAt(0, 0, 5);
    // Checks each button's own flag, because the panels are still closed and anything below them
    // would count as inactive in the hierarchy.
    for (const char* panel : {"LevelComplete", "GameOver", "Pause"})
        EXPECT_FALSE(obj(std::string("/Panels/") + panel + "/Replay").activeSelf()) << panel;
    gm().FinalComplete();
    EXPECT_EQ(Preferences::Instance().coins(), 55);
    seconds(0.85);
    EXPECT_TRUE(active("/Panels/Fader"));
    EXPECT_FALSE(active("/Panels/LevelComplete"));
    seconds(1.0);
    EXPECT_TRUE(active("/Panels/LevelComplete"));
    EXPECT_FALSE(active("/Panels/GamePlay"));
    EXPECT_FALSE(active("/Panels/LevelComplete/Next"));
    EXPECT_TRUE(active("/Panels/LevelComplete/MoreGames"));
    EXPECT_EQ(unlock(), 0);
    // The unlock rule logs the level before deciding, so the missing line shows that the rule was
    // not run at all.
    EXPECT_FALSE(capture.contains("LevelVal--"));
}

TEST_F(FlowTest, NextAdvancesBelowTheLastLevelAndAlwaysGoesToLoading) {
    struct Case {
        int level, expected;
    };
    // Level 3 is the last, so Next leaves it at 3 while still going to the loading scene.
    for (const Case& c : std::vector<Case>{{0, 1}, {2, 3}, {3, 3}}) {
        startAt(c.level, 3);
        gm().btn_Next();
        EXPECT_EQ(Preferences::Instance().Level(), c.expected);
        frames(1);
        EXPECT_EQ(world->sceneName(), "LoadingScene");
    }
}

TEST_F(FlowTest, ReplayIsOfferedOnEveryPanelOfALevelReachedThroughProgress) {
    startAt(1, 1);
    for (const char* panel : {"LevelComplete", "GameOver", "Pause"})
        EXPECT_TRUE(obj(std::string("/Panels/") + panel + "/Replay").activeSelf()) << panel;
}

TEST_F(FlowTest, LeavingAVideoOpenedLevelEndsItsVideoPath) {
    // Next (hidden, were it pressed), Replay (hidden too) and Main Menu (of the complete, game-over and
    // pause panels): the next start plays the profile's level again, which none of them moved on.
    for (const char* button : {"btn_Next", "btn_Replay", "btn_MainMenu"}) {
        GameManager::IFRewardVedioLevel = true;
        LevelSelection::LevelToPLayOnVideo = 3;
        startAt(1, 1);
        // Finding the method by name lets one loop cover all three buttons; the assertion catches
        // a name that is not registered.
        const auto* method = engine::TypeRegistry::find("GameManager")->method(button);
        ASSERT_NE(method, nullptr);
        method->invoke(&gm(), engine::Value::none());
        EXPECT_FALSE(GameManager::IFRewardVedioLevel) << button;
        // Also holds for btn_Next, which would take a level reached through progress from 1 to 2.
        EXPECT_EQ(Preferences::Instance().Level(), 1) << button;
        // Long enough for the main menu button, which waits half a second before leaving; the
        // other two have changed scene by then.
        seconds(0.6);
        EXPECT_NE(world->sceneName(), "Combat") << button;
    }
}

TEST_F(FlowTest, ReplayKeepsTheProfile) {
    // Level and unlock value differ, so mixing up the two would show.
    startAt(2, 3);
    gm().btn_Replay();
    frames(1);
    EXPECT_EQ(world->sceneName(), "LoadingScene");
    EXPECT_EQ(Preferences::Instance().Level(), 2);
    EXPECT_EQ(unlock(), 3);
}

TEST_F(FlowTest, PauseHoldsTheCompleteSequenceAndResumeContinuesIt) {
    startAt(0, 0);
    gm().FinalComplete();
    seconds(0.5);
    gm().btn_pause();
    EXPECT_EQ(world->timeScale(), 0.0);
    EXPECT_TRUE(active("/Panels/Pause"));
    EXPECT_FALSE(active("/Panels/GamePlay"));
    seconds(5);
    EXPECT_FALSE(active("/Panels/Fader"));
    gm().btn_resume();
    EXPECT_EQ(world->timeScale(), 1.0);
    EXPECT_TRUE(active("/Panels/GamePlay"));
    EXPECT_FALSE(active("/Panels/Pause"));
    // 0.5 s before the pause and 0.35 s after it make 0.85 s of game time, when the fader is due.
    // The five seconds spent paused do not count.
    seconds(0.35);
    EXPECT_TRUE(active("/Panels/Fader"));
}

TEST_F(FlowTest, MainMenuFromPauseRestoresTimeAndLeavesHalfASecondLater) {
    startAt(0, 0);
    gm().btn_pause();
    gm().btn_MainMenu();
    // Time must run again at once, since the scene is left half a second later and the next one
    // should not start frozen.
    EXPECT_EQ(world->timeScale(), 1.0);
    seconds(0.4);
    EXPECT_EQ(world->sceneName(), "Combat");
    seconds(0.2);
    EXPECT_EQ(world->sceneName(), "MainMenu");
}

TEST_F(FlowTest, GameOverShowsItsPanelAfterASecondAndLeavesTheGameplayPanel) {
    startAt(0, 0);
    gm().GameOver();
    seconds(0.9);
    EXPECT_FALSE(active("/Panels/GameOver"));
    seconds(0.2);
    EXPECT_TRUE(active("/Panels/GameOver"));
    // Unlike completion, game over leaves the gameplay panel up beneath its own.
    EXPECT_TRUE(active("/Panels/GamePlay"));
}

} // namespace
} // namespace combattest
