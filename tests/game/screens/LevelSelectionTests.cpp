// tests/game/screens/LevelSelectionTests.cpp — locks, the picked level, Next, the vehicle choices and a
// locked level played once through a rewarded video.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/combat/GameManager.hpp"
#include "game/profile/Preferences.hpp"
#include "game/screens/LevelSelection.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "tests/game/screens/ScreensRig.hpp"

namespace {

using screenstest::ScreensRig;

engine::Object& lockOf(const LevelSelection& sel, int i) {
    return *sel.levels[i]->object().findChild("lock");
}

// The fixture's six level buttons, opened with the stored unlock of mode 0.
LevelSelection& openLevels(ScreensRig& rig, int levelUnlock, bool multipleLocks = false) {
    ModeSelectionScript::ModeNum = 0;
    rig.store->setInt("levelUnlock0", levelUnlock);
    rig.load("LevelSelection");
    auto& sel = rig.find<LevelSelection>();
    sel.multipleLocks = multipleLocks; // before its first frame, which reads it
    rig.frames(1);
    return sel;
}

TEST(LevelSelection, LevelsPastTheHighestUnlockedOneAreSwitchedOffAndShowTheLock) {
    struct Case {
        int levelUnlock;
        int playable;
        int readAs; // past the six levels, the stored unlock reads as all six open
    } cases[] = {{0, 1, 0}, {3, 4, 3}, {5, 6, 5}, {6, 6, 6}, {40, 6, 6}};
    for (auto c : cases) {
        SCOPED_TRACE("LevelUnlock " + std::to_string(c.levelUnlock));
        ScreensRig rig;
        engine::LogCapture log;
        LevelSelection& sel = openLevels(rig, c.levelUnlock);
        EXPECT_TRUE(log.has("UnlockVal--" + std::to_string(c.readAs)));
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE("level " + std::to_string(i));
            bool playable = i < c.playable;
            EXPECT_EQ(sel.levels[i]->enabled(), playable);
            EXPECT_EQ(rig.ui->isPressable(*sel.levels[i]), playable);
            EXPECT_EQ(lockOf(sel, i).activeSelf(), !playable);
            // A locked level's picture is set, its lock is left shown as the scene data has it.
            EXPECT_EQ(lockOf(sel, i).getComponent<engine::Image>()->sprite.name,
                      playable ? "as-drawn" : "lock");
        }
    }
}

TEST(LevelSelection, WithMultipleLocksEachLockedLevelShowsItsOwnPicture) {
    ScreensRig rig;
    LevelSelection& sel = openLevels(rig, 1, true);
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(lockOf(sel, i).getComponent<engine::Image>()->sprite.name, "lock" + std::to_string(i));
    EXPECT_FALSE(lockOf(sel, 1).activeSelf());
}

TEST(LevelSelection, ItsFirstFrameAsksForAnInterstitialAndRunsGameTime) {
    ScreensRig rig;
    rig.world->setTimeScale(0);
    openLevels(rig, 0);
    EXPECT_EQ(rig.services->ads().requests(engine::AdKind::Interstitial),
              1); // nothing was ready: asked anyway
    EXPECT_EQ(rig.world->timeScale(), 1.0);
    EXPECT_EQ(LevelSelection::_instance.get(), &rig.find<LevelSelection>());
}

TEST(LevelSelection, PickingTwoThenFourThenNextPlaysFourAndEachPickIsStoredAtOnce) {
    ScreensRig rig;
    LevelSelection& sel = openLevels(rig, 5);
    sel.btnSelectLevel(2);
    EXPECT_EQ(rig.store->getInt("level", -1), 2);
    EXPECT_FALSE(rig.store->hasPendingChanges());
    EXPECT_FALSE(sel.next_btn->interactable); // the frame after the pick
    rig.frames(1);
    EXPECT_TRUE(sel.next_btn->interactable);
    sel.btnSelectLevel(4);
    sel.Next_BTN();
    rig.frames(1);
    EXPECT_EQ(rig.scene(), "LoadingScene");
    EXPECT_EQ(Preferences::Instance().Level(), 4);
}

