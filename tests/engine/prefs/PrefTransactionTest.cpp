// tests/engine/prefs/PrefTransactionTest.cpp — writes grouped in a transaction land together or not at all.
#include "engine/prefs/PrefTransaction.hpp"
#include "engine/prefs/PrefStore.hpp"

#include "engine/core/Log.hpp"
#include "tests/engine/prefs/ForkedChild.hpp"
#include "tests/engine/prefs/TempDir.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include <unistd.h>

using engine::PrefStore;
using engine::PrefTransaction;
using prefs_test::ForkedChild;
using prefs_test::report;
using prefs_test::TempDir;

namespace {

[[noreturn]] void block() {
    for (;;) ::pause();
}

// A purchase as the game makes one: the charge is flushed on its own (the profile always flushes), then
// the ownership. A kill between the two, inside the transaction, must leave neither; after the commit,
// both.
TEST(PrefTransaction, AKillBetweenTheWritesOfATransactionKeepsNoneOfThemAndACommitKeepsAll) {
    for (const bool committed : {false, true}) {
        SCOPED_TRACE(committed ? "killed after the commit" : "killed between the writes");
        TempDir dir;
        const std::string file = dir.file("prefs.db");
        {
            auto store = PrefStore::open(file);
            store->setInt("coins", 2500);
            ASSERT_TRUE(store->close());
        }
        ForkedChild child([&](int fd) {
            auto store = PrefStore::open(file);
            {
                PrefTransaction purchase(*store);
                store->setInt("coins", store->getInt("coins", 0) - 1000);
                store->flush(); // deferred to the commit
                if (!committed) {
                    report(fd, "1", 1);
                    block();
                }
                store->setInt("Pl1", 1);
                store->flush();
                if (!purchase.commit()) ::_exit(3);
            }
            report(fd, "1", 1);
            block();
        });
        char ready = 0;
        ASSERT_TRUE(child.read(&ready, 1)) << "the child ended before reporting";
        ASSERT_TRUE(child.kill());

        engine::LogCapture log;
        auto store = PrefStore::open(file);
        EXPECT_EQ(store->getInt("coins", 0), committed ? 1500 : 2500);
        EXPECT_EQ(store->hasKey("Pl1"), committed);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
}

TEST(PrefTransaction, FlushesInsideATransactionWaitForItsCommitWhichFlushesOnce) {
    TempDir dir;
    auto store = PrefStore::open(dir.path());
    store->setInt("before", 1); // unflushed before the transaction: it goes with the commit
    PrefTransaction gift(*store);
    store->setInt("coins", 100);
    EXPECT_TRUE(store->flush());
    {
        PrefTransaction inner(*store); // joins: its commit is not the end
        store->setInt("Userfirst", 1);
        EXPECT_TRUE(inner.commit());
    }
    EXPECT_TRUE(store->inTransaction());
    EXPECT_EQ(store->commits(), 0);
    EXPECT_TRUE(store->hasPendingChanges());
    EXPECT_TRUE(gift.commit());
    EXPECT_FALSE(store->inTransaction());
    EXPECT_EQ(store->commits(), 1);
    EXPECT_FALSE(store->hasPendingChanges());
    store->abandon();
    store = PrefStore::open(dir.path());
    EXPECT_EQ(store->getInt("before", 0), 1);
    EXPECT_EQ(store->getInt("coins", 0), 100);
    EXPECT_EQ(store->getInt("Userfirst", 0), 1);
}

// A fault in the middle of a purchase unwinds its scope: what the transaction wrote is undone in memory
// too, and what was pending before it stays pending.
TEST(PrefTransaction, ATransactionLeftWithoutItsCommitIsRolledBack) {
    TempDir dir;
    auto store = PrefStore::open(dir.path());
    store->setInt("coins", 1200);
    ASSERT_TRUE(store->flush());
    store->setInt("sound", 0);
    try {
        PrefTransaction purchase(*store);
        PrefTransaction joined(*store);
        store->setInt("coins", 200);
        store->deleteKey("sound");
        store->deleteAll();
        throw std::runtime_error("a fault between the charge and the ownership");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(store->inTransaction());
    EXPECT_EQ(store->getInt("coins", 0), 1200);
    EXPECT_EQ(store->getInt("sound", 1), 0);
    ASSERT_TRUE(store->flush());
    store->abandon();
    store = PrefStore::open(dir.path());
    EXPECT_EQ(store->getInt("coins", 0), 1200);
    EXPECT_EQ(store->getInt("sound", 1), 0);
}

} // namespace
