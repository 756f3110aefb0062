// fuzz/FuzzScenario.cpp — fuzz entry: the scenario script parser, and its error's position.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/scenario/Scenario.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    village::ParseError error;
    auto scenario = village::parseScenario(text, "fuzz.txt", error);
    // A rejected script names a line of the input: a position past its end is a parser fault.
    if (!scenario) {
        long lines = 1;
        for (char c : text) lines += c == '\n';
        if (error.line < 1 || error.line > lines || error.column < 1 || error.message.empty()) std::abort();
    }
    return 0;
}
