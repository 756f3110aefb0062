// app/Options.hpp — the village command line.
#pragma once
#include <optional>
#include <string>

namespace village {

struct Options {
    bool headless = false;
    bool fullscreen = false;
    long frames = -1;            // headless: how many frames to run (-1: until quit, or the scenario ends)
    std::string scenario;        // --scenario FILE
    std::string assets;          // --assets DIR (default: the game's own assets/)
    std::string prefs;           // --prefs PATH (a file, or a directory holding the store)
    unsigned long long seed = 1; // --seed N
    bool seedGiven = false;
    double step = 1.0 / 60.0; // --step SECONDS: the fixed frame step of headless runs
    std::string log;          // --log FILE, or "-" for standard error
    bool verbose = false;     // --verbose: every diagnostic line on standard error too
    std::string screenshot;   // --screenshot FILE
    std::string shots;        // --shots DIR: where a scenario's relative screenshot names go
    int windowWidth = 1280;   // --window WxH: the window's size in pixels (headless: the screen's)
    int windowHeight = 720;
    bool windowGiven = false;
    std::string frameStats;     // --frame-stats FILE: frame pacing of a window run, written at its end
    double screenshotAfter = 0; // --after SECONDS
    bool help = false;
    bool version = false; // --version
    bool check = false;   // --check: read every asset file, report every error, exit
    bool monkey = false;  // --monkey SEED: the seeded monkey plays (headless only)
    unsigned long long monkeySeed = 0;
    std::string record;  // --record FILE: the run written as a scenario that replays it
    std::string quality; // --quality NAME: a quality tier's name or "auto"; empty: the settings' choice
};

// Parses argv; on an error returns nullopt with the message in `error` (the caller prints the usage).
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
const char* usageText();
const char* helpText();    // the usage and a line for each option
const char* versionText(); // "village 0.9.0"

} // namespace village
