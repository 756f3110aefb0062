// tests/engine/prefs/PrefStoreTest.cpp — values, keys, deletes and file paths of the preference store.
#include "engine/prefs/PrefStore.hpp"

#include "engine/prefs/PrefLock.hpp"

#include "engine/core/Log.hpp"
#include "tests/engine/prefs/TempDir.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <utility>
#include <vector>

#include <fcntl.h>

using engine::LogCapture;
using engine::PrefStore;
using prefs_test::TempDir;

namespace {

// Each test writes through one PrefStore, ends it in a chosen way and opens the same file again,
// so that what is checked comes from the file and not from the memory copy. How the store ends
// decides the outcome: close() and the destructor save pending changes, abandon() drops them. The
// fixture gives every test its own directory, so no test sees another's values.
class PrefStoreTest : public ::testing::Test {
protected:
    // Takes the pointer by reference so that the caller's old store is destroyed before the file
    // is opened again. The close also flushes, so changes still pending are saved on the way; a
    // test about losing them must use abandon() instead.
    std::unique_ptr<PrefStore> reopen(std::unique_ptr<PrefStore>& store) {
        store->close();
        store.reset();
        return PrefStore::open(file);
    }

    TempDir dir;
    // Must stay declared below dir: members are initialised in the order of their declaration, and
    // this one calls dir.
    std::string file = dir.file("prefs.db");
};

TEST_F(PrefStoreTest, ValuesSurviveAFlushAndAReopenExactlyIncludingTheExtremes) {
    const std::vector<std::pair<std::string, int>> values = {
        {"zero", 0},          {"one", 1},          {"minusOne", -1},     {"coins", 123456},
        {"debt", -987654321}, {"lowest", INT_MIN}, {"highest", INT_MAX},
    };
    auto store = PrefStore::open(file);
    for (const auto& [key, value] : values) store->setInt(key, value);
    // The default 7 is none of the stored values, so a key that went missing cannot pass for one
    // that was read.
    for (const auto& [key, value] : values) EXPECT_EQ(store->getInt(key, 7), value) << key << " before flush";
    ASSERT_TRUE(store->flush());

    store = reopen(store);
    for (const auto& [key, value] : values) EXPECT_EQ(store->getInt(key, 7), value) << key << " after reopen";
}

TEST_F(PrefStoreTest, AnAbsentKeyReadsItsDefaultAndADeletedKeyStaysDeleted) {
    auto store = PrefStore::open(file);
    EXPECT_FALSE(store->hasKey("Level"));
    EXPECT_EQ(store->getInt("Level", 3), 3);
    // A second default for the same key shows that the first read did not store its own 3.
    EXPECT_EQ(store->getInt("Level", INT_MIN), INT_MIN);

    store->setInt("Level", 0);
    store->setInt("coins", 50);
    EXPECT_TRUE(store->hasKey("Level")); // a stored zero is present, not absent
    EXPECT_EQ(store->getInt("Level", 3), 0);
    ASSERT_TRUE(store->flush());

    store->deleteKey("Level");
    // Deleting a key that was never set must not make the flush below fail.
    store->deleteKey("neverSet");
    EXPECT_FALSE(store->hasKey("Level"));
    EXPECT_EQ(store->getInt("Level", 9), 9);
    ASSERT_TRUE(store->flush());

    store = reopen(store);
    EXPECT_FALSE(store->hasKey("Level"));
    EXPECT_EQ(store->getInt("coins", 0), 50);
}

TEST_F(PrefStoreTest, KeysAreArbitraryStringsKeptApart) {
    using namespace std::string_literals;
    // Near twins (a longer name, another case, a trailing zero byte) would collapse if keys were
    // trimmed, folded or cut short, and the quotes and SQL fragments would break a statement built
    // by pasting keys in. The s suffix matters: without it "nul\0inside" would be built from a C
    // string and end at its zero byte.
    const std::vector<std::string> keys = {
        ""s,
        "levelUnlock0"s,
        "levelUnlock00"s,
        "LevelUnlock0"s,
        "it's"s,
        "say \"hi\""s,
        "x'); DROP TABLE prefs; --"s,
        "?1"s,
        "%_*"s,
        "ключ 鍵 🔑"s,
        "tab\tnew\nline"s,
        "nul\0inside"s,
        "nul\0"s,
        std::string(2000, 'k'),
    };
    auto store = PrefStore::open(file);
    // Every key gets its own value, from -30 for the first to 100 for the last, so two keys that
    // were merged show up as a wrong number. The 999 used as default below lies outside that
    // range.
    for (size_t i = 0; i < keys.size(); ++i) store->setInt(keys[i], static_cast<int>(i) * 10 - 30);
    ASSERT_TRUE(store->flush());

    store = reopen(store);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(store->hasKey(keys[i])) << "key #" << i;
        EXPECT_EQ(store->getInt(keys[i], 999), static_cast<int>(i) * 10 - 30) << "key #" << i;
    }
    EXPECT_FALSE(store->hasKey("nul")); // the bytes after a zero are part of the key
}

TEST_F(PrefStoreTest, ChangesThatWereNotFlushedAreLostWhenTheStoreIsAbandoned) {
    auto store = PrefStore::open(file);
    store->setInt("kept", 1);
    store->setInt("changed", 1);
    ASSERT_TRUE(store->flush());
    store->setInt("changed", 2);
    store->setInt("unflushed", 3);
    store->deleteKey("kept");
    // Resetting the pointer alone would not do: the destructor would flush these three changes.
    store->abandon();
    store.reset();

    store = PrefStore::open(file);
    EXPECT_EQ(store->getInt("kept", 0), 1);
    EXPECT_EQ(store->getInt("changed", 0), 1);
    EXPECT_FALSE(store->hasKey("unflushed"));
}

