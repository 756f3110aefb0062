// tests/game/content/ContentRun.hpp — what the content tests share: a fresh store in a scratch folder of
// its own, and the runtime configured over the game's own assets as a scenario starts it.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/Runtime.hpp"

namespace content_test {

// A folder under /tmp for one test's store, removed with everything in it when the test ends (after
// the runtime that used it, which the test declares later and so destroys first).
struct ScratchStore {
    explicit ScratchStore(const std::string& name) {
        std::string pattern = "/tmp/" + name + "-XXXXXX";
        dir = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchStore() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    std::string dir;
};

// The game's assets on that store, with the services as a scenario expects them.
inline village::Runtime::Config contentConfig(const ScratchStore& store) {
    village::Runtime::Config config;
    config.assets = VILLAGE_SOURCE_ASSETS;
    config.prefsPath = store.dir;
    config.scenario = true;
    return config;
}

} // namespace content_test
