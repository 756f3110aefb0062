// tests/game/screens/MainMenuTests.cpp — the main menu: the first-run gift, what it restores on
// arrival, the banner and splash ad, the lights and the link buttons.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/prefs/Prefs.hpp"
#include "engine/services/AdBannerView.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/profile/SoundManager.hpp"
#include "game/screens/MainMenuUI.hpp"
#include "tests/game/screens/ScreensRig.hpp"

namespace {

using screenstest::ScreensRig;

// Reads the text on the label, not the stored amount, so a balance saved without refreshing the
// display would fail.
std::string coinsShown() {
    return InAppPurchaseScript::_instance->CoinsText->text();
}

TEST(MainMenuUI, TheFirstRunGiftIsGivenOncePerInstallation) {
    ScreensRig rig;
    rig.load("MainMenu");
    rig.frames(1);
    // The default of -1 tells a missing key from a stored value. That matters most for controlls,
    // whose gift value is 0.
    EXPECT_EQ(rig.store->getInt("coins", -1), 100);
    EXPECT_EQ(rig.store->getInt("Userfirst", -1), 1);
    EXPECT_EQ(rig.store->getInt("controlls", -1), 0);
    EXPECT_FALSE(rig.store->hasPendingChanges()); // flushed with the gift
    EXPECT_EQ(coinsShown(), "100");
    EXPECT_TRUE(InAppPurchaseScript::_instance->CoinsText->object().parent()->activeSelf());

    // The same store is used for the second visit. The flag saved by the first must stop the gift,
    // or the balance would be 200.
    rig.load("MainMenu");
    rig.frames(1);
    EXPECT_EQ(rig.store->getInt("coins", -1), 100);
    EXPECT_EQ(coinsShown(), "100");
}

// The player learns once a run, on the first menu after a flush failed, that progress is not being
// saved; a store that saves never shows it.
TEST(MainMenuUI, TheMenuSaysOnceARunThatProgressCannotBeSavedAfterAFlushFailed) {
    constexpr const char* kNotice = "Progress can't be saved right now";
    auto noticeShown = [] {
        const auto& text = InAppPurchaseScript::_instance->InsText;
        return text->object().parent()->activeInHierarchy() && text->text() == kNotice;
    };
    {
        ScreensRig rig;
        rig.load("MainMenu");
        rig.frames(1);
        EXPECT_FALSE(noticeShown());
    }
    ScreensRig rig;
    // A store that cannot be created (a file where its directory should be): every flush fails.
    engine::Prefs::install(nullptr);
    std::FILE* blocker = std::fopen((rig.dir + "/blocked").c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    {
        engine::LogCapture quiet;
        rig.store = engine::PrefStore::open(rig.dir + "/blocked/store/prefs.db");
    }
    engine::Prefs::install(rig.store.get());
    rig.load("MainMenu");
    engine::LogCapture quiet;
    rig.frames(1);                                  // the first-run gift's flush fails here
    EXPECT_EQ(rig.store->getInt("coins", -1), 100); // played from memory
    EXPECT_TRUE(noticeShown());
    rig.frames(200); // the flash goes
    EXPECT_FALSE(noticeShown());
    rig.store->setInt("coins", 5);
    EXPECT_FALSE(rig.store->flush());
    rig.load("MainMenu");
    rig.frames(1);
    EXPECT_FALSE(noticeShown());
}

// A kill between the gift's coins and its flag paid the gift twice: they reach the file in one commit.
TEST(MainMenuUI, TheFirstRunGiftAndItsFlagReachTheStoreFileInOneCommit) {
    ScreensRig rig;
    const int before = rig.store->commits();
    rig.load("MainMenu");
    rig.frames(1);
    EXPECT_EQ(rig.store->commits(), before + 1);
    auto file = engine::PrefStore::open(rig.store->path());
    EXPECT_EQ(file->getInt("coins", -1), 100);
    EXPECT_EQ(file->getInt("Userfirst", -1), 1);
    file->abandon();
}

TEST(MainMenuUI, AStoredGiftFlagOtherThanZeroGivesNothing) {
    ScreensRig rig;
    rig.store->setInt("Userfirst", 1);
    // 40 is neither the gift of 100 nor 140, so both overwriting the balance and adding to it
    // would show.
    rig.store->setInt("coins", 40);
    rig.load("MainMenu");
    rig.frames(1);
    EXPECT_EQ(rig.store->getInt("coins", -1), 40);
    // The flag skips the whole first-run step, the control setting included, not just the coins.
    EXPECT_FALSE(rig.store->hasKey("controlls"));
    EXPECT_EQ(coinsShown(), "40");
}

TEST(MainMenuUI, ArrivingFromAPausedPlaySceneRunsTimeAndAudioAgainAndStartsTheMusic) {
    ScreensRig rig;
    // Time and audio are stopped before the load, so the menu itself has to start both again.
    rig.world->setTimeScale(0);
    rig.audio->setPaused(true);
    rig.load("MainMenu");
    rig.frames(1);
    EXPECT_EQ(rig.world->timeScale(), 1.0);
    EXPECT_FALSE(rig.audio->paused());
    engine::AudioSource* music = SoundManager::_instance->_audioSourceMusic.get();
    // Stops the test before the pointer is used below.
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->clip.name, "MS");
    EXPECT_TRUE(music->isPlaying());
}

TEST(MainMenuUI, ShowsTheBannerHidesTheMediumRectangleAndAsksForTheSplashAdOncePerRun) {
    ScreensRig rig;
    auto& ads = rig.services->ads();
    // Put up first, so that the menu has something to hide on the first visit.
    ads.view(engine::AdSize::MediumRectangle).show();
    for (int visit = 0; visit < 3; ++visit) {
        rig.load("MainMenu");
        // Checked before any frame runs: the rectangle has to go while the scene loads. The banner
        // is given two frames to appear.
        EXPECT_FALSE(ads.view(engine::AdSize::MediumRectangle).shown()); // hidden when created
        rig.frames(2);
        EXPECT_TRUE(ads.view(engine::AdSize::Banner).shown());
    }
    // Three visits, one splash ad: the request belongs to the run and is not repeated with each
    // load of the menu.
    EXPECT_EQ(rig.services->splash().shows(), 1);
}

TEST(MainMenuUI, TheRedLightComesOnFirstAndEachBlinkWritesItsLine) {
    ScreensRig rig;
    engine::LogCapture log;
    rig.load("MainMenu");
    auto& menu = rig.find<MainMenuUI>();
    // 0.2 s is 12 frames, counted from the first, which starts the blinking; hence 13. The swap
    // after that comes 0.1 s, or 6 frames, later.
    rig.frames(13); // 0.2 s after the first frame
    EXPECT_TRUE(menu.red->activeSelf());
    EXPECT_FALSE(menu.Blue->activeSelf());
    EXPECT_EQ(log.count("invoke"), 1);
    rig.frames(6);
    EXPECT_TRUE(menu.Blue->activeSelf());
    EXPECT_FALSE(menu.red->activeSelf());
    EXPECT_EQ(log.count("invoke"), 2);
}

TEST(MainMenuUI, TheLinkButtonsClickAndOpenTheirAddressesAndExitAsksToQuit) {
    ScreensRig rig;
    rig.load("MainMenu");
    rig.frames(1);
    auto& menu = rig.find<MainMenuUI>();
    auto& web = rig.services->web();
    // Drops sounds played while the menu started, so the count at the end covers the button
    // presses alone.
    rig.audio->clearPlays();

    menu.btn_More_Fun();
    // The size is asserted before back() is used, since reading the last element of an empty list
    // is undefined.
    ASSERT_EQ(web.opened().size(), 1u);
    EXPECT_EQ(web.opened().back(), "https://play.example.com/more"); // the ad service's moreFun
    menu.PrivacyPolicy();
    ASSERT_EQ(web.opened().size(), 2u);
    EXPECT_EQ(web.opened().back(), rig.services->settings().privacyUrl);
    menu.btn_rate_Now();
    ASSERT_EQ(web.opened().size(), 3u);
    EXPECT_NE(web.opened().back().find("/store/apps/details?id="), std::string::npos);
    // Checked just before Exit, so the request that follows can't have come from one of the link
    // buttons.
    EXPECT_FALSE(rig.services->app().quitRequested());
    menu.ExitFunction();
    EXPECT_TRUE(rig.services->app().quitRequested());
    EXPECT_EQ(rig.audio->plays().size(), 4u); // a click each

    // The store button opens the coin canvas without a click.
    rig.audio->clearPlays();
    menu.StoreFunction();
    EXPECT_TRUE(InAppPurchaseScript::_instance->InappCanvas->activeSelf());
    EXPECT_TRUE(rig.audio->plays().empty());
}

} // namespace
