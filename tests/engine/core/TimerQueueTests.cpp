// tests/engine/core/TimerQueueTests.cpp — the timer queue on its own: firing order, entries handed
// back by a batch, and a batch read in place while pushes grow the ring under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

#include "engine/core/TimerQueue.hpp"

namespace {

using engine::ResumeEntry;
using engine::TimerKey;
using engine::TimerQueue;

constexpr TimerKey kEverything{std::numeric_limits<double>::infinity(), UINT64_MAX};

// A queue that hands out tickets as the world does: rising with every push, never reused.
struct Fixture {
    TimerQueue<ResumeEntry> queue;
    uint64_t ticket = 0;
    uint32_t nextId = 0;

    ResumeEntry make(double due) { return {due, ++ticket, nextId++, 0}; }
    ResumeEntry push(double due) {
        const ResumeEntry e = make(due);
        queue.push(e);
        return e;
    }
    // Drains up to `bound`, handing nothing back; the ids in the order they fired.
    std::vector<uint32_t> drain(TimerKey bound) {
        std::vector<uint32_t> fired;
        queue.drain(bound, [&](const ResumeEntry& e, ResumeEntry&) {
            fired.push_back(e.id);
            return false;
        });
        return fired;
    }
};

std::vector<uint32_t> idsInOrder(std::vector<ResumeEntry> entries) {
    std::sort(entries.begin(), entries.end(), [](const ResumeEntry& a, const ResumeEntry& b) {
        return a.due < b.due || (a.due == b.due && a.ticket < b.ticket);
    });
    std::vector<uint32_t> ids;
    for (const ResumeEntry& e : entries) ids.push_back(e.id);
    return ids;
}

struct OrderCase {
    const char* name;
    std::vector<double> dues; // in push order
};
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<double> falling(int n) {
    std::vector<double> d;
    for (int i = n; i > 0; --i) d.push_back(i);
    return d;
}
std::vector<double> fewDelaysFromRisingTimes(int n) {
    // Three fixed delays counted from a time that grows: three rising runs, interleaved.
    std::vector<double> d;
    const double delays[] = {0.5, 2.0, 0.25};
    for (int i = 0; i < n; ++i) d.push_back(i * 0.1 + delays[i % 3]);
    return d;
}
// n waits drawn evenly from [lo, hi]; with `grain`, rounded to multiples of it.
std::vector<double> randomWaits(int n, double lo, double hi, double grain = 0) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> wait(lo, hi);
    std::vector<double> w;
    for (int i = 0; i < n; ++i) {
        const double x = wait(random);
        w.push_back(grain > 0 ? std::max(grain, std::round(x / grain) * grain) : x);
    }
    return w;
}
std::vector<double> scattered(int n) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> due(0, 40); // repeats, so ties in due are common
    std::vector<double> d;
    for (int i = 0; i < n; ++i) d.push_back(due(random) * 0.5);
    return d;
}

class TimerQueueOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(TimerQueueOrder, EntriesFireInDueOrderTiesInTicketOrderWhateverThePushOrder) {
    Fixture f;
    std::vector<ResumeEntry> pushed;
    for (double due : GetParam().dues) pushed.push_back(f.push(due));
    EXPECT_EQ(f.drain(kEverything), idsInOrder(pushed));
    EXPECT_TRUE(f.queue.empty());
}

TEST_P(TimerQueueOrder, ADrainStopsAtItsBoundAndTheRestFireInOrderLater) {
    Fixture f;
    std::vector<ResumeEntry> pushed;
    for (double due : GetParam().dues) pushed.push_back(f.push(due));
    const std::vector<uint32_t> all = idsInOrder(pushed);
    const ResumeEntry& middle = pushed[pushed.size() / 2];
    const TimerKey bound{middle.due, middle.ticket}; // an entry at the bound fires
    std::vector<uint32_t> fired = f.drain(bound);
    const auto upTo = std::find(all.begin(), all.end(), middle.id) + 1;
    EXPECT_EQ(fired, std::vector<uint32_t>(all.begin(), upTo));
    ASSERT_FALSE(f.queue.empty());
    EXPECT_EQ(f.queue.top().id, *upTo);
    fired = f.drain(kEverything);
    EXPECT_EQ(fired, std::vector<uint32_t>(upTo, all.end()));
}

