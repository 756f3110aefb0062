// tests/game/screens/ModeSelectionTests.cpp — the mode choice and where Next and Back lead.
#include <gtest/gtest.h>

#include "engine/ui/Button.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "tests/game/screens/ScreensRig.hpp"

namespace {

using screenstest::ScreensRig;

TEST(ModeSelectionScript, NextIsNotPressableBeforeAModeIsChosen) {
    ScreensRig rig;
    rig.load("ModeSelection");
    rig.frames(1);
    auto& modes = rig.find<ModeSelectionScript>();
    // The mode number is static and may already hold a value from earlier, so Next depends on a
    // choice made on this visit.
    EXPECT_FALSE(rig.ui->isPressable(*modes.next_btn));
    modes.ModeSelection(2);
    EXPECT_TRUE(rig.ui->isPressable(*modes.next_btn));
    EXPECT_EQ(ModeSelectionScript::ModeNum, 2);
}

TEST(ModeSelectionScript, TheLastModeChosenBeforeNextCounts) {
    ScreensRig rig;
    rig.load("ModeSelection");
    rig.frames(1);
    auto& modes = rig.find<ModeSelectionScript>();
    rig.audio->clearPlays();
    modes.ModeSelection(1);
    modes.ModeSelection(0);
    // Mode 0 was chosen last, so Next leads to the level screen. Had the earlier choice of mode 1
    // counted, it would have gone straight to play.
    modes.NextScen();
    EXPECT_EQ(rig.audio->plays().size(), 3u); // two choices and Next click
    // NextScen only asks for the load; the scene changes in the following frame.
    rig.frames(1);
    EXPECT_EQ(rig.scene(), "LevelSelection");
    EXPECT_EQ(ModeSelectionScript::ModeNum, 0);
}

TEST(ModeSelectionScript, TheFreeModeGoesStraightToPlayWithoutAClick) {
    ScreensRig rig;
    rig.load("ModeSelection");
    rig.frames(1);
    auto& modes = rig.find<ModeSelectionScript>();
    modes.ModeSelection(1);
    // Cleared after the choice, because choosing a mode clicks too. What is left to count is the
    // sound of Next alone, and for mode 1 there is none.
    rig.audio->clearPlays();
    modes.NextScen();
    EXPECT_TRUE(rig.audio->plays().empty());
    rig.frames(1);
    EXPECT_EQ(rig.scene(), "GamePlayVillage");
}

TEST(ModeSelectionScript, BackLeadsToTheRosterAndKeepsTheMode) {
    ScreensRig rig;
    rig.load("ModeSelection");
    rig.frames(1);
    auto& modes = rig.find<ModeSelectionScript>();
    modes.ModeSelection(2);
    modes.Back();
    rig.frames(1);
    EXPECT_EQ(rig.scene(), "PlayerSelection");
    // The mode is static, so it outlives the screen that set it and is still 2 in the roster
    // scene.
    EXPECT_EQ(ModeSelectionScript::ModeNum, 2);
}

} // namespace
