// tests/game/ads/WalletTests.cpp — the wallet and the ad service in the real game, from the splash on.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Runtime.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/services/AdBannerView.hpp"
#include "engine/services/AdNetwork.hpp"
#include "engine/services/Services.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiDrawItem.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/ads/MaxSdkManager.hpp"
#include "game/profile/Preferences.hpp"

namespace {

// Runs the complete game on a throwaway preference directory and tests the wallet and the ad
// service inside it. Every test goes through boot, which can seed stored values before the runtime
// reads them and returns once the main menu stands. The tests then call the wallet, the ad service
// or the simulated ad network directly and let frames carry the effects through. Results are read
// back from Preferences, the runtime's store, the live objects or the UI draw list.
class WalletTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array.
        // The pointer it returns points into that local array; dir_ takes its own copy.
        char pattern[] = "/tmp/wallet-test-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override {
        // The runtime keeps its preferences under dir_, so it has to be gone before the directory
        // is deleted.
        runtime_.reset();
        std::filesystem::remove_all(dir_);
    }
    // Boots the game as a scenario run does and plays until the main menu stands.
    void boot(std::function<void(engine::PrefStore&)> before = {}) {
        if (before) {
            // Seeding uses a store of its own, closed before the runtime is built on the same
            // path, so the game finds the values as if an earlier session had left them.
            auto store = engine::PrefStore::open(dir_);
            before(*store);
            store->close();
        }
        village::Runtime::Config config;
        config.assets = VILLAGE_SOURCE_ASSETS;
        config.prefsPath = dir_;
        config.scenario = true;
        runtime_ = std::make_unique<village::Runtime>(config);
        ASSERT_TRUE(runtime_->boot());
        // The wait is bounded: 600 frames are ten seconds at 60 frames a second. The assertion
        // after the loop tells arrival from running out of frames.
        for (int i = 0; i < 600 && runtime_->world().sceneName() != "MainMenu"; ++i) runtime_->frame();
        ASSERT_EQ(runtime_->world().sceneName(), "MainMenu");
        frames(5);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime_->frame();
    }
    InAppPurchaseScript& wallet() { return *InAppPurchaseScript::_instance.require(); }
    // Slot numbers match the stored keys: slot 3 is the object Slot3 here and the count RTC3 in
    // the store.
    engine::Button& slotButton(int slot) {
        engine::Object* o =
            runtime_->world().findPath("/InAppPurchase/InappCanvas/Card/Slot" + std::to_string(slot));
        return o->requireComponent<engine::Button>();
    }
    // Members are destroyed in reverse order, so the log capture, declared first, outlives the
    // runtime.
    engine::LogCapture log_;
    std::string dir_;
    std::unique_ptr<village::Runtime> runtime_;
};

TEST_F(WalletTest, PurchaseOfAnUnknownSlotChangesNothing) {
    boot();
    int coins = Preferences::Instance().coins();
    // The real slots are 1 to 5; 7 and -1 lie outside on either side.
    for (int slot : {7, -1}) {
        wallet().Purchase(slot);
        EXPECT_EQ(Preferences::Instance().coins(), coins);
    }
    // An unknown slot must not start a count for one of the real slots either.
    for (int slot = 1; slot <= 5; ++slot)
        EXPECT_FALSE(runtime_->prefs().hasKey("RTC" + std::to_string(slot)));
}

TEST_F(WalletTest, AStoredCountAboveThePayoutKeepsTheButtonEnabledAndNeverPays) {
    // Slot 1 pays on the step from 1 to 2, as the one-commit test below shows. A stored 3 is
    // already past that, so the purchase moves it to 4 and the payout count is never met.
    boot([](engine::PrefStore& s) { s.setInt("RTC1", 3); });
    EXPECT_TRUE(slotButton(1).interactable);
    int coins = Preferences::Instance().coins();
    wallet().Purchase(1);
    EXPECT_EQ(runtime_->prefs().getInt("RTC1", 0), 4);
    EXPECT_EQ(Preferences::Instance().coins(), coins);
    EXPECT_TRUE(slotButton(1).interactable);
}

