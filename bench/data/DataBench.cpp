// bench/data/DataBench.cpp — loading "GamePlayVillage" in a fresh run (parse, build, created/enabled,
// navigation meshes) against parsing its JSON alone, 200 template instances built in one frame with the
// frame that finishes them, and the full runtime's empty frame with and without 10,000 static colliders.
// The assets are the source tree's (or $VILLAGE_BENCH_ASSETS); the store is a scratch directory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/Runtime.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/data/JsonValue.hpp"
#include "engine/data/SceneFiles.hpp"
#include "engine/data/SceneLoader.hpp"
#include "engine/physics/BoxCollider.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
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

// Every string of a parsed file that names a template file ("mission/coin" for
// templates/mission/coin.json): placed copies and template fields alike.
void templateNames(const engine::JsonValue& v, std::vector<std::string>& out) {
    if (v.isString() && engine::SceneFiles::isTemplateName(v.text)) out.push_back(v.text);
    for (const engine::JsonValue& item : v.items) templateNames(item, out);
}

// The JSON a load of the scene reads: the scene file and, transitively, every template file it names
// (each once, as the loader parses each once per run).
std::vector<std::string> sceneJsonFiles(const std::string& sceneFile) {
    std::vector<std::string> files{sceneFile};
    std::set<std::string> seen{sceneFile};
    for (size_t i = 0; i < files.size(); ++i) {
        engine::JsonValue json;
        std::string error;
        if (engine::JsonValue::read(files[i], json, error) != engine::JsonValue::ReadResult::Ok) continue;
        std::vector<std::string> names;
        templateNames(json, names);
        for (const std::string& name : names) {
            std::string path = assetsRoot() + "/templates/" + name + ".json";
            if (std::filesystem::is_regular_file(path) && seen.insert(path).second) files.push_back(path);
        }
    }
    return files;
}

// Each iteration starts a fresh run (untimed: a new world and loader, so nothing is cached and every
// navigation mesh is built again), then times the whole load. Beside it, parsing alone the JSON that
// load reads (the scene file and the template files it names); its size gives the parse rate.
void LoadGamePlayVillage(benchmark::State& state) {
    village::Runtime runtime(config());
    if (!runtime.boot()) {
        state.SkipWithError("the runtime did not boot");
        return;
    }
    const std::vector<std::string> files = sceneJsonFiles(assetsRoot() + "/scenes/gameplay_village.json");
    double bytes = 0;
    for (const std::string& f : files) bytes += static_cast<double>(std::filesystem::file_size(f));
    std::vector<double> loads, parses;
    bool ok = true;
    runtime.restart(); // one untimed load first: files in the page cache, the allocator warmed up
    runtime.loader().loadNow("GamePlayVillage");
    for (auto _ : state) {
        state.PauseTiming();
        runtime.restart();
        state.ResumeTiming();
        auto start = Clock::now();
        ok = runtime.loader().loadNow("GamePlayVillage") && ok;
        loads.push_back(secondsSince(start));
        state.SetIterationTime(loads.back());

        start = Clock::now();
        for (const std::string& f : files) {
            engine::JsonValue json;
            std::string error;
            ok = engine::JsonValue::read(f, json, error) == engine::JsonValue::ReadResult::Ok && ok;
            benchmark::DoNotOptimize(json);
        }
        parses.push_back(secondsSince(start));
    }
    if (!ok) state.SkipWithError("the scene did not load (see the error lines)");
    // Medians, the same statistic on both sides: a shared machine's stalls hit single iterations.
    const double load = median(loads), parse = median(parses);
    state.counters["load_ms"] = load * 1e3;
    state.counters["parse_ms"] = parse * 1e3;
    state.counters["ratio"] = parse > 0 ? load / parse : 0;
    state.counters["parse_MBps"] = parse > 0 ? bytes / parse / 1e6 : 0;
    state.counters["json_kB"] = bytes / 1e3;
    state.counters["json_files"] = static_cast<double>(files.size());
}
BENCHMARK(LoadGamePlayVillage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

// The parse rate on the largest scene file of the assets, where the cost of opening a file no longer
// hides the parser's own speed (for reference beside the play scene's figure).
void ParseLargestScene(benchmark::State& state) {
    std::string largest;
    uintmax_t size = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assetsRoot() + "/scenes"))
        if (entry.path().extension() == ".json" && entry.file_size() > size) {
            size = entry.file_size();
            largest = entry.path().string();
        }
    if (largest.empty()) {
        state.SkipWithError("no scene files");
        return;
    }
    bool ok = true;
    for (auto _ : state) {
        engine::JsonValue json;
        std::string error;
        ok = engine::JsonValue::read(largest, json, error) == engine::JsonValue::ReadResult::Ok && ok;
        benchmark::DoNotOptimize(json);
    }
    if (!ok) state.SkipWithError("the file did not parse");
    state.SetLabel(std::filesystem::path(largest).filename().string());
    state.counters["file_kB"] = static_cast<double>(size) / 1e3;
    state.counters["parse_MBps"] =
        benchmark::Counter(static_cast<double>(size) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ParseLargestScene)->Unit(benchmark::kMicrosecond);

