// tests/engine/services/ServicesTest.cpp — what a scenario starts from, the run reset, attaching and
// detaching.
#include <gtest/gtest.h>

#include "engine/core/Statics.hpp"
#include "tests/engine/services/ServicesRig.hpp"

using namespace engine;
using svctest::ServicesRig;

namespace {
// The tests build a headless rig around a temporary data directory, step it by frames and read
// back what the ad network, splash, analytics, web opener and app recorded. The simulator values
// made here ask for what a scenario must not get: both ads ready and a three-second
// initialisation. The scenario test passes them in to show they are ignored, the windowed test to
// show they are obeyed. The rig takes its config by value, so a test completes the config before
// moving it in.
Settings::Simulator eager() {
    Settings::Simulator s;
    s.initDelaySeconds = 3.0;
    s.interstitialReadyAtStart = true;
    s.rewardedReadyAtStart = true;
    return s;
}
} // namespace

TEST(Services, AScenarioStartsFromItsOwnDefaultsWhateverTheSettingsSay) {
    svctest::TempDir dir;
    Services::Config config = svctest::scenarioConfig(dir.path());
    config.windowed = true; // a scenario in a window starts the same
    config.settings.simulator = eager();
    int spawned = 0;
    // Counts the launch and reports success in one expression. The counter is captured by
    // reference, so it is declared before the rig, which keeps the lambda until it is destroyed.
    config.launcher = [&](const std::string&) { return ++spawned > 0; };
    ServicesRig rig(std::move(config));
    rig.frames(1);
    EXPECT_TRUE(rig.ads().initialized()) << "initialised at start";
    EXPECT_FALSE(rig.ads().isReady(AdKind::Interstitial));
    EXPECT_FALSE(rig.ads().isReady(AdKind::Rewarded));
    rig.services->splash().show();
    EXPECT_FALSE(rig.services->splash().onScreen()) << "recorded, not drawn";
    EXPECT_TRUE(rig.services->web().openUrl("https://www.example.com/privacy"));
    EXPECT_EQ(spawned, 0) << "a scenario opens no browser";
    EXPECT_EQ(Services::current(), rig.services.get());
}

TEST(Services, AWindowedGameRunTakesTheSettings) {
    svctest::TempDir dir;
    Services::Config config = svctest::windowedConfig(dir.path(), eager());
    int spawned = 0;
    config.launcher = [&](const std::string&) { return ++spawned > 0; };
    config.settings.packageId = "com.example.other";
    ServicesRig rig(std::move(config));
    rig.ads().initialize({});
    // Initialisation takes 3.0 s and completes on frame 180, which is 60 frames per second; 179
    // frames stop one short of it.
    rig.frames(179);
    EXPECT_FALSE(rig.ads().initialized());
    rig.frames(1);
    EXPECT_TRUE(rig.ads().isReady(AdKind::Interstitial));
    EXPECT_TRUE(rig.ads().isReady(AdKind::Rewarded));
    rig.services->web().openUrl("https://www.example.com/privacy");
    EXPECT_EQ(spawned, 1);
    EXPECT_EQ(rig.services->app().packageId(), "com.example.other");
}

TEST(Services, TheRunResetPutsEveryRunCounterBackAsANewProcessWouldHaveIt) {
    svctest::TempDir dir;
    ServicesRig rig(svctest::scenarioConfig(dir.path()));
    ASSERT_TRUE(rig.ads().holdInit());
    RewardedAd* ad = rig.rewarded();
    rig.ads().setReady(AdKind::Rewarded, true);
    ad->present();
    rig.ads().view(AdSize::Banner).show();
    rig.services->splash().show();
    rig.services->analytics().logEvent("level_0_start");
    rig.services->web().openUrl("https://www.example.com/");
    rig.services->app().requestQuit();
    rig.frames(1);
    // Stops the test unless the ad really came up; otherwise the checks after the reset would pass
    // on state that was never set.
    ASSERT_TRUE(rig.ads().adOnScreen());

    Statics::resetAll(); // what a restart does; the services' run state goes with the statics
    EXPECT_EQ(rig.ads().requests(AdKind::Rewarded), 0);
    EXPECT_FALSE(rig.ads().adOnScreen());
    EXPECT_FALSE(rig.ads().isReady(AdKind::Rewarded)) << "readiness back to the scenario's default";
    EXPECT_FALSE(rig.ads().initHeld()) << "a hold lasts for the run it was given in";
    EXPECT_FALSE(rig.ads().view(AdSize::Banner).shown());
    EXPECT_EQ(rig.services->splash().shows(), 0);
    EXPECT_TRUE(rig.services->analytics().events().empty());
    EXPECT_TRUE(rig.services->web().opened().empty());
    EXPECT_FALSE(rig.services->app().quitRequested());
    EXPECT_TRUE(rig.ads().delivered().empty());
}

TEST(Services, ADetachedWorldRunsNoServiceWorkAndShowsNoOverlay) {
    svctest::TempDir dir;
    ServicesRig rig(svctest::scenarioConfig(dir.path()));
    InterstitialAd* ad = rig.interstitial();
    rig.ads().setReady(AdKind::Interstitial, true);
    ad->present();
    // Detaching with an ad already presented leaves its notifications waiting: the three frames
    // below deliver nothing to the journal.
    rig.services->detach();
    EXPECT_EQ(rig.ui.topmostAt({960, 540}).kind, UiHit::Kind::None);
    rig.frames(3);
    EXPECT_TRUE(rig.heard().empty());
    rig.services->attach(rig.world);
    // The overlay is back as soon as the world is attached, before a frame has run.
    EXPECT_EQ(rig.ui.topmostAt({960, 540}).overlayName, "full-screen ad");
    rig.frames(1);
    // Nothing was lost or doubled while detached: the load and both show notifications arrive in
    // order in the first frame after attaching.
    EXPECT_EQ(rig.heard(), (std::vector<std::string>{"interstitial.onLoaded", "interstitial.onShown",
                                                     "interstitial.onImpression"}));
}