TEST_F(WalletTest, AStoredCountAtThePayoutDisablesTheSlotAtTheWalletsFirstFrame) {
    // Slot 3 is seeded and slot 2 is not, which shows that the disabling goes by the slot's own
    // count.
    boot([](engine::PrefStore& s) { s.setInt("RTC3", 6); });
    EXPECT_FALSE(slotButton(3).interactable);
    EXPECT_TRUE(slotButton(2).interactable);
}

TEST_F(WalletTest, ANewFlashReplacesTheOneShownAndKeepsItsOwnTwoSeconds) {
    boot();
    engine::Object* panel = wallet().InsText->object().parent();
    wallet().ShowText("first");
    // Counting frames from here, the first message would end at 120. The second starts at 60 and
    // ends at 180, so the panel must still stand at 120 and 179 and be gone at 180.
    frames(60);
    wallet().ShowText("second");
    EXPECT_EQ(wallet().InsText->text(), "second");
    frames(60); // two seconds after the first: its end no longer hides the second
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_EQ(wallet().InsText->text(), "second");
    frames(59);
    EXPECT_TRUE(panel->activeInHierarchy());
    frames(1); // two seconds after the second
    EXPECT_FALSE(panel->activeInHierarchy());
}

TEST_F(WalletTest, AFlashHoldsWhileTheGameIsPausedAndEndsWithItsScene) {
    boot();
    engine::Object* panel = wallet().InsText->object().parent();
    wallet().ShowText("paused");
    // With the time scale at 0, the 300 frames that follow are five seconds of frames but no game
    // time, well past the two seconds a flash would otherwise last.
    runtime_->world().setTimeScale(0);
    frames(300);
    EXPECT_TRUE(panel->activeInHierarchy()) << "two seconds of game time, not of frames";
    runtime_->world().loadScene("ModeSelection");
    frames(1);
    ASSERT_EQ(runtime_->world().sceneName(), "ModeSelection");
    EXPECT_FALSE(panel->activeInHierarchy()) << "a scene change ends the message, paused or not";
}

// The flash panel is the wallet's word to the player: whatever a screen shows (names, faces, a
// pause or level-complete panel that is hidden now but opens later), it draws above it.
TEST_F(WalletTest, TheFlashDrawsAboveEveryCanvasOfEveryScene) {
    boot();
    engine::Object* panel = wallet().InsText->object().parent();
    const engine::Canvas* flashCanvas = nullptr;
    // Climbs from the panel to the nearest object that carries a canvas; that canvas's sort order
    // decides what the flash covers.
    for (engine::Object* o = panel; o && !flashCanvas; o = o->parent())
        flashCanvas = o->getComponent<engine::Canvas>();
    ASSERT_NE(flashCanvas, nullptr);
    auto inFlash = [&](const engine::Component* c) {
        for (const engine::Object* o = &c->object(); o; o = o->parent())
            if (o == panel) return true;
        return false;
    };
    for (const char* scene : {"MainMenu", "PlayerSelection", "ModeSelection", "LevelSelection",
                              "LoadingScene", "GamePlayVillage"}) {
        SCOPED_TRACE(scene);
        runtime_->world().loadScene(scene);
        frames(3);
        ASSERT_EQ(runtime_->world().sceneName(), scene);
        for (const engine::Canvas* c : runtime_->world().findAll<engine::Canvas>(true)) {
            // The comparison is strict, so a root canvas with an equal sort order fails too.
            // Nested canvases are left to the draw list check below.
            if (c != flashCanvas && c->isRoot()) {
                EXPECT_LT(c->sortOrder, flashCanvas->sortOrder) << c->object().name();
            }
        }
        wallet().ShowText("on top");
        frames(1);
        std::vector<engine::UiDrawItem> items;
        runtime_->ui().buildDrawList(items);
        bool flashDrawn = false;
        // The list is in drawing order, so flashDrawn acts as a latch: after the first item of the
        // flash, any item from outside the panel would be painted over it.
        for (const engine::UiDrawItem& item : items) {
            if (!item.source) continue; // the ad views, drawn over the game's canvases
            if (inFlash(item.source))
                flashDrawn = true;
            else
                EXPECT_FALSE(flashDrawn) << item.source->object().name() << " draws over the flash";
        }
        EXPECT_TRUE(flashDrawn);
    }
}

