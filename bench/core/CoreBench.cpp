// bench/core/CoreBench.cpp — the world's frame against bare loops doing the same calls: every-frame
// dispatch of 10,000 live components, 10,000 waiting sequences none of which is due, 10,000 due
// sequences resumed in one frame, and sequences with varied waits beside a binary heap of coroutines.
// Each benchmark times both sides in the same process, interleaved, and reports them as counters
// (engine_us, baseline_us, ratio) so that machine noise hits both.
#include <benchmark/benchmark.h>

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <queue>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCount = 10000;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void report(benchmark::State& state, double engineSeconds, double baselineSeconds) {
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engineSeconds / n * 1e6;
    state.counters["baseline_us"] = baselineSeconds / n * 1e6;
    state.counters["ratio"] = baselineSeconds > 0 ? engineSeconds / baselineSeconds : 0;
}

// The per-frame work of the four component types: a little game-like state change each, kept out of
// line so that neither side can fold 10,000 calls into one.
struct Motion {
    float x = 0, v = 1, t = 0;
    int ticks = 0;
};
[[gnu::noinline]] void stepSpin(Motion& m) {
    m.x += 0.5f * m.v;
}
[[gnu::noinline]] void stepBob(Motion& m) {
    m.t += 1.0f / 60;
    m.x = m.t > 1 ? 0 : m.x + m.v * 0.01f;
}
[[gnu::noinline]] void stepCount(Motion& m) {
    m.ticks = m.ticks < 600 ? m.ticks + 1 : 0;
}
[[gnu::noinline]] void stepDrift(Motion& m) {
    m.v = m.v * 0.99f + 0.01f;
}

// A common base only so the bare loop can make the very same virtual call the world makes.
class Ticker : public engine::Component {
public:
    void tick() { onUpdate(); }
    Motion motion;
};
class Spin : public Ticker {
    void onUpdate() override { stepSpin(motion); }
};
class Bob : public Ticker {
    void onUpdate() override { stepBob(motion); }
};
class Count : public Ticker {
    void onUpdate() override { stepCount(motion); }
};
class Drift : public Ticker {
    void onUpdate() override { stepDrift(motion); }
};

// 10,000 live components of 4 types, one per object, in the frame's list; beside them a bare loop of
// the same virtual call over the same objects in the same order.
void Dispatch10kComponents(benchmark::State& state) {
    engine::World world;
    std::vector<Ticker*> tickers;
    tickers.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        engine::Object* o = world.createObject("Thing");
        switch (i % 4) {
        case 0:
            tickers.push_back(o->addComponent<Spin>());
            break;
        case 1:
            tickers.push_back(o->addComponent<Bob>());
            break;
        case 2:
            tickers.push_back(o->addComponent<Count>());
            break;
        default:
            tickers.push_back(o->addComponent<Drift>());
            break;
        }
    }
    for (int i = 0; i < 3; ++i) world.frame(); // first-frame calls done, lists settled
    double engineSeconds = 0, baselineSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        world.frame();
        engineSeconds += secondsSince(start);
        start = Clock::now();
        for (Ticker* t : tickers) t->tick();
        baselineSeconds += secondsSince(start);
    }
    benchmark::DoNotOptimize(tickers.front()->motion.x);
    report(state, engineSeconds, baselineSeconds);
}
BENCHMARK(Dispatch10kComponents)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Sequences that wait a long time: the frame must look only at the front of the queue. Their owners
// have no every-frame work, so they cost nothing in the update lists either.
class Waiter : public engine::Component {
public:
    void begin(double seconds) { start(waitLong(seconds), "waitLong"); }
    Motion motion;

private:
    engine::Sequence waitLong(double seconds) {
        for (;;) {
            co_await wait(seconds);
            stepCount(motion);
        }
    }
};

void IdleFrame(benchmark::State& state) {
    const bool waiting = state.range(0) != 0;
    engine::World world;
    if (waiting)
        for (int i = 0; i < kCount; ++i)
            world.createObject("Waiter")->addComponent<Waiter>()->begin(1e6 + i * 0.25);
    engine::World empty; // the baseline: the same frame with nothing in it
    for (int i = 0; i < 3; ++i) {
        world.frame();
        empty.frame();
    }
    double engineSeconds = 0, baselineSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        world.frame();
        engineSeconds += secondsSince(start);
        start = Clock::now();
        empty.frame();
        baselineSeconds += secondsSince(start);
    }
    report(state, engineSeconds, baselineSeconds);
}
// Arg 1: 10,000 waiting; arg 0: none (a calibration of the method: its ratio should be about 1).
BENCHMARK(IdleFrame)->Arg(1)->Arg(0)->Unit(benchmark::kNanosecond)->MinTime(1.0);

// Sequences that fall due every frame (each waits one fixed step, then does its step of work): the
// frame resumes all 10,000. Beside it, 10,000 direct calls of the same step over the same objects.
class Stepper : public engine::Component {
public:
    void begin() { start(everyStep(), "everyStep"); }
    Motion motion;

private:
    engine::Sequence everyStep() {
        for (;;) {
            co_await wait(1.0 / 60.0);
            stepCount(motion);
        }
    }
};

