// bench/game/GameBench.cpp — a whole scenario played headless (boot included, as the executable does
// it) against the game time it covers: how many times faster than real time the game runs.
// The scenario is $VILLAGE_BENCH_SCENARIO; without it the benchmark is skipped with that reason.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Runtime.hpp"
#include "app/scenario/ScenarioRunner.hpp"
#include "engine/core/World.hpp"

namespace {

using Clock = std::chrono::steady_clock;

std::string scratchStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "village-bench-game-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return ::mkdtemp(name.data()) ? name.data() : "";
}

void PlayScenarioHeadless(benchmark::State& state) {
    const char* scenario = std::getenv("VILLAGE_BENCH_SCENARIO");
    if (!scenario || !*scenario) {
        state.SkipWithError("no scenario: set VILLAGE_BENCH_SCENARIO");
        return;
    }
    const char* assetsEnv = std::getenv("VILLAGE_BENCH_ASSETS");
    double wallSeconds = 0, gameSeconds = 0;
    int status = 0;
    for (auto _ : state) {
        village::Runtime::Config config;
        config.assets = assetsEnv && *assetsEnv ? assetsEnv : VILLAGE_BENCH_ASSETS;
        config.prefsPath = scratchStore(); // a fresh store each time, as the executable gives a scenario
        config.headless = true;
        config.scenario = true;
        const auto start = Clock::now();
        village::Runtime runtime(config);
        // Game time is the real time each frame stands for (unscaled), summed over every run the
        // scenario makes (a restart starts a new world).
        double played = 0;
        runtime.onRunStart([&] {
            engine::World& world = runtime.world();
            world.addHook(engine::FramePhase::End,
                          [&world, &played] { played += world.unscaledDeltaTime(); });
        });
        if (!runtime.boot()) {
            state.SkipWithError("the runtime did not boot");
            return;
        }
        status = village::runScenarioFile(runtime, scenario) || status;
        runtime.shutdown();
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        wallSeconds += wall;
        gameSeconds += played;
        state.SetIterationTime(wall);
    }
    if (status != 0) state.SkipWithError("the scenario failed (see its output)");
    const double n = static_cast<double>(state.iterations());
    state.counters["wall_s"] = wallSeconds / n;
    state.counters["game_s"] = gameSeconds / n;
    state.counters["speedup"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
}
BENCHMARK(PlayScenarioHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
