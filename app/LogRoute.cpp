// app/LogRoute.cpp — the log's destination for each kind of run.
#include "app/LogRoute.hpp"

#include <filesystem>

#include "engine/core/Log.hpp"
#include "engine/prefs/PrefStore.hpp"

namespace village {

bool writesPlayerLog(const Options& options) {
    return !options.headless && options.scenario.empty() && !options.monkey && options.log.empty();
}

bool routeLog(const Options& options, const std::string& dataDirectory) {
    using Console = engine::Log::Console;
    const Console quiet = options.verbose ? Console::all : Console::errors;
    if (options.log == "-") {
        engine::Log::setConsole(Console::all);
        return true;
    }
    if (!options.log.empty()) {
        engine::Log::setConsole(quiet);
        return engine::Log::openFile(options.log);
    }
    if (!writesPlayerLog(options)) {
        engine::Log::setConsole(Console::all);
        return true;
    }
    // Beside the store, as the analytics lines are: a store elsewhere keeps its log with it.
    const std::string store =
        engine::PrefStore::resolve(options.prefs.empty() ? dataDirectory : options.prefs);
    std::filesystem::path directory = std::filesystem::path(store).parent_path();
    if (directory.empty()) directory = ".";
    engine::Log::setConsole(quiet);
    engine::Log::openBoundedFile((directory / "village.log").string(), kPlayerLogLimit);
    return true;
}

} // namespace village
