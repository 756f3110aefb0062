// tests/engine/services/SplashAdTest.cpp — once a run, recorded but not drawn in scenarios, a card in a
// window.
#include <gtest/gtest.h>

#include "tests/engine/services/ServicesRig.hpp"

using namespace engine;
using svctest::ServicesRig;

// Drives the splash ad through a ServicesRig, first with the scenario config and then with the
// windowed one. show() is a request that may be repeated: the first one in a run counts and later
// ones change nothing until resetRun() clears the count. In both modes the show is recorded, but
// an overlay that takes taps appears only in a window.
TEST(SplashAd, TheSplashShowsOnceARunHoweverOftenItIsRequestedAndOnceMoreAfterARestart) {
    svctest::TempDir dir;
    ServicesRig rig(svctest::scenarioConfig(dir.path()));
    SplashAd& splash = rig.services->splash();
    EXPECT_EQ(splash.shows(), 0);
    // Thirty requests over ten frames have to add up to a single show.
    for (int frame = 0; frame < 10; ++frame) {
        for (int pass = 0; pass < 3; ++pass) splash.show(); // every GUI pass of the menu asks
        rig.frames(1);
    }
    EXPECT_EQ(splash.shows(), 1);
    rig.services->resetRun();
    EXPECT_EQ(splash.shows(), 0);
    splash.show();
    splash.show();
    EXPECT_EQ(splash.shows(), 1);
}

TEST(SplashAd, AScenariosSplashIsRecordedButNotDrawn) {
    svctest::TempDir dir;
    ServicesRig rig(svctest::scenarioConfig(dir.path()));
    rig.services->splash().show();
    rig.frames(1);
    EXPECT_EQ(rig.services->splash().shows(), 1);
    EXPECT_FALSE(rig.services->splash().onScreen());
    EXPECT_EQ(rig.ui.topmostAt({960, 540}).kind, UiHit::Kind::None);
    // The draw list covers the whole UI, so an empty one proves that nothing of the splash was
    // left in it.
    std::vector<UiDrawItem> items;
    rig.ui.buildDrawList(items);
    EXPECT_TRUE(items.empty());
}

TEST(SplashAd, AWindowedSplashCoversTheScreenUntilItsTimeIsUpOrItIsTapped) {
    svctest::TempDir dir;
    Settings::Simulator sim;
    sim.splashSeconds = 2.0;
    ServicesRig rig(svctest::windowedConfig(dir.path(), sim));
    // Gives the taps something to hit below the splash; without it the checks for an uncovered and
    // an unpressed button would mean nothing.
    rig.buttonUnderneath();
    SplashAd& splash = rig.services->splash();
    splash.show(); // at time 0
    EXPECT_TRUE(splash.onScreen());
    EXPECT_EQ(rig.ui.topmostAt({960, 540}).overlayName, "splash ad");
    std::vector<UiDrawItem> items;
    rig.ui.buildDrawList(items);
    EXPECT_FALSE(items.empty());
    // At 60 frames a second the 2 s last 120 frames: after 119 the splash is still up, and the
    // 120th closes it.
    rig.frames(119);
    EXPECT_TRUE(splash.onScreen());
    rig.frames(1);
    EXPECT_FALSE(splash.onScreen()) << "it closes itself after 2 s";
    EXPECT_EQ(rig.ui.topmostAt({960, 540}).kind, UiHit::Kind::Button);

    // The splash has used up its one show, so a new run is needed before it can be closed the
    // other way, by a tap.
    rig.services->resetRun();
    rig.frames(1); // the services read this world's clock again
    splash.show();
    rig.tap({960, 540});
    EXPECT_FALSE(splash.onScreen());
    EXPECT_TRUE(rig.heard().empty()) << "the tap closed the splash and pressed nothing below it";
}
