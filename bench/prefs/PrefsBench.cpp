// bench/prefs/PrefsBench.cpp — a flush of three changed keys against write+fsync of the same bytes.
#include "engine/prefs/PrefStore.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The store must sit on a real disk for fsync to cost what it costs: $VILLAGE_BENCH_DIR, else $TMPDIR,
// else /tmp (a tmpfs there makes both sides nearly free and the ratio meaningless).
std::string scratchDirectory() {
    const char* base = std::getenv("VILLAGE_BENCH_DIR");
    if (!base || !*base) base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/village-bench-prefs-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return ::mkdtemp(name.data()) ? name.data() : "";
}

const char* const kKeys[] = {"Level", "levelUnlock0", "coins"};

// The same payload a flush carries: each key's bytes and its 32-bit value.
std::string payload(int value) {
    std::string bytes;
    for (const char* key : kKeys) {
        bytes += key;
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    return bytes;
}

using Clock = std::chrono::steady_clock;

// Each iteration changes the three keys and flushes (the timed part); beside it, outside the timing,
// the same bytes go to a plain file with pwrite + fsync. Interleaving the two lets disk noise hit both.
// Counters: flush_us and write_fsync_us are means per iteration; ratio = flush / write+fsync.
void BM_FlushThreeKeysVsWriteFsync(benchmark::State& state) {
    const std::string dir = scratchDirectory();
    if (dir.empty()) {
        state.SkipWithError("cannot create a scratch directory");
        return;
    }
    auto store = engine::PrefStore::open(dir + "/prefs.db");
    const int fd = ::open((dir + "/plain.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

    double flushSeconds = 0, plainSeconds = 0;
    int value = 0;
    bool ok = fd >= 0;
    for (auto _ : state) {
        ++value;
        const auto flushStart = Clock::now();
        for (const char* key : kKeys) store->setInt(key, value);
        ok = store->flush() && ok;
        const auto flushEnd = Clock::now();
        const double flushTime = std::chrono::duration<double>(flushEnd - flushStart).count();
        state.SetIterationTime(flushTime);
        flushSeconds += flushTime;

        const std::string bytes = payload(value);
        const auto plainStart = Clock::now();
        ok = ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) && ok;
        ok = ::fsync(fd) == 0 && ok;
        plainSeconds += std::chrono::duration<double>(Clock::now() - plainStart).count();
    }
    if (!ok) state.SkipWithError("a flush or a plain write failed");

    const double n = static_cast<double>(state.iterations());
    state.counters["flush_us"] = flushSeconds / n * 1e6;
    state.counters["write_fsync_us"] = plainSeconds / n * 1e6;
    state.counters["ratio"] = plainSeconds > 0 ? flushSeconds / plainSeconds : 0;

    store->close();
    store.reset();
    if (fd >= 0) ::close(fd);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_FlushThreeKeysVsWriteFsync)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
