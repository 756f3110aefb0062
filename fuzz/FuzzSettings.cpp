// fuzz/FuzzSettings.cpp — fuzz entry: the settings file reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.hpp"
#include "engine/services/Settings.hpp"

// Feeds each fuzz input as text to the settings parser and drops the result, so only a crash or
// sanitizer report counts. Initialization silences stderr logging unless VILLAGE_FUZZ_VERBOSE is
// set.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::getenv("VILLAGE_FUZZ_VERBOSE")) engine::Log::setStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Settings::parse(std::string_view(reinterpret_cast<const char*>(data), size),
                            "fuzz/settings.json");
    return 0;
}