TEST_F(WalletTest, ARewardWhileTheWalletIsInactivePaysNothing) {
    boot();
    int coins = Preferences::Instance().coins();
    wallet().object().setActive(false);
    MaxSdkManager::Instance()->UserRewarded();
    EXPECT_EQ(Preferences::Instance().coins(), coins);
    wallet().object().setActive(true);
    // This second report must bring exactly 100. A total of 200 would mean the reward reported
    // during the inactive time had been kept and paid late.
    MaxSdkManager::Instance()->UserRewarded();
    EXPECT_EQ(Preferences::Instance().coins(), coins + 100);
}

TEST_F(WalletTest, ASecondServiceDestroysItsOwnObjectYetFetchesAndHidesTheViewsAgain) {
    boot();
    MaxSdkManager* first = MaxSdkManager::Instance().get();
    // The banner is put up first so that the second service's hiding of it can be seen.
    MaxSdkManager::Instance()->ShowBanner();
    auto& banner = runtime_->services().ads().view(engine::AdSize::Banner);
    EXPECT_TRUE(banner.shown());
    engine::Object* second = runtime_->world().createObject("MaxSdkManager (2)");
    // The Ref turns false once the object is destroyed, whereas the raw pointer could not be asked
    // any more.
    engine::Ref<engine::Object> secondRef = second;
    second->addComponent<MaxSdkManager>();
    frames(2);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(MaxSdkManager::Instance().get(), first);
    EXPECT_FALSE(banner.shown()) << "the second set-up's initialisation report hides both views";
}

TEST_F(WalletTest, AVideoAskedForFromSlotZeroPaysTheFlatReward) {
    boot();
    int coins = Preferences::Instance().coins();
    runtime_->services().ads().setReady(engine::AdKind::Rewarded, true);
    wallet().RewardButtonFunction(0);
    frames(2);
    // The result of finish is asserted because it proves that the request really started a video;
    // without one, the coin check would say nothing about rewards.
    ASSERT_TRUE(runtime_->services().ads().finish());
    frames(2);
    EXPECT_EQ(Preferences::Instance().coins(), coins + 100);
    EXPECT_EQ(wallet().NumForRewardedSeq, 0);
}

// A watched video pays the flat reward and advances the slot's step, with the slot's prize when the
// step completes it: all of it reaches the file in one commit, the step included (it has no flush of
// its own).
TEST_F(WalletTest, AVideosRewardWithItsLadderStepAndPrizeReachesTheStoreFileInOneCommit) {
    struct Case {
        int slot;
        int stepBefore;
        int prize;
    };
    // Slot 2 goes from 0 to 1 with no prize, so the coins grow by 100. Slot 1 goes from 1 to 2 and
    // completes, so they grow by 100 + 1500 = 1600.
    for (const Case c : {Case{2, 0, 0}, Case{1, 1, 1500}}) {
        SCOPED_TRACE("slot " + std::to_string(c.slot));
        const std::string key = "RTC" + std::to_string(c.slot);
        boot([&](engine::PrefStore& store) { store.setInt(key, c.stepBefore); });
        const int coins = Preferences::Instance().coins();
        runtime_->services().ads().setReady(engine::AdKind::Rewarded, true);
        wallet().RewardButtonFunction(c.slot);
        frames(2);
        // Taken after the video was asked for, so commits made by the boot or the request do not
        // count.
        const int before = runtime_->prefs().commits();
        ASSERT_TRUE(runtime_->services().ads().finish());
        frames(2);
        EXPECT_EQ(runtime_->prefs().commits(), before + 1);
        // A second store reads the file itself, not the values the running game holds in memory.
        // The default of -1 makes a missing key fail the comparison.
        auto file = engine::PrefStore::open(runtime_->prefs().path());
        EXPECT_EQ(file->getInt("coins", -1), coins + 100 + c.prize);
        EXPECT_EQ(file->getInt(key, -1), c.stepBefore + 1);
        file->abandon();
        // The next case seeds the same directory, so this runtime must let go of it first.
        runtime_.reset();
    }
}

} // namespace
