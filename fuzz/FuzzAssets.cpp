// fuzz/FuzzAssets.cpp — registers the game's types and lays out the scene fuzzer's assets root.
#include "fuzz/FuzzAssets.hpp"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/AssetPaths.hpp"
#include "app/Runtime.hpp"
#include "engine/core/Log.hpp"

namespace village::fuzz {

namespace fs = std::filesystem;

namespace {

void linkChildren(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        std::error_code ec;
        fs::create_directory_symlink(entry.path(), to / entry.path().filename(), ec);
        if (ec) fs::create_symlink(entry.path(), to / entry.path().filename(), ec);
    }
}

std::string build() {
    const fs::path real = defaultAssetsDir();
    std::string root = makeTempDir("village-fuzz");
    // A headless runtime's boot is the one place every type gets registered; its store lives in the
    // scratch root and the runtime is kept for the whole process (the registry outlives parsed files).
    // Careful: it is never destroyed. A static owner would be torn down after the systems' own
    // registries (static destruction order), and its shutdown would then touch freed memory.
    static Runtime* runtime = nullptr;
    Runtime::Config config;
    config.assets = real.string();
    config.prefsPath = root + "/store";
    config.headless = true;
    config.scenario = true;
    runtime = new Runtime(config);
    runtime->boot();
    for (const auto& entry : fs::directory_iterator(real)) {
        const auto name = entry.path().filename();
        if (name == "templates" || name == "scenes") continue;
        fs::create_directory_symlink(entry.path(), fs::path(root) / name);
    }
    linkChildren(real / "templates", fs::path(root) / "templates");
    linkChildren(real / "scenes", fs::path(root) / "scenes");
    fs::create_directories(fs::path(root) / "templates" / "fuzz");
    // Millions of rejected inputs would each write error lines: keep the output to what crashes.
    if (!std::getenv("VILLAGE_FUZZ_VERBOSE")) engine::Log::setStderr(false);
    return root;
}

} // namespace

const std::string& prepareAssets() {
    static const std::string root = build();
    return root;
}

} // namespace village::fuzz
