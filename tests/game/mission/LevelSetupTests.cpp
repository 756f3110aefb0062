// tests/game/mission/LevelSetupTests.cpp — level set-up with its test override, the intro, the
// instruction panel and the end cut-scene.
#include <gtest/gtest.h>

#include "engine/ui/TextLabel.hpp"
#include "game/mission/End_cutscene.hpp"
#include "game/mission/Game_Controller.hpp"
#include "game/mission/Level_Controller.hpp"
#include "game/mission/level_start.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "tests/game/mission/MissionRig.hpp"

namespace {

using missiontest::MissionRig;

// These tests load fixture scenes through MissionRig, whose load runs the first frame, and then
// read back active objects, component fields, the log and analytics. ModeSelectionScript::ModeNum
// and the stored "level" together pick the level, so both are set before the load. The intro,
// instruction and end cut-scene tests instead activate one object by hand and count 1/60 s frames
// from there. The first such frame only starts the wait, so even a time of zero needs a second
// frame to finish.
TEST(LevelSetup, ActivatesTheStoredLevelOfTheChosenModeAndReportsItsStart) {
    MissionRig rig;
    ModeSelectionScript::ModeNum = 1;
    rig.setPref("level", 2);
    rig.load("Chase");
    EXPECT_TRUE(rig.active("Free2"));
    // Chase2 shares the stored index and Free0 and Free1 share the mode, so a match on only one of
    // the two would fail here.
    for (const char* other : {"Free0", "Free1", "Chase0", "Chase1", "Chase2"})
        EXPECT_FALSE(rig.active(other)) << other;
    EXPECT_EQ(rig.component<Level_Controller>("Levels").curLevel, 2);
    EXPECT_TRUE(rig.log.has("level 2"));
    EXPECT_EQ(rig.analyticsCount("level_2_start"), 1);
}

TEST(LevelSetup, TheTestOverrideForcesItsLevelAndWritesItIntoTheStoredProfile) {
    MissionRig rig;
    ModeSelectionScript::ModeNum = 0;
    // The stored level differs from the forced one, so the 1 read below can only come from the
    // override.
    rig.setPref("level", 0);
    rig.load("Override");
    auto* lc = &rig.component<Level_Controller>("Levels");
    engine::Object& level0 = rig.find("L0");
    engine::Object& level1 = rig.find("L1");
    EXPECT_EQ(lc->curLevel, 1);
    EXPECT_EQ(rig.pref("level"), 1);
    EXPECT_TRUE(level1.activeInHierarchy());
    EXPECT_FALSE(level0.activeInHierarchy());
    EXPECT_TRUE(rig.log.has("level 1"));
    EXPECT_EQ(rig.analyticsCount("level_1_start"), 1);
}

// Loads the scene but leaves LevelStart and InstructionTimer for each test to activate, so a test
// can still change their fields first.
class Intro : public ::testing::Test {
protected:
    void SetUp() override { rig.load("Intro"); }
    MissionRig rig;
};

TEST_F(Intro, ACutsceneTimeOfZeroEndsTheIntroOnTheNextFrame) {
    rig.find("LevelStart").setActive(true);
    rig.frames(1); // the intro's first frame
    EXPECT_FALSE(rig.active("VehicleCamera"));
    EXPECT_FALSE(rig.active("VehicleControls"));
    EXPECT_TRUE(rig.active("IntroCutscene"));
    EXPECT_TRUE(rig.active("TaskPanel"));
    EXPECT_EQ(rig.component<engine::TextLabel>("Instruction").text(), "Catch the red truck");
    rig.frames(1);
    EXPECT_TRUE(rig.active("VehicleCamera"));
    EXPECT_TRUE(rig.active("VehicleControls"));
    EXPECT_FALSE(rig.active("IntroCutscene"));
    EXPECT_FALSE(rig.active("TaskPanel"));
}

TEST_F(Intro, PausingDuringTheIntroKeepsTheCameraAndControlsOffUntilItsTimeHasRun) {
    rig.component<level_start>("LevelStart").cutsceneTime = 2.0f;
    rig.find("LevelStart").setActive(true);
    rig.seconds(1.0);
    // At time scale 0 these 300 frames add nothing to the wait, although they far exceed its 2 s.
    rig.world.setTimeScale(0);
    rig.seconds(5.0);
    EXPECT_FALSE(rig.active("VehicleCamera"));
    rig.world.setTimeScale(1);
    // 60 + 54 = 114 running frames fall short of the 120 in 2 s; the next 12 make 126, which is
    // past it.
    rig.seconds(0.9);
    EXPECT_FALSE(rig.active("VehicleControls"));
    rig.seconds(0.2);
    EXPECT_TRUE(rig.active("VehicleControls"));
    EXPECT_TRUE(rig.active("VehicleCamera"));
}

TEST_F(Intro, TheInstructionPanelIsVisibleFromHalfASecondToSixAndAHalfThenBothAreHidden) {
    rig.find("InstructionTimer").setActive(true);
    rig.frames(1); // its first frame: the waits begin
    rig.frames(29);
    EXPECT_FALSE(rig.active("InstructionPanel"));
    rig.frames(1); // 0.5 s
    EXPECT_TRUE(rig.active("InstructionPanel"));
    EXPECT_EQ(rig.component<engine::TextLabel>("Text").text(), "Follow the road");
    // 6 s is 360 frames: after 359 the panel must still show, and one more hides it.
    rig.frames(359);
    EXPECT_TRUE(rig.active("InstructionPanel"));
    rig.frames(1); // 6.5 s
    EXPECT_FALSE(rig.active("InstructionPanel"));
    // activeSelf reads the timer's own flag, so a hidden parent could not satisfy this check.
    EXPECT_FALSE(rig.find("InstructionTimer").activeSelf());
}

// The end cut-scene on its own: a controller made by hand answers its LevelComplete.
TEST(EndCutscene, ATimeOfZeroCompletesTheLevelOnTheFrameAfterItBecomesActive) {
    MissionRig rig;
    ModeSelectionScript::ModeNum = 0;
    rig.load("Chase");
    auto& end = rig.component<End_cutscene>("End1");
    end.time = 0.0f;
    rig.find("End1").setActive(true);
    rig.frames(1); // its first frame hides the controls and begins the wait
    EXPECT_FALSE(rig.active("Controls"));
    EXPECT_FALSE(rig.component<Game_Controller>("Controller").isCompleted);
    rig.frames(1);
    EXPECT_TRUE(rig.component<Game_Controller>("Controller").isCompleted);
    // A count of exactly one also rules out a repeated completion.
    EXPECT_EQ(rig.log.count("Level Complete Fun"), 1);
}

} // namespace