INSTANTIATE_TEST_SUITE_P(
    PushOrders, TimerQueueOrder,
    ::testing::Values(OrderCase{"rising", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                      OrderCase{"equal dues", {3, 3, 3, 3, 3, 3}},
                      // More falling entries than there are runs: the rest go to the heap.
                      OrderCase{"falling", falling(40)},
                      OrderCase{"few delays from rising times", fewDelaysFromRisingTimes(300)},
                      OrderCase{"scattered with ties", scattered(500)}),
    [](const ::testing::TestParamInfo<OrderCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(TimerQueue, PopTakesTheLeastEntryFromTheRunsAndTheHeapAlike) {
    Fixture f;
    std::vector<ResumeEntry> pushed;
    for (double due : scattered(200)) pushed.push_back(f.push(due));
    std::vector<uint32_t> popped;
    while (!f.queue.empty()) {
        popped.push_back(f.queue.top().id);
        f.queue.pop();
    }
    EXPECT_EQ(popped, idsInOrder(pushed));
}

// Every entry that fires is handed back `wait(entry)` later with a new ticket, as a sequence that waits
// again is; a plain sorted list fired the same way is the reference. Each drain's bound is a frame's
// time and every wait is positive, so nothing handed back falls due in its own drain.
struct HandBackCase {
    const char* name;
    std::vector<double> waits; // entry i waits waits[i % size] each time
    int entries;
    double spread; // entry i first falls due at i * spread plus its wait
    double step;   // the time between drains
};
void PrintTo(const HandBackCase& c, std::ostream* os) {
    *os << c.name;
}

class TimerQueueHandBack : public ::testing::TestWithParam<HandBackCase> {};

TEST_P(TimerQueueHandBack, HandedBackEntriesWaitForALaterDrainAndFireInOrderWithTheRest) {
    const HandBackCase& c = GetParam();
    Fixture f;
    std::vector<ResumeEntry> model; // what the queue should hold
    const auto waitOf = [&](uint32_t id) { return c.waits[id % c.waits.size()]; };
    for (int i = 0; i < c.entries; ++i) model.push_back(f.push(f.nextId * c.spread + waitOf(f.nextId)));
    double now = 0;
    for (int frame = 0; frame < 60; ++frame) {
        now += c.step;
        const TimerKey bound{now, UINT64_MAX};
        // The model: fire the due ones in order, each handing back its next wait.
        std::sort(model.begin(), model.end(), [](const ResumeEntry& a, const ResumeEntry& b) {
            return a.due < b.due || (a.due == b.due && a.ticket < b.ticket);
        });
        std::vector<uint32_t> expected;
        std::vector<ResumeEntry> kept;
        for (const ResumeEntry& e : model)
            if (e.due <= now)
                expected.push_back(e.id);
            else
                kept.push_back(e);
        // The queue, handing back the same waits with tickets in the order they fired.
        std::vector<uint32_t> fired;
        f.queue.drain(bound, [&](const ResumeEntry& e, ResumeEntry& next) {
            fired.push_back(e.id);
            next = {now + waitOf(e.id), ++f.ticket, e.id, e.generation};
            kept.push_back(next);
            return true;
        });
        ASSERT_EQ(fired, expected) << "frame " << frame;
        model = kept;
    }
    std::vector<uint32_t> rest = f.drain(kEverything);
    EXPECT_EQ(rest, idsInOrder(model));
}

INSTANTIATE_TEST_SUITE_P(
    Waits, TimerQueueHandBack,
    ::testing::Values(
        // The steady state: a whole run falls due and waits again alike.
        HandBackCase{"one wait every frame", {1.0 / 60}, 500, 0, 1.0 / 60},
        // Part of a run falls due each time; the rest stays queued behind the handed-back ones.
        HandBackCase{"one wait longer than a frame", {0.1}, 500, 0.001, 1.0 / 60},
        // Handed back out of order: they go in one by one.
        HandBackCase{"waits that differ", {0.05, 1.0 / 60, 0.3, 0.034}, 400, 0.001, 1.0 / 60},
        // Several runs, the batch ending at another run's front.
        HandBackCase{"waits of a few lengths", {0.02, 0.5, 0.07}, 600, 0.002, 0.04},
        // Each drain's handed-back entries sorted into a run of their own, a dozen runs due together.
        HandBackCase{"random waits up to a quarter second", randomWaits(997, 1.0 / 60, 0.25), 3000, 0.0001,
                     1.0 / 60},
        // Due times that tie across runs (exact multiples of the step): ticket order decides.
        HandBackCase{"random waits tied across runs", randomWaits(211, 0.25, 3.0, 0.25), 800, 0, 0.25},
        // Longer waits than there are runs to hold a frame each: the rest go to the heap.
        HandBackCase{"random waits beyond the runs", randomWaits(503, 1.0 / 60, 2.0), 2000, 0.0005,
                     1.0 / 60}),
    [](const ::testing::TestParamInfo<HandBackCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// A batch is read where it lies in its ring; pushes made while it fires join the same run and can
// outgrow its buffer. The ring then keeps the old one until the batch is done: every entry of the
// batch still fires once, as it was, and what was pushed fires after it, in order. (AddressSanitizer
// reports a read of a freed buffer here.)
TEST(TimerQueue, ABatchReadInPlaceSurvivesTheRingGrowingUnderIt) {
    Fixture f;
    // Move the ring's head off the start, so the batch wraps round the end of the buffer.
    for (int i = 1; i <= 40; ++i) f.push(i);
    ASSERT_EQ(f.drain({20, UINT64_MAX}).size(), 20u);
    std::vector<ResumeEntry> batch;
    for (int i = 21; i <= 40; ++i)
        batch.push_back({static_cast<double>(i), 0, static_cast<uint32_t>(i - 1), 0});
    for (int i = 41; i <= 80; ++i) batch.push_back(f.push(i));
    std::vector<ResumeEntry> fired;
    std::vector<ResumeEntry> pushedDuringBatch;
    f.queue.drain({80, UINT64_MAX}, [&](const ResumeEntry& e, ResumeEntry&) {
        fired.push_back(e);
        // Four pushes for each entry fired: the ring of 64 grows twice while the batch is read.
        for (int k = 0; k < 4; ++k) pushedDuringBatch.push_back(f.push(1000 + f.ticket));
        return false;
    });
    ASSERT_EQ(fired.size(), batch.size());
    for (size_t i = 0; i < batch.size(); ++i) {
        EXPECT_EQ(fired[i].id, batch[i].id) << "entry " << i;
        EXPECT_EQ(fired[i].due, batch[i].due) << "entry " << i;
    }
    EXPECT_EQ(f.drain(kEverything), idsInOrder(pushedDuringBatch));
}

} // namespace