TEST_F(PrefStoreTest, DeleteAllThenFlushLeavesNoKeyButLaterSetsOfTheSameFlushStay) {
    auto store = PrefStore::open(file);
    store->setInt("Level", 4);
    store->setInt("coins", 900);
    ASSERT_TRUE(store->flush());

    store->setInt("coins", 1000); // overtaken by the deleteAll below
    store->deleteAll();
    // The deletion shows in memory at once, before any flush, for the flushed Level and the
    // pending coins alike.
    EXPECT_FALSE(store->hasKey("Level"));
    EXPECT_FALSE(store->hasKey("coins"));
    store->setInt("afterReset", 1);
    ASSERT_TRUE(store->flush());

    store = reopen(store);
    EXPECT_FALSE(store->hasKey("Level"));
    EXPECT_FALSE(store->hasKey("coins"));
    EXPECT_EQ(store->getInt("afterReset", 0), 1);
}

TEST_F(PrefStoreTest, DeleteAllWithoutAFlushIsLostWhenTheStoreIsAbandoned) {
    auto store = PrefStore::open(file);
    store->setInt("Level", 4);
    store->setInt("coins", 900);
    ASSERT_TRUE(store->flush());
    store->deleteAll();
    store->abandon();
    store.reset();

    store = PrefStore::open(file);
    EXPECT_EQ(store->getInt("Level", 0), 4);
    EXPECT_EQ(store->getInt("coins", 0), 900);
}

TEST_F(PrefStoreTest, AStoreThatEndsCleanlyIsFlushed) {
    {
        auto store = PrefStore::open(file);
        store->setInt("byClose", 1);
        EXPECT_TRUE(store->close());
        EXPECT_TRUE(store->close());               // a second close does nothing
        EXPECT_EQ(store->getInt("byClose", 0), 1); // the memory copy stays readable
    }
    {
        // No close() here: the end of the scope alone has to save the value.
        auto store = PrefStore::open(file);
        store->setInt("byDestructor", 2);
    }
    auto store = PrefStore::open(file);
    EXPECT_EQ(store->getInt("byClose", 0), 1);
    EXPECT_EQ(store->getInt("byDestructor", 0), 2);
}

TEST_F(PrefStoreTest, AFlushWithNothingChangedSucceedsAndAHealthyStoreWritesNoLine) {
    // Captures from before the first open, so lines from opening, flushing, closing and reopening
    // would all be caught.
    LogCapture log;
    auto store = PrefStore::open(file);
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->flush());
    store->setInt("a", 1);
    EXPECT_TRUE(store->hasPendingChanges());
    EXPECT_TRUE(store->flush());
    EXPECT_FALSE(store->hasPendingChanges());
    EXPECT_TRUE(store->flush());
    store = reopen(store);
    EXPECT_EQ(store->getInt("a", 0), 1);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(PrefStoreTest, ADirectoryGivenAsThePathHoldsTheStoreFileAndMissingDirectoriesAreCreated) {
    auto inDir = PrefStore::open(dir.path());
    EXPECT_EQ(inDir->path(), dir.file("prefs.db"));
    inDir->setInt("a", 5);
    ASSERT_TRUE(inDir->close());
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("prefs.db")));

    // Neither "saves" nor "slot one" exists yet, and a path that names a file is kept as given,
    // with no prefs.db added.
    const std::string nested = dir.file("saves/slot one/my.db");
    auto deep = PrefStore::open(nested);
    EXPECT_EQ(deep->path(), nested);
    deep->setInt("b", 6);
    ASSERT_TRUE(deep->close());
    EXPECT_TRUE(std::filesystem::is_regular_file(nested));
}

} // namespace

// A program the game starts must not inherit the store: it would hold its lock (and its files) for as
// long as it runs, after the game itself has ended.
TEST_F(PrefStoreTest, TheStoreAndItsLockAreNotInheritedByProgramsTheGameStarts) {
    // Held in a variable to the end of the test, so that the lock's descriptor is still open when
    // the descriptors are counted below.
    engine::PrefLock::Result lock = engine::PrefLock::acquire(file);
    ASSERT_EQ(lock.status, engine::PrefLock::Status::held);
    auto store = PrefStore::open(file);
    store->setInt("coins", 5);
    // Flushed before the scan so that the store's log has been opened and is among the files
    // examined.
    ASSERT_TRUE(store->flush());
    int open = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // With the error code a link that cannot be read gives an empty path, which the prefix
        // test skips, instead of throwing.
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
        // The links under /proc show resolved paths, so a temporary directory reached through a
        // symlink would never match unless made canonical. The closing slash keeps out a sibling
        // whose name merely begins the same, as /tmp/ab does for /tmp/a.
        if (!target.starts_with(std::filesystem::canonical(dir.path()).string() + "/")) continue;
        ++open;
        EXPECT_NE(::fcntl(std::stoi(entry.path().filename().string()), F_GETFD) & FD_CLOEXEC, 0) << target;
    }
    // Without a lower bound the test would pass even if the loop had matched no descriptor at all.
    EXPECT_GE(open, 3); // the lock, the store, its log (and its index)
}
