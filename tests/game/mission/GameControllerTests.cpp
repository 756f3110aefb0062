// tests/game/mission/GameControllerTests.cpp — the mission flow: level start, the chase caught through
// physics, the unlock rule, the level-complete sequence and the panel buttons.
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/combat/GameManager.hpp"
#include "game/mission/Enemy_Filler.hpp"
#include "game/mission/Game_Controller.hpp"
#include "game/roster/CharacterSelection.hpp"
#include "game/screens/LevelSelection.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "kit/minimap/Minimap.hpp"
#include "kit/vehicle/VehicleCamera.hpp"
#include "kit/vehicle/VehicleController.hpp"
#include "kit/vehicle/VehicleControls.hpp"
#include "tests/game/mission/MissionRig.hpp"

namespace {

using missiontest::MissionRig;

// The fixture has three levels in each of modes 0 and 1.
constexpr int kLevels = 3;

// Each test calls start() first, since rig_ is null until then, and start() builds a whole play
// scene for the mode, level and character asked for. A test then either sends bodies into each
// other or calls the controller's methods directly, lets game time run with seconds() or frames(),
// and reads the outcome from active objects, saved prefs and the log.
class MissionFlow : public ::testing::Test {
protected:
    // A fresh play scene; each case of a table gets its own. `granted`: the level a rewarded video
    // opened, or none.
    void start(int mode, int level, int unlock, int character = 0, int granted = -1) {
        // Destroys the old rig before the new one is built. The assignment alone would construct
        // the second rig while the first still lived.
        rig_.reset();
        rig_ = std::make_unique<MissionRig>();
        // The mode, the character and the grant are static and outlive a rig, so every start
        // writes all of them; otherwise a level granted in one case would carry over into the
        // next. They are set before the load, so that the scene starts with them.
        ModeSelectionScript::ModeNum = mode;
        CharacterSelection::CurrentPlayer = character;
        GameManager::IFRewardVedioLevel = granted >= 0;
        // Level 0 can itself be granted, so the flag above, not this number, tells whether there
        // is a grant.
        LevelSelection::LevelToPLayOnVideo = granted >= 0 ? granted : 0;
        rig().setPref("level", level);
        // Unlocks are kept per mode: mode 1 uses the key "levelUnlock1".
        rig().setPref("levelUnlock" + std::to_string(mode), unlock);
        rig().setPref("coins", 120);
        rig().load("Chase");
    }
    MissionRig& rig() { return *rig_; }
    // Looked up anew at each call, because start() destroys the rig and with it whatever an
    // earlier reference pointed to.
    Game_Controller& controller() { return rig().component<Game_Controller>("Controller"); }
    engine::Rigidbody& body(const std::string& name) { return rig().component<engine::Rigidbody>(name); }
    // Drives the player's car into the level's enemy: the collision is the physics system's own.
    void ram() {
        // Moves Car0, so this fits only a start with character 0. At 20 units a second the car
        // meets the enemy early enough for the end cut-scene's half second to pass within the same
        // call.
        body("Car0").setVelocity({0, 0, 20});
        rig().seconds(1.0);
    }
    // From LevelComplete through the whole sequence.
    void complete() {
        // The sequence shows its panel by 6.1 s and pauses the audio by 8.1 s, so 8.5 s covers
        // both.
        controller().LevelComplete();
        rig().seconds(8.5);
    }

