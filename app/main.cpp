// app/main.cpp — the village executable: command line, then a scenario, the headless loop or the window.
#include <cstdio>
#include <string>

#include "app/AssetPaths.hpp"
#include "app/Options.hpp"
#include "app/Runtime.hpp"
#include "app/ScenarioRunner.hpp"
#include "engine/core/Log.hpp"

int main(int argc, char** argv) {
    using namespace village;
    std::string error;
    auto options = parseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "village: %s\n%s", error.c_str(), usageText());
        return 2;
    }
    if (options->help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (!options->log.empty() && !engine::Log::openFile(options->log)) return 2;
    if (!options->headless) {
        std::fprintf(stderr, "village: the windowed game is not built yet; use --headless\n");
        return 2;
    }

    Runtime::Config config;
    config.assets = options->assets.empty() ? defaultAssetsDir() : options->assets;
    config.headless = options->headless;
    config.seed = options->seed;
    config.step = options->step;
    config.prefsPath = options->prefs;
    // A scenario without --prefs starts from an empty store in a fresh place, removed afterwards.
    std::string tempStore;
    if (!options->scenario.empty() && options->prefs.empty()) {
        tempStore = makeTempDir("village-scenario");
        if (tempStore.empty()) {
            std::fprintf(stderr, "village: cannot create a temporary directory for the store\n");
            return 2;
        }
        config.prefsPath = tempStore;
    }

    int status = 0;
    {
        Runtime runtime(config);
        if (!runtime.boot()) {
            status = 2;
        } else if (!options->scenario.empty()) {
            status = runScenarioFile(runtime, options->scenario);
        } else {
            for (long f = 0; options->frames < 0 || f < options->frames; ++f) runtime.frame();
        }
        runtime.shutdown();
    }
    removeTree(tempStore);
    engine::Log::closeFile();
    return status;
}