TEST(LevelSelection, BackLeadsToTheSceneInItsDataAndKeepsThePick) {
    ScreensRig rig;
    LevelSelection& sel = openLevels(rig, 3);
    sel.btnSelectLevel(3);
    sel.btn_back();
    rig.frames(1);
    EXPECT_EQ(rig.scene(), "ModeSelection");
    EXPECT_EQ(rig.store->getInt("level", -1), 3);
}

TEST(LevelSelection, EachVehicleChoiceCountsOnlyInItsOwnMode) {
    struct Case {
        int mode;
        bool modeOneControl; // SelectVehicaleMode1 (mode 0) or SelectMode2Vehicl (mode 1)
        int expected;
    } cases[] = {{0, true, 2}, {1, true, 9}, {2, true, 9}, {1, false, 2}, {0, false, 9}, {2, false, 9}};
    for (auto c : cases) {
        ScreensRig rig;
        LevelSelection& sel = openLevels(rig, 0);
        ModeSelectionScript::ModeNum = c.mode;
        LevelSelection::VehiclSelect = 9;
        if (c.modeOneControl)
            sel.SelectVehicaleMode1(2);
        else
            sel.SelectMode2Vehicl(2);
        EXPECT_EQ(LevelSelection::VehiclSelect, c.expected) << "mode " << c.mode;
    }
}

TEST(LevelSelection, ALockedLevelIsPlayedOnceThroughARewardedVideo) {
    ScreensRig rig;
    LevelSelection& sel = openLevels(rig, 0);
    rig.store->setInt("level", 0);
    rig.services->ads().setReady(engine::AdKind::Rewarded, true);
    engine::LogCapture log;
    sel.RewardedToLevelPlay(3);
    EXPECT_TRUE(log.has("LEvelOnPlayVideo__3"));
    EXPECT_EQ(LevelSelection::LevelToPLayOnVideo, 3);
    rig.frames(2); // the video is on screen
    ASSERT_TRUE(rig.services->ads().finish());
    rig.frames(2); // the reward reaches the wallet, whose slot 6 calls LevelCall; Next follows a frame on
    EXPECT_TRUE(GameManager::IFRewardVedioLevel);
    EXPECT_TRUE(sel.next_btn->interactable);
    EXPECT_EQ(rig.store->getInt("level", -1), 0); // the profile's level is not touched on this path

    // Picking through the level buttons ends the video-opened level: it is played once.
    sel.btnSelectLevel(0);
    EXPECT_FALSE(GameManager::IFRewardVedioLevel);
}

TEST(LevelSelection, AGrantNotPlayedEndsWhenTheScreenIsLeftOrAnotherLevelsVideoIsAskedFor) {
    // Each way, after the video for level 3 was watched: back; or the control of level 4 with no video
    // ready, or with its video skipped (either would otherwise hand level 4 to Next for nothing).
    enum class Way { Back, NoVideo, Skipped };
    for (Way way : {Way::Back, Way::NoVideo, Way::Skipped}) {
        SCOPED_TRACE(static_cast<int>(way));
        ScreensRig rig;
        LevelSelection& sel = openLevels(rig, 0);
        rig.services->ads().setReady(engine::AdKind::Rewarded, true);
        sel.RewardedToLevelPlay(3);
        rig.frames(2);
        ASSERT_TRUE(rig.services->ads().finish());
        rig.frames(2);
        ASSERT_TRUE(GameManager::IFRewardVedioLevel);
        if (way == Way::Back) {
            sel.btn_back();
        } else {
            rig.services->ads().setReady(engine::AdKind::Rewarded, way == Way::Skipped);
            sel.RewardedToLevelPlay(4);
            rig.frames(2);
            if (way == Way::Skipped) {
                ASSERT_TRUE(rig.services->ads().skip());
            }
            rig.frames(2);
        }
        EXPECT_FALSE(GameManager::IFRewardVedioLevel);
    }
}

TEST(LevelSelection, WithNoVideoReadyTheVideoControlOnlyRemembersTheLevel) {
    ScreensRig rig;
    LevelSelection& sel = openLevels(rig, 0);
    sel.RewardedToLevelPlay(4);
    rig.frames(3);
    EXPECT_EQ(LevelSelection::LevelToPLayOnVideo, 4);
    EXPECT_FALSE(GameManager::IFRewardVedioLevel);
    EXPECT_FALSE(sel.next_btn->interactable);
}

} // namespace
