// tests/game/profile/ProfileTests.cpp — the profile over a real store: per-mode unlocks, flushes, reset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Statics.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/prefs/Prefs.hpp"
#include "game/GameTypes.hpp"
#include "game/profile/Preferences.hpp"
#include "game/screens/ModeSelectionScript.hpp"

namespace {

// The tests run the profile against a real preference store kept in a new temporary directory.
// SetUp installs that store behind engine::Prefs, so what Preferences writes can be checked by
// asking store_ for the raw keys. Statics are reset for each test because the current mode is a
// static that would otherwise carry over. killAndReopen swaps the store in mid-test to show what
// had reached the file, and the coin sums at the end need no store.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        village::registerGameTypes();
        engine::Statics::resetAll();
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/profile-test-XXXXXX";
        dir_ = mkdtemp(pattern);
        store_ = engine::PrefStore::open(dir_);
        engine::Prefs::install(store_.get());
    }
    void TearDown() override {
        // Prefs holds a bare pointer, so it is cleared before the store behind it is destroyed.
        engine::Prefs::install(nullptr);
        store_.reset();
        std::filesystem::remove_all(dir_);
    }
    // What a killed process leaves: drop the store without flushing, open it again from its file.
    void killAndReopen() {
        std::string path = store_->path();
        engine::Prefs::install(nullptr);
        // The assignment below destroys the old store only after the new one has been opened, so
        // the old one gives up its unflushed changes first.
        store_->abandon();
        store_ = engine::PrefStore::open(path);
        engine::Prefs::install(store_.get());
    }
    std::string dir_;
    std::unique_ptr<engine::PrefStore> store_;
};

TEST_F(ProfileTest, AFreshStoreReadsZeroForEveryMode) {
    for (int mode : {0, 1, 2, 7}) {
        ModeSelectionScript::ModeNum = mode;
        Preferences p = Preferences::Instance();
        EXPECT_EQ(p.Level(), 0);
        EXPECT_EQ(p.LevelUnlock(), 0) << "mode " << mode;
        EXPECT_EQ(p.coins(), 0);
    }
}

TEST_F(ProfileTest, TheUnlockBelongsToTheModeCurrentAtEachAccess) {
    ModeSelectionScript::ModeNum = 0;
    Preferences::Instance().LevelUnlock(3);
    ModeSelectionScript::ModeNum = 2;
    EXPECT_EQ(Preferences::Instance().LevelUnlock(), 0);
    ModeSelectionScript::ModeNum = 0;
    EXPECT_EQ(Preferences::Instance().LevelUnlock(), 3);
}

TEST_F(ProfileTest, AWriteUnderModeTwoLeavesOtherModesKeysAlone) {
    ModeSelectionScript::ModeNum = 0;
    Preferences::Instance().LevelUnlock(4);
    ModeSelectionScript::ModeNum = 2;
    Preferences::Instance().coins(150);
    EXPECT_EQ(store_->getInt("coins", -1), 150);
    EXPECT_TRUE(store_->hasKey("level"));
    // No unlock was set under mode 2, yet its key holds 0 and not the fallback -1: using the
    // profile for coins also stored the current mode's unlock.
    EXPECT_EQ(store_->getInt("levelUnlock2", -1), 0);
    EXPECT_EQ(store_->getInt("levelUnlock0", -1), 4);
    EXPECT_FALSE(store_->hasKey("levelUnlock1"));
    // A second access is a new profile object that reads what the first wrote.
    EXPECT_EQ(Preferences::Instance().coins(), 150);
}

TEST_F(ProfileTest, EveryWriteIsFlushedAtOnceAndSurvivesAKill) {
    Preferences::Instance().coins(75);
    Preferences::Instance().Level(2);
    killAndReopen();
    EXPECT_EQ(Preferences::Instance().coins(), 75);
    EXPECT_EQ(Preferences::Instance().Level(), 2);
}

TEST_F(ProfileTest, ResetErasesEveryKeyOfTheStore) {
    Preferences::Instance().coins(10);
    // These two keys are written past the profile, to show that Reset clears the whole store and
    // not just the profile's own fields.
    store_->setInt("isSoundON", 0);
    store_->setInt("PlayerLocked0", 1);
    Preferences p = Preferences::Instance();
    p.Reset();
    EXPECT_FALSE(store_->hasKey("coins"));
    EXPECT_FALSE(store_->hasKey("isSoundON"));
    EXPECT_FALSE(store_->hasKey("PlayerLocked0"));
    EXPECT_EQ(p.coins(), 0);
    killAndReopen();
    // Still missing after the reopen, so the erasure itself had reached the file.
    EXPECT_FALSE(store_->hasKey("level"));
}

TEST(CoinMath, AdditionsStopAtTheLargestBalanceInsteadOfWrapping) {
    struct Case {
        // 2147483600 + 100 would be 53 above the largest int and stops there, while 0 - 5 gives
        // -5: there is no stop at zero.
        int balance, amount, expected;
    } cases[] = {{100, 50, 150}, {2147483600, 100, 2147483647}, {2147483647, 1, 2147483647}, {0, -5, -5}};
    for (auto c : cases) EXPECT_EQ(Preferences::AddCoinsClamped(c.balance, c.amount), c.expected);
}

} // namespace
