// tests/engine/prefs/PrefDurabilityTest.cpp — what a SIGKILLed process leaves in the store.
#include "engine/prefs/PrefStore.hpp"

#include "engine/core/Log.hpp"
#include "tests/engine/prefs/ForkedChild.hpp"
#include "tests/engine/prefs/TempDir.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

using engine::LogCapture;
using engine::PrefStore;
using prefs_test::report;
using prefs_test::TempDir;
using Child = prefs_test::ForkedChild;

namespace {

// Each test forks a child that writes through PrefStore and reports over fd, kills it from the
// parent, then reopens the same file to see what survived. The report is the meeting point: the
// parent kills only after reading it, so it knows which flushes had returned by then. The kill
// must succeed before the parent opens the store, and a LogCapture around that open shows whether
// the store found anything to complain about.
[[noreturn]] void block() {
    for (;;) ::pause();
}

TEST(PrefDurability, AKilledProcessKeepsWhatItFlushedAndLosesWhatItDidNot) {
    TempDir dir;
    const std::string file = dir.file("prefs.db");
    Child child([&](int fd) {
        auto store = PrefStore::open(file);
        store->setInt("A", 41);
        const char flushed = store->flush() ? 'y' : 'n';
        store->setInt("B", 42);
        store->setInt("A", 43); // an unflushed change to a flushed key
        report(fd, &flushed, 1);
        // Leaving the lambda would destroy the store, and its destructor flushes: B and the 43
        // would then be saved.
        block();
    });
    char flushed = 0;
    ASSERT_TRUE(child.read(&flushed, 1)) << "the child ended before reporting";
    ASSERT_TRUE(child.kill());
    ASSERT_EQ(flushed, 'y') << "the child's flush failed";

    LogCapture log;
    auto store = PrefStore::open(file);
    EXPECT_EQ(store->getInt("A", 0), 41);
    EXPECT_FALSE(store->hasKey("B"));
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// Kills land wherever the child happens to be, mostly inside a flush: whatever the instant, the store
// reopens in the state of one whole flush, never a mix, and never older than a flush that returned.
TEST(PrefDurability, AKillAtAnyInstantLeavesTheOldOrTheNewStateOfAFlush) {
    TempDir dir;
    const std::string file = dir.file("prefs.db");
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Child child([&](int fd) {
            auto store = PrefStore::open(file);
            // Resumes from the stored x, so the numbers keep rising across rounds: a store left at
            // 12 goes on with 13.
            for (int i = store->getInt("x", 0) + 1;; ++i) {
                store->setInt("x", i);
                store->setInt("y", i);
                store->setInt("minusX", -i);
                // Whether "odd" exists follows from i alone: 14 deletes it, 15 sets it again. A
                // flush can thus be checked for deletes as well as sets.
                if (i % 7 == 0)
                    store->deleteKey("odd");
                else
                    store->setInt("odd", i);
                if (!store->flush()) ::_exit(3);
                report(fd, &i, sizeof i);
            }
        });
        int acknowledged = 0;
        // Round 0 kills after 2 reports, round 5 after 27.
        for (int acks = 0; acks < 2 + round * 5; ++acks)
            ASSERT_TRUE(child.read(&acknowledged, sizeof acknowledged)) << "the child ended";
        ASSERT_TRUE(child.kill());

        LogCapture log;
        auto store = PrefStore::open(file);
        const int x = store->getInt("x", 0);
        // Not equality: the child keeps flushing after the last report read here, so the file may
        // be ahead of it.
        EXPECT_GE(x, acknowledged);
        EXPECT_EQ(store->getInt("y", 0), x);
        EXPECT_EQ(store->getInt("minusX", 0), -x);
        EXPECT_EQ(store->hasKey("odd"), x % 7 != 0);
        if (store->hasKey("odd")) {
            EXPECT_EQ(store->getInt("odd", 0), x);
        }
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        store->abandon();
    }
}

} // namespace