void Resume10kDueSequences(benchmark::State& state) {
    engine::World world;
    std::vector<Stepper*> steppers;
    steppers.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        steppers.push_back(world.createObject("Stepper")->addComponent<Stepper>());
        steppers.back()->begin();
    }
    engine::World empty; // the frame's fixed part, subtracted so that only the resumes are compared
    for (int i = 0; i < 3; ++i) {
        world.frame();
        empty.frame();
    }
    double engineSeconds = 0, baselineSeconds = 0, frameSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        world.frame();
        engineSeconds += secondsSince(start);
        start = Clock::now();
        empty.frame();
        frameSeconds += secondsSince(start);
        start = Clock::now();
        for (Stepper* s : steppers) stepCount(s->motion);
        baselineSeconds += secondsSince(start);
    }
    // Proof that a frame really resumes them: one more frame takes every sequence one step on.
    const int before = steppers.back()->motion.ticks;
    world.frame();
    const int after = steppers.back()->motion.ticks;
    if (after != before + 1 && after != 0) state.SkipWithError("a due sequence was not resumed");
    report(state, engineSeconds - frameSeconds, baselineSeconds);
    state.counters["frame_us"] = engineSeconds / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(Resume10kDueSequences)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// A small random stream for the varied waits, the same on both sides of a comparison.
struct WaitStream {
    uint64_t state = 0x9e3779b97f4a7c15ull;
    long draws = 0; // one per wait begun, so one per resume after the first waits
    double next() { // uniform in [1/60 s, 0.25 s]
        ++draws;
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return 1.0 / 60.0 + static_cast<double>(state >> 11) * 0x1.0p-53 * (0.25 - 1.0 / 60.0);
    }
};

// Sequences that wait a random time each (between one fixed step and a quarter second), the case in
// which due times arrive in no order.
class VariedStepper : public engine::Component {
public:
    void begin(WaitStream* waits) {
        waits_ = waits;
        start(run(), "varied");
    }
    Motion motion;

private:
    engine::Sequence run() {
        for (;;) {
            co_await wait(waits_->next());
            stepCount(motion);
        }
    }
    WaitStream* waits_ = nullptr;
};

// The plain answer the queue is measured against: a binary heap (std::priority_queue) of coroutine
// handles keyed on (due time, start order), drained each frame up to the frame's time.
class HeapScheduler {
public:
    struct Item {
        double due;
        uint64_t order;
        std::coroutine_handle<> handle;
    };
    struct Later {
        bool operator()(const Item& a, const Item& b) const {
            return a.due > b.due || (a.due == b.due && a.order > b.order);
        }
    };
    struct Task {
        struct promise_type {
            Task get_return_object() { return {}; }
            std::suspend_never initial_suspend() noexcept { return {}; }
            std::suspend_never final_suspend() noexcept { return {}; }
            void return_void() {}
            void unhandled_exception() { std::terminate(); }
        };
    };
    struct Wait {
        HeapScheduler& scheduler;
        double seconds;
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<> h) {
            scheduler.heap_.push({scheduler.now_ + seconds, scheduler.order_++, h});
        }
        void await_resume() const {}
    };
    Wait wait(double seconds) { return {*this, seconds}; }
    void frame(double step) {
        now_ += step;
        while (!heap_.empty() && heap_.top().due <= now_) {
            const std::coroutine_handle<> h = heap_.top().handle;
            heap_.pop();
            h.resume();
        }
    }
    ~HeapScheduler() {
        while (!heap_.empty()) {
            heap_.top().handle.destroy();
            heap_.pop();
        }
    }

private:
    std::priority_queue<Item, std::vector<Item>, Later> heap_;
    double now_ = 0;
    uint64_t order_ = 0;
};

HeapScheduler::Task heapStepper(HeapScheduler& scheduler, WaitStream& waits, Motion& motion) {
    for (;;) {
        co_await scheduler.wait(waits.next());
        stepCount(motion);
    }
}

// n sequences with random waits in the world, beside the same n on the heap; the frame's fixed part
// (an empty world's frame) is subtracted from the world's side. Reported per resume.
void ResumeVariedWaits(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    engine::World world;
    WaitStream worldWaits, heapWaits;
    std::vector<VariedStepper*> steppers;
    steppers.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        steppers.push_back(world.createObject("Stepper")->addComponent<VariedStepper>());
        steppers.back()->begin(&worldWaits);
    }
    HeapScheduler heap;
    std::vector<Motion> heapMotion(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) heapStepper(heap, heapWaits, heapMotion[static_cast<size_t>(i)]);
    engine::World empty;
    // Past the start-up (every first wait set in one frame) into the steady mix of due times.
    for (int i = 0; i < 60; ++i) {
        world.frame();
        heap.frame(1.0 / 60.0);
        empty.frame();
    }
    const long worldBefore = worldWaits.draws, heapBefore = heapWaits.draws;
    double engineSeconds = 0, baselineSeconds = 0, frameSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        world.frame();
        engineSeconds += secondsSince(start);
        start = Clock::now();
        empty.frame();
        frameSeconds += secondsSince(start);
        start = Clock::now();
        heap.frame(1.0 / 60.0);
        baselineSeconds += secondsSince(start);
    }
    const auto worldResumes = static_cast<double>(worldWaits.draws - worldBefore);
    const auto heapResumes = static_cast<double>(heapWaits.draws - heapBefore);
    if (worldResumes == 0 || heapResumes == 0) state.SkipWithError("no sequence was resumed");
    report(state, engineSeconds - frameSeconds, baselineSeconds);
    state.counters["engine_ns_per_resume"] = (engineSeconds - frameSeconds) / worldResumes * 1e9;
    state.counters["heap_ns_per_resume"] = baselineSeconds / heapResumes * 1e9;
    // Per resume, so that a small difference in how many fell due does not tilt the ratio.
    state.counters["ratio"] = state.counters["engine_ns_per_resume"] / state.counters["heap_ns_per_resume"];
}
BENCHMARK(ResumeVariedWaits)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