    std::unique_ptr<MissionRig> rig_;
};

TEST_F(MissionFlow, LevelStartPlacesTheChosenCharactersVehicleAtTheLevelsSpawnPoint) {
    // Character 1 and level 1 rather than the defaults of 0: a controller that just kept the first
    // car or the first spawn point would fail.
    start(0, 1, 1, 1);
    engine::Object& car = rig().find("Car1");
    EXPECT_TRUE(car.activeInHierarchy());
    EXPECT_FALSE(rig().active("Car0"));
    EXPECT_NEAR(car.transform().position().x, 100.0f, 1e-3f);
    EXPECT_NEAR(car.transform().eulerAngles().y, 90.0f, 1e-2f);
    EXPECT_TRUE(rig().active("MinimapDisplay"));
    EXPECT_TRUE(rig().component<kit::Minimap>("MinimapCamera").enabled());
    EXPECT_EQ(rig().component<engine::TextLabel>("CoinsA").text(), "120");
    EXPECT_EQ(rig().component<engine::TextLabel>("CoinsB").text(), "120");
    // Starting a level asks for one interstitial by itself, which is why later tests count from a
    // value taken after start().
    EXPECT_EQ(rig().interstitials(), 1);
    EXPECT_TRUE(rig().active("Chase1")); // the level set-up's part
}

TEST_F(MissionFlow, TheChosenVehicleBecomesTheCamerasTheControlsAndTheMinimapsAndTheLevelsEnemyItsMarker) {
    for (int mode : {0, 1}) {
        start(mode, 2, 2, 1);
        engine::Object& car = rig().find("Car1");
        EXPECT_EQ(rig().component<kit::VehicleCamera>("ChaseCamera").target.get(), &car);
        EXPECT_EQ(rig().component<kit::VehicleControls>("Controls").vehicle.get(),
                  &car.requireComponent<kit::VehicleController>());
        auto& minimap = rig().component<kit::Minimap>("MinimapCamera");
        EXPECT_EQ(minimap.target.get(), &car);
        if (mode == 0) {
            // Asserted, not just expected, because the next line indexes the list.
            ASSERT_EQ(minimap.markers.count(), 1);
            EXPECT_EQ(minimap.markers[0].get(), &rig().find("Enemy2"));
        } else {
            EXPECT_EQ(minimap.markers.count(), 0) << "free mode chases nothing";
        }
    }
}

TEST_F(MissionFlow, FreeModeHidesTheMissionLogAndShowsTheFreeModeDisplayAndTheWalletsCoinBar) {
    for (int mode : {0, 1}) {
        bool free = mode == 1;
        start(mode, 0, 0);
        EXPECT_EQ(rig().active("MissionLog"), !free) << "mode " << mode;
        EXPECT_EQ(rig().active("FreeMode"), free) << "mode " << mode;
        EXPECT_EQ(rig().active("CoinBar"), free) << "mode " << mode;
        EXPECT_EQ(rig().active(free ? "Free0" : "Chase0"), true) << "mode " << mode;
    }
}

TEST_F(MissionFlow, RammingTheEnemyEmptiesTheBarFreezesBothAndCompletesTheLevelThroughTheEndCutscene) {
    start(0, 0, 0);
    ram();
    EXPECT_TRUE(rig().log.has("nameCar0"));
    EXPECT_TRUE(rig().log.has("TagPlayer"));
    EXPECT_TRUE(rig().log.has("Collision________"));
    // The amount is logged as it stood before the hit: 9 here, although the bar is left at 0. A
    // second hit therefore logs 0.
    EXPECT_TRUE(rig().log.has("curntamnt::9"));
    EXPECT_EQ(rig().component<Enemy_Filler>("ChaseBar").CurrentAmount, 0.0f);
    EXPECT_EQ(rig().component<engine::Image>("ChaseBar").fillAmount, 0.0f);
    EXPECT_TRUE(body("Enemy0").freezeAll);
    EXPECT_TRUE(body("Car0").freezeAll);
    // Enemy1 belongs to another level, so the freeze must reach this level's pair alone.
    EXPECT_FALSE(body("Enemy1").freezeAll);
    EXPECT_TRUE(rig().active("End0"));
    EXPECT_FALSE(rig().active("Controls")); // the end cut-scene hides the player's controls
    // The end cut-scene's 0.5 s has run within the second of the ram.
    EXPECT_TRUE(controller().isCompleted);
    EXPECT_TRUE(rig().log.has("Level Complete Fun"));
    EXPECT_EQ(rig().pref("levelUnlock0"), 1);
}

TEST_F(MissionFlow, ACollisionWithAnythingButThePlayerIsLoggedAndIgnored) {
    start(0, 0, 0);
    body("Enemy0").setVelocity({0, 0, 20}); // into the wall
    rig().seconds(1.0);
    EXPECT_TRUE(rig().log.has("nameWall"));
    EXPECT_TRUE(rig().log.has("Tag"));
    EXPECT_FALSE(rig().log.contains("Collision________"));
    // Only the prefix is searched for, so that a logged amount of whatever value would fail the
    // test.
    EXPECT_FALSE(rig().log.contains("curntamnt::"));
    EXPECT_FALSE(rig().active("End0"));
}

TEST_F(MissionFlow, ASecondCollisionEmptiesTheBarAgainButCompletesTheLevelOnce) {
    start(0, 0, 0);
    ram();
    // Apart, then into the enemy again: a new collision begins.
    rig().find("Car0").transform().setPosition({0, 0, -20});
    // These frames let physics see the two apart. Without them both moves would fall into one step
    // and no new collision would begin. The car is moved by position because its body is frozen.
    rig().frames(2);
    rig().find("Car0").transform().setPosition({0, 0, 7});
    rig().frames(2);
    EXPECT_EQ(rig().log.count("Collision________"), 2);
    EXPECT_TRUE(rig().log.has("curntamnt::0"));
    EXPECT_TRUE(body("Car0").freezeAll);
    EXPECT_TRUE(rig().active("End0"));
    // Long enough for a second completion, had the second hit started one, to run to its end and
    // show up in the counts.
    rig().seconds(10.0);
    EXPECT_EQ(rig().log.count("Level Complete Fun"), 1);
    EXPECT_EQ(rig().pref("levelUnlock0"), 1);
}

TEST_F(MissionFlow, TheUnlockRuleRaisesOnlyTheHighestUnlockedLevelAndNeverPastTheLevelCount) {
    struct Case {
        int level, unlock, expected;
    };
    const Case cases[] = {
        {1, 1, 2},                       // the highest unlocked level, below the count: one more
        {0, 2, 2},                       // an earlier level: nothing
        {kLevels - 1, kLevels, kLevels}, // the last level again, every level open: nothing
    };
    for (const Case& c : cases) {
        start(0, c.level, c.unlock);
        // Drops what the level start logged, so that the whole log can be compared, in order, with
        // the three lines of the rule.
        rig().log.clear();
        controller().CondiotionChkGameComplete();
        EXPECT_EQ(rig().pref("levelUnlock0"), c.expected) << c.level << "/" << c.unlock;
        EXPECT_EQ(rig().log.lines(),
                  (std::vector<std::string>{"Level Complete", "LevelValue==" + std::to_string(c.level),
                                            "LevelUnlockValue==" + std::to_string(c.unlock)}));
    }
}

TEST_F(MissionFlow, TheLevelCompleteSequenceShowsTheAnimationThenThePanelThenPausesTheAudio) {
    start(0, 0, 0);
    int before = rig().interstitials();
    controller().LevelComplete();
    // The checks stand on either side of each step: at 0.9 s and 1.1 s around the animation's
    // start, at 6.1 s once the panel is up, and at 8.1 s once the audio is paused.
    rig().seconds(0.9);
    EXPECT_TRUE(rig().active("GamePlay"));
    rig().seconds(0.2);
    EXPECT_FALSE(rig().active("GamePlay"));
    EXPECT_TRUE(rig().active("Animated"));
    rig().seconds(5.0);
    EXPECT_FALSE(rig().active("Animated"));
    EXPECT_TRUE(rig().active("LevelComplete"));
    EXPECT_TRUE(rig().active("Next"));
    EXPECT_EQ(rig().interstitials(), before + 1);
    EXPECT_TRUE(rig().mrecShown());
    EXPECT_FALSE(rig().audioPaused());
    rig().seconds(2.0);
    EXPECT_TRUE(rig().audioPaused());
}

TEST_F(MissionFlow, NextIsHiddenOnlyOnTheLastLevelOfTheMode) {
    for (int level : {0, kLevels - 2, kLevels - 1}) {
        start(0, level, level);
        complete();
        EXPECT_TRUE(rig().active("LevelComplete"));
        // With three levels, level 1 gives 2 < 3 and keeps the button, while level 2 gives 3 < 3
        // and hides it.
        EXPECT_EQ(rig().find("Next").activeSelf(), level + 1 < kLevels) << "level " << level;
    }
}

TEST_F(MissionFlow,
       AVideoGrantedLevelIsPlayedInsteadOfTheProfilesUnlocksNothingAndOffersNeitherNextNorReplay) {
    // The profile stands at level 0 and the grant is level 2, so each check below shows which of
    // the two was used.
    start(0, 0, 0, 0, 2);
    EXPECT_TRUE(rig().active("Chase2"));
    EXPECT_FALSE(rig().active("Chase0"));
    EXPECT_EQ(rig().analyticsCount("level_2_start"), 1);
    EXPECT_EQ(rig().analyticsCount("level_0_start"), 0);
    EXPECT_TRUE(rig().log.has("LEvelOnPlayVideo__2"));
    EXPECT_NEAR(rig().find("Car0").transform().position().x, 200.0f, 1e-3f) << "the level's spawn point";
    auto& minimap = rig().component<kit::Minimap>("MinimapCamera");
    ASSERT_EQ(minimap.markers.count(), 1);
    EXPECT_EQ(minimap.markers[0].get(), &rig().find("Enemy2"));
    // The button's own flag is read because its panel is still hidden at level start; activity in
    // the hierarchy would be false for a button that is on offer too.
    for (const char* offer : {"Next", "CompleteReplay", "GameOverReplay", "PauseReplay"})
        EXPECT_FALSE(rig().find(offer).activeSelf()) << offer;

    body("Car0").setVelocity({0, 0, 20}); // into the granted level's runaway
    rig().seconds(2.0);
    EXPECT_TRUE(body("Enemy2").freezeAll);
    EXPECT_FALSE(body("Enemy0").freezeAll);
    EXPECT_TRUE(rig().active("End2"));
    rig().seconds(8.5);
    EXPECT_TRUE(controller().isCompleted);
    EXPECT_TRUE(rig().active("LevelComplete"));
    // Level 0 with unlock 0 would normally rise to 1, so an unchanged 0 shows that the grant
    // bypassed the unlock rule.
    EXPECT_EQ(rig().pref("levelUnlock0"), 0);
    EXPECT_EQ(rig().pref("level"), 0);
    EXPECT_FALSE(rig().log.contains("LevelValue=="));
}

TEST_F(MissionFlow, LeavingAVideoGrantedLevelByAnyWayEndsTheGrant) {
    // Main Menu (of the complete, game-over and pause panels), and Next and Replay, hidden, were they
    // pressed: none moves the profile on.
    const std::vector<void (Game_Controller::*)()> ways = {
        &Game_Controller::btn_MainMenu, &Game_Controller::NextBtn, &Game_Controller::btn_Replay};
    for (auto way : ways) {
        // Profile level 1 with level 2 granted: NextBtn would normally save 2, so finding 1
        // afterwards proves the profile did not move.
        start(0, 1, 1, 0, 2);
        (controller().*way)();
        EXPECT_FALSE(GameManager::IFRewardVedioLevel);
        EXPECT_EQ(rig().pref("level"), 1);
        // The main menu loads a second after its button, so the wait must be a little longer than
        // that.
        rig().seconds(1.1);
        EXPECT_NE(rig().world.sceneName(), "Chase");
    }
}

TEST_F(MissionFlow, IsOverStopsLevelCompleteAfterMarkingItCompleted) {
    start(0, 0, 0);
    controller().isOver = true;
    complete();
    EXPECT_TRUE(controller().isCompleted);
    // The rule would have raised this to 1: isOver is heeded after isCompleted is set but before
    // the unlock.
    EXPECT_EQ(rig().pref("levelUnlock0"), 0);
    EXPECT_FALSE(rig().active("LevelComplete"));
    EXPECT_FALSE(rig().log.contains("LevelValue=="));
}

TEST_F(MissionFlow, PausingHoldsTheCompletionSequenceAndResumingContinuesIt) {
    start(0, 0, 0);
    controller().LevelComplete();
    rig().seconds(2.0); // the animation is showing
    controller().btn_pause();
    EXPECT_EQ(rig().world.timeScale(), 0.0);
    EXPECT_TRUE(rig().active("Pause"));
    // The rig keeps running frames at time scale 0. Thirty seconds far exceeds what is left of the
    // sequence, so it must be counting game time.
    rig().seconds(30.0);
    EXPECT_TRUE(rig().active("Animated"));
    EXPECT_FALSE(rig().active("LevelComplete"));
    EXPECT_FALSE(rig().audioPaused());
    controller().btn_resume();
    EXPECT_EQ(rig().world.timeScale(), 1.0);
    rig().seconds(0.6);
    EXPECT_FALSE(rig().active("Pause"));
    EXPECT_TRUE(rig().active("Animated")); // 2.6 s into the sequence's 6 s
    // 2.0 s before the pause, 0.6 s and 3.5 s after it make 6.1 s, just past the moment the panel
    // appears.
    rig().seconds(3.5);
    EXPECT_TRUE(rig().active("LevelComplete"));
    rig().seconds(2.0);
    EXPECT_TRUE(rig().audioPaused());
}

TEST_F(MissionFlow, PauseAndResumeSwapThePanelsHalfASecondAfterResume) {
    start(0, 0, 0);
    controller().btn_pause();
    EXPECT_FALSE(rig().active("GamePlay"));
    EXPECT_TRUE(rig().mrecShown());
    controller().btn_resume();
    EXPECT_FALSE(rig().mrecShown());
    // At 60 frames a second the half second is 30 frames: the panels are still unswapped after 29
    // and swapped one frame later.
    rig().frames(29);
    EXPECT_TRUE(rig().active("Pause"));
    rig().frames(1);
    EXPECT_TRUE(rig().active("GamePlay"));
    EXPECT_FALSE(rig().active("Pause"));
}

TEST_F(MissionFlow, ReplayAndNextLoadTheLoadingScreenLeavingTheTimeScaleAtZero) {
    for (bool next : {false, true}) {
        start(0, 1, 1);
        controller().btn_pause();
        if (next)
            controller().NextBtn();
        else
            controller().btn_Replay();
        // A single frame at time scale 0 is enough, so this load does not wait for game time.
        rig().frames(1);
        EXPECT_EQ(rig().world.sceneName(), "LoadingScene");
        EXPECT_EQ(rig().world.timeScale(), 0.0);
        // Next saves the following level, 1 becoming 2, before the loading screen opens; Replay
        // keeps 1.
        EXPECT_EQ(rig().pref("level"), next ? 2 : 1);
    }
}

TEST_F(MissionFlow, MainMenuRestoresTheTimeScaleHidesTheBannerAndLoadsTheMenuASecondLater) {
    start(0, 0, 0);
    controller().btn_pause();
    controller().btn_MainMenu();
    EXPECT_EQ(rig().world.timeScale(), 1.0);
    EXPECT_FALSE(rig().mrecShown());
    // One frame short of the second the old scene must still be there; two more frames pass the
    // second and let the load happen.
    rig().frames(59);
    EXPECT_EQ(rig().world.sceneName(), "Chase");
    rig().frames(2);
    EXPECT_EQ(rig().world.sceneName(), "MainMenu");
}

TEST_F(MissionFlow, GameOverShowsItsPanelAndAsksForAnAdTwoSecondsLater) {
    start(0, 0, 0);
    int before = rig().interstitials();
    controller().GameOver();
    EXPECT_TRUE(rig().active("GameOver"));
    EXPECT_FALSE(rig().active("GamePlay"));
    rig().seconds(2.1);
    EXPECT_EQ(rig().interstitials(), before + 1);
    EXPECT_TRUE(rig().mrecShown());
    controller().LevelComplete(); // a failed mission completes nothing
    // Well past the six seconds after which the panel would appear, so its absence is not a matter
    // of looking too early.
    rig().seconds(9.0);
    EXPECT_FALSE(rig().active("LevelComplete"));
}

} // namespace
