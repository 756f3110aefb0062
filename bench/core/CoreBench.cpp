// bench/core/CoreBench.cpp — the world's frame against bare loops doing the same calls: every-frame
// dispatch of 10,000 live components, 10,000 waiting sequences none of which is due, and 10,000 due
// sequences resumed in one frame. Each benchmark times both sides in the same process, interleaved,
// and reports them as counters (engine_us, baseline_us, ratio) so that machine noise hits both.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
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

} // namespace

BENCHMARK_MAIN();
