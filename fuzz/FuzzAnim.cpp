// fuzz/FuzzAnim.cpp — fuzz entry: the animation file reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimLibrary.hpp"
#include "engine/core/Log.hpp"

// Feeds the raw fuzz input as text to AnimLibrary::parseText and ignores the errors it collects,
// so rejected input is no failure. Log output to stderr is off unless VILLAGE_FUZZ_VERBOSE is set.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::getenv("VILLAGE_FUZZ_VERBOSE")) engine::Log::setStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> errors;
    engine::AnimLibrary::parseText(std::string_view(reinterpret_cast<const char*>(data), size),
                                   "fuzz/anim.json", "fuzz", errors);
    return 0;
}