// A small object tree (a collider on the root, three meshes under it) built 200 times in one frame, as
// a spawner would, timed with the frame that finishes them (their physics set-up and first-frame calls
// run there): the building plus that frame less a quiet frame of the same scene, timed in the same
// iteration. The copies are destroyed and freed, untimed, before the next iteration.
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
    double buildSeconds = 0, finishSeconds = 0, quietSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < 200; ++i) {
            const int row = i / 20; // a grid 20 wide, 3 units apart
            const int column = i % 20;
            made[static_cast<size_t>(i)] = engine::instantiate(
                pine, {static_cast<float>(column) * 3, 0, static_cast<float>(row) * 3}, engine::Quat{});
        }
        const double build = secondsSince(start);
        start = Clock::now();
        runtime.frame();
        const double finish = secondsSince(start);
        start = Clock::now();
        runtime.frame();
        const double quiet = secondsSince(start);
        buildSeconds += build;
        finishSeconds += finish;
        quietSeconds += quiet;
        state.SetIterationTime(std::max(0.0, build + finish - quiet));
        state.PauseTiming();
        for (engine::Object* o : made) world.destroy(o);
        runtime.frame();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms"] = (buildSeconds + finishSeconds - quietSeconds) / n * 1e3;
    state.counters["build_ms"] = buildSeconds / n * 1e3;
    state.counters["finishing_frame_ms"] = finishSeconds / n * 1e3;
    state.counters["quiet_frame_ms"] = quietSeconds / n * 1e3;
}
BENCHMARK(Instantiate200Templates)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The full runtime's frame (physics, audio, UI, services) with its scene unloaded, and the same with
// `count` static colliders (boxes on a grid, none touching, no body) added to it: what geometry that
// never moves costs every frame. One runtime to a process, so each iteration times a stretch of frames
// without them and a stretch with them, the colliders made and destroyed untimed between.
void StaticColliders(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    constexpr int kFrames = 50;
    village::Runtime runtime(config());
    if (!runtime.boot()) {
        state.SkipWithError("the runtime did not boot");
        return;
    }
    runtime.frame();
    engine::World& world = runtime.world();
    world.unloadScene();
    for (int i = 0; i < 3; ++i) runtime.frame();
    std::vector<engine::Object*> walls(static_cast<size_t>(count));
    double withSeconds = 0, emptySeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int f = 0; f < kFrames; ++f) runtime.frame();
        const double empty = secondsSince(start);
        state.PauseTiming();
        for (int i = 0; i < count; ++i) {
            engine::Object* o = world.createObject("Wall");
            o->transform().setPosition({static_cast<float>(i % 100) * 3, 0, static_cast<float>(i / 100) * 3});
            o->addComponent<engine::BoxCollider>();
            walls[static_cast<size_t>(i)] = o;
        }
        for (int f = 0; f < 3; ++f) runtime.frame(); // set up in physics, first-frame calls run
        state.ResumeTiming();
        start = Clock::now();
        for (int f = 0; f < kFrames; ++f) runtime.frame();
        const double with = secondsSince(start);
        state.PauseTiming();
        for (engine::Object* o : walls) world.destroy(o);
        for (int f = 0; f < 3; ++f) runtime.frame();
        state.ResumeTiming();
        emptySeconds += empty;
        withSeconds += with;
        state.SetIterationTime(with / kFrames);
    }
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    state.counters["frame_us"] = withSeconds / frames * 1e6;
    state.counters["empty_frame_us"] = emptySeconds / frames * 1e6;
    state.counters["added"] = emptySeconds > 0 ? withSeconds / emptySeconds - 1 : 0;
}
BENCHMARK(StaticColliders)
    ->Arg(0)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);

} // namespace

BENCHMARK_MAIN();
