// bench/data/DataBench.cpp — loading "GamePlayVillage" in a fresh run (parse, build, created/enabled,
// navigation meshes) against parsing its JSON alone, and 200 template instances built in one frame.
// The assets are the source tree's (or $VILLAGE_BENCH_ASSETS); the store is a scratch directory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Runtime.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/data/JsonValue.hpp"
#include "engine/data/SceneLoader.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string assetsRoot() {
    const char* env = std::getenv("VILLAGE_BENCH_ASSETS");
    return env && *env ? env : VILLAGE_BENCH_ASSETS;
}

std::string scratchStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "village-bench-data-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return ::mkdtemp(name.data()) ? name.data() : "";
}

village::Runtime::Config config() {
    village::Runtime::Config c;
    c.assets = assetsRoot();
    c.prefsPath = scratchStore();
    c.headless = true;
    c.scenario = true;
    return c;
}

// Each iteration starts a fresh run (untimed: a new world and loader, so nothing is cached and every
// navigation mesh is built again), then times the whole load. The parse of the scene file alone is
// timed beside it; its size gives the parse rate.
void LoadGamePlayVillage(benchmark::State& state) {
    village::Runtime runtime(config());
    if (!runtime.boot()) {
        state.SkipWithError("the runtime did not boot");
        return;
    }
    const std::string file = assetsRoot() + "/scenes/gameplay_village.json";
    const double bytes = static_cast<double>(std::filesystem::file_size(file));
    double loadSeconds = 0, parseSeconds = 0;
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        runtime.restart();
        state.ResumeTiming();
        auto start = Clock::now();
        ok = runtime.loader().loadNow("GamePlayVillage") && ok;
        const double load = secondsSince(start);
        loadSeconds += load;
        state.SetIterationTime(load);

        engine::JsonValue json;
        std::string error;
        start = Clock::now();
        ok = engine::JsonValue::read(file, json, error) == engine::JsonValue::ReadResult::Ok && ok;
        parseSeconds += secondsSince(start);
        benchmark::DoNotOptimize(json);
    }
    if (!ok) state.SkipWithError("the scene did not load (see the error lines)");
    const double n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = loadSeconds / n * 1e3;
    state.counters["parse_ms"] = parseSeconds / n * 1e3;
    state.counters["ratio"] = parseSeconds > 0 ? loadSeconds / parseSeconds : 0;
    state.counters["parse_MBps"] = parseSeconds > 0 ? bytes * n / parseSeconds / 1e6 : 0;
    state.counters["file_kB"] = bytes / 1e3;
}
BENCHMARK(LoadGamePlayVillage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A small object tree (a collider on the root, three meshes under it) built 200 times in one frame, as
// a spawner would. The copies are destroyed and freed, untimed, before the next iteration.
void Instantiate200Templates(benchmark::State& state) {
    village::Runtime runtime(config());
    if (!runtime.boot()) {
        state.SkipWithError("the runtime did not boot");
        return;
    }
    runtime.frame(); // the first scene
    engine::TemplateRef pine = runtime.loader().loadTemplate("village/pine");
    if (pine.empty()) {
        state.SkipWithError("no template village/pine");
        return;
    }
    engine::World& world = runtime.world();
    std::vector<engine::Object*> made(200);
    double seconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < 200; ++i)
            made[static_cast<size_t>(i)] = engine::instantiate(
                pine, {static_cast<float>(i % 20) * 3, 0, static_cast<float>(i / 20) * 3}, engine::Quat{});
        const double t = secondsSince(start);
        seconds += t;
        state.SetIterationTime(t);
        state.PauseTiming();
        for (engine::Object* o : made) world.destroy(o);
        runtime.frame();
        state.ResumeTiming();
    }
    state.counters["ms"] = seconds / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(Instantiate200Templates)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
