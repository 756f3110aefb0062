// tests/game/screens/ProgressScreenTests.cpp — the splash and loading screens: their timed bars, the
// blinking lights, the banners and where each leads.
#include <gtest/gtest.h>

#include "engine/core/Object.hpp"
#include "engine/services/AdBannerView.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/screens/LoadingScene.hpp"
#include "game/screens/SplashScene.hpp"
#include "tests/game/screens/ScreensRig.hpp"

namespace {

using screenstest::ScreensRig;

bool mrecShown(ScreensRig& rig) {
    return rig.services->ads().view(engine::AdSize::MediumRectangle).shown();
}

// At 60 frames a second each 0.01 s step of the count takes one frame. The splash loads in frame 1:
// its first wait ends in frame 31, which counts 1; frame 130 counts 100; the full bar is held 1.5 s
// (90 frames) and frame 221 asks for the main menu, which frame 222 loads.
TEST(SplashScene, ReachesTheMainMenuAfterHalfASecondAHundredStepsAndASecondAndAHalf) {
    ScreensRig rig;
    rig.load("Splash");
    auto& splash = rig.find<SplashScene>();
    rig.frames(30);
    EXPECT_EQ(splash.num, 0.0f);
    rig.frames(1);
    EXPECT_EQ(splash.num, 1.0f);
    EXPECT_EQ(splash.Num->text(), "1");
    EXPECT_NEAR(splash.FillerImage->fillAmount, 0.01f, 1e-6);
    rig.frames(99); // frame 130
    EXPECT_EQ(splash.num, 100.0f);
    EXPECT_EQ(splash.Num->text(), "100");
    EXPECT_FLOAT_EQ(splash.FillerImage->fillAmount, 1.0f);
    rig.frames(91); // frame 221: the load is asked for
    EXPECT_EQ(rig.scene(), "Splash");
    rig.frames(1);
    EXPECT_EQ(rig.scene(), "MainMenu");
}

TEST(SplashScene, HidesTheMediumRectangleOnItsFirstFrame) {
    ScreensRig rig;
    rig.services->ads().view(engine::AdSize::MediumRectangle).show();
    rig.load("Splash");
    rig.frames(1);
    EXPECT_FALSE(mrecShown(rig));
}

TEST(ProgressScreen, TheRedLightComesOnFirstAndTheLightsSwapEveryTenthOfASecond) {
    for (const char* scene : {"Splash", "LoadingScene"}) {
        SCOPED_TRACE(scene);
        ScreensRig rig;
        rig.load(scene);
        auto& screen = rig.find<ProgressScreen>();
        rig.frames(12); // frame 1 starts the blinking; 0.2 s later is frame 13
        EXPECT_FALSE(screen.red->activeSelf());
        EXPECT_EQ(screen.a, 0);
        rig.frames(1);
        EXPECT_TRUE(screen.red->activeSelf());
        EXPECT_FALSE(screen.Blue->activeSelf());
        EXPECT_EQ(screen.a, 1);
        rig.frames(6);
        EXPECT_FALSE(screen.red->activeSelf());
        EXPECT_TRUE(screen.Blue->activeSelf());
        EXPECT_EQ(screen.a, 0);
    }
}

TEST(ProgressScreen, ProgressIsWrittenAsPlainDigits) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {{1, "1"}, {100, "100"}, {0, "0"}, {7.5f, "7.5"}, {-3, "-3"}};
    for (auto c : cases) EXPECT_EQ(ProgressScreen::plainDigits(c.value), c.text) << c.value;
}

// Replay from a paused play scene comes in at time scale 0: the bar must still run.
TEST(LoadingScene, RunsFromAPausedGameShowsTheMediumRectangleThroughoutAndLoadsThePlayScene) {
    ScreensRig rig;
    rig.world->setTimeScale(0);
    rig.load("LoadingScene");
    auto& loading = rig.find<LoadingScene>();
    rig.frames(1);
    EXPECT_EQ(rig.world->timeScale(), 1.0);
    EXPECT_TRUE(mrecShown(rig));
    rig.frames(100); // frames 2..101 count; the first wait is only the next frame
    EXPECT_EQ(loading.Num->text(), "100");
    // The full bar is held 9 s (540 frames) with the medium rectangle up the whole time.
    for (int i = 0; i < 540; ++i) {
        rig.frames(1);
        ASSERT_TRUE(mrecShown(rig)) << "frame " << i;
        ASSERT_EQ(rig.scene(), "LoadingScene") << "frame " << i;
    }
    rig.frames(1);
    EXPECT_FALSE(mrecShown(rig));
    EXPECT_EQ(rig.scene(), "LoadingScene");
    rig.frames(1);
    EXPECT_EQ(rig.scene(), "GamePlayVillage");
}

TEST(LoadingScene, ReleasesTheGlobalAudioPauseThatACompletedChaseLeft) {
    ScreensRig rig;
    rig.audio->setPaused(true);
    rig.load("LoadingScene");
    rig.frames(1);
    EXPECT_FALSE(rig.audio->paused());
}

TEST(LoadingScene, HidesTheCoinBar) {
    ScreensRig rig;
    engine::Object* bar = rig.world->findPath("/Wallet/CoinBar");
    ASSERT_NE(bar, nullptr);
    bar->setActive(true);
    rig.load("LoadingScene");
    rig.frames(1);
    EXPECT_FALSE(bar->activeSelf());
}

} // namespace
