// app/Options.cpp — strict parsing: an unknown option or a bad value is an error, never ignored.
#include "app/Options.hpp"

#include "engine/render/QualityTier.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#ifndef VILLAGE_VERSION
// Must expand to a string literal, quotes included, because versionText() joins it to its
// neighbours by placing them side by side.
#define VILLAGE_VERSION "unknown"
#endif

namespace village {

// The text is a literal, so the pointer stays valid for the whole process. helpText() starts with
// this same text, so a change to the synopsis shows in both.
const char* usageText() {
    return "usage: village [--headless] [--frames N] [--scenario FILE] [--assets DIR] [--prefs PATH]\n"
           "               [--seed N] [--step SECONDS] [--log FILE|-] [--verbose] [--fullscreen]\n"
           "               [--screenshot FILE [--after SECONDS]] [--shots DIR] [--window WxH]\n"
           "               [--frame-stats FILE] [--monkey SEED] [--record FILE] [--quality NAME]\n"
           "               [--check] [--help] [--version]\n";
}

const char* helpText() {
    // Static because the caller gets a pointer into this string: a plain local would be destroyed
    // on return and leave that pointer dangling. It is built once, on the first call.
    static const std::string text =
        std::string(usageText()) +
        "\n"
        "Village Rush: chases and combat in a village, by bike, tractor and on foot.\n"
        "\n"
        "  --headless          no window, a fixed time step and silent audio\n"
        "  --frames N          headless: stop after N frames\n"
        "  --scenario FILE     play a scenario script and exit with its result (0 held, 1 failed,\n"
        "                      2 unreadable, 3 store in use)\n"
        "  --assets DIR        another assets folder (default: the game's own)\n"
        "  --prefs PATH        the preference store file or its folder (a scenario's default: a fresh\n"
        "                      temporary store)\n"
        "  --seed N            seed of the random numbers (default 1)\n"
        "  --step SECONDS      the fixed frame step of headless runs (default 1/60)\n"
        "  --log FILE|-        write the diagnostic lines to FILE (errors also on the console), or\n"
        "                      with - every line to standard error\n"
        "  --verbose           every diagnostic line on standard error too\n"
        "  --fullscreen        fill the screen\n"
        "  --screenshot FILE   free play: save a PNG of the frame after --after SECONDS, then quit\n"
        "  --after SECONDS     when --screenshot takes its picture (default 0)\n"
        "  --shots DIR         where a scenario's relative screenshot names go (default: here)\n"
        "  --window WxH        the window's size (headless: the screen's), 320x240 to 7680x4320\n"
        "  --frame-stats FILE  write a window run's frame pacing to FILE at its end\n"
        "  --monkey SEED       headless with --frames N: random presses on every screen\n"
        "  --record FILE       write the run to FILE as a scenario that replays it (fixed 60 Hz step)\n"
        "  --quality NAME      the look: low (blob shadows; the default), medium (low with smoothed\n"
        "                      edges), high (medium with the sun's shadow map), or auto (measured\n"
        "                      at start in free play; low in scenario and screenshot runs); default:\n"
        "                      the settings' \"quality\" (auto)\n"
        "  --check             read every asset file, report every error, exit 1 on any\n"
        "  --help              this text (also -h)\n"
        "  --version           the game's version\n";
    return text.c_str();
}

const char* versionText() {
    return "village " VILLAGE_VERSION "\n";
}

namespace {
// Accepts the argument only when the whole of it is one decimal number: "12" passes, "12x" stops
// at the x and fails, and "0x10" fails too as the base is 10. A minus sign is accepted, so callers
// test the range themselves. `out` is written even on failure; use it only after true.
bool toLong(const char* s, long long& out) {
    // strtoll sets errno when the number overflows but does not clear it on success, so an older
    // error would otherwise fail a good number.
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(s, &end, 10);
    // `end != s` is what refuses an empty argument: there `*end` is already the terminator, yet no
    // digit was read.
    return errno == 0 && end && *end == '\0' && end != s;
}
bool toDouble(const char* s, double& out) {
    errno = 0;
    char* end = nullptr;
    out = std::strtod(s, &end);
    // strtod also reads words such as "inf" and "nan" without an error; isfinite keeps them out of
    // the time options.
    return errno == 0 && end && *end == '\0' && end != s && std::isfinite(out);
}
} // namespace

// Works from left to right, so a repeated option keeps its last value, and stops at the first
// error. `--help` and `--version` only set flags: a bad argument after them still fails the parse.
// `error` is left untouched on success, and how options combine is not checked here.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Takes the next argument and advances the loop's own `i`, so the value is not parsed
        // again as an option. It is taken as it stands, even with a leading dash, which is how
        // `--log -` gets through. `a` still views the option's own text afterwards, so later
        // messages can name it.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        long long n = 0;
        double d = 0;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--check")
            o.check = true;
        else if (a == "--frames") {
            const char* v = value("a frame count");
            // value() has already filled `error`, so the null is simply passed on.
            if (!v) return std::nullopt;
            // Refusing negatives keeps the default -1 for "not given"; 0 is accepted.
            if (!toLong(v, n) || n < 0) {
                error = "--frames needs a whole number, found " + std::string(v);
                return std::nullopt;
            }
            o.frames = static_cast<long>(n);
        } else if (a == "--scenario" || a == "--assets" || a == "--prefs" || a == "--log" ||
                   a == "--screenshot" || a == "--frame-stats" || a == "--shots" || a == "--record") {
            const char* v = value("a path");
            if (!v) return std::nullopt;
            // `--frame-stats` is the chain's fallback: an option added to the condition above but
            // not here would overwrite frameStats.
            std::string& target = a == "--scenario"     ? o.scenario
                                  : a == "--assets"     ? o.assets
                                  : a == "--prefs"      ? o.prefs
                                  : a == "--log"        ? o.log
                                  : a == "--screenshot" ? o.screenshot
                                  : a == "--shots"      ? o.shots
                                  : a == "--record"     ? o.record
                                                        : o.frameStats;
            target = v;
        } else if (a == "--quality") {
            const char* v = value("a quality tier (low, medium, high or auto)");
            if (!v) return std::nullopt;
            if (std::string_view(v) != "auto" && !engine::qualityTierNamed(v)) {
                error = "--quality needs low, medium, high or auto, found " + std::string(v);
                return std::nullopt;
            }
            // Stored as the checked name, not as a tier, so that "auto" and the empty default stay
            // distinct.
            o.quality = v;
        } else if (a == "--window") {
            const char* v = value("a size such as 2400x1080");
            if (!v) return std::nullopt;
            int w = 0, h = 0;
            // Catches trailing text: "1280x720" converts two items and passes, "1280x720p" fills
            // this too and makes three, "1280" gives only one.
            char rest = 0;
            // A phone's screen at the most; below 320 x 240 nothing of the UI is readable.
            if (std::sscanf(v, "%dx%d%c", &w, &h, &rest) != 2 || w < 320 || h < 240 || w > 7680 || h > 4320) {
                error = "--window needs a size from 320x240 to 7680x4320, found " + std::string(v);
                return std::nullopt;
            }
            o.windowWidth = w;
            o.windowHeight = h;
            // Tells an explicit 1280x720 from the same default size.
            o.windowGiven = true;
        } else if (a == "--seed") {
            const char* v = value("a number");
            if (!v) return std::nullopt;
            // The value passes through a signed type, so the largest seed is 9223372036854775807;
            // anything above overflows in toLong and is refused.
            if (!toLong(v, n) || n < 0) {
                error = "--seed needs a whole number, found " + std::string(v);
                return std::nullopt;
            }
            o.seed = static_cast<unsigned long long>(n);
            // Needed because `--seed 1` equals the default.
            o.seedGiven = true;
        } else if (a == "--monkey") {
            const char* v = value("a seed");
            if (!v) return std::nullopt;
            if (!toLong(v, n) || n < 0) {
                error = "--monkey needs a whole number, found " + std::string(v);
                return std::nullopt;
            }
            o.monkey = true;
            o.monkeySeed = static_cast<unsigned long long>(n);
        } else if (a == "--step" || a == "--after") {
            const char* v = value("seconds");
            if (!v) return std::nullopt;
            std::string s = v;
            if (!s.empty() && s.back() == 's') s.pop_back();
            // Zero is fine for `--after` but not for `--step`, which must be above 0 and at most
            // 1: `--step 1` passes, `--step 1.5` fails.
            if (!toDouble(s.c_str(), d) || d < 0 || (a == "--step" && (d <= 0 || d > 1))) {
                error = std::string(a) + " needs a time in seconds, found " + v;
                return std::nullopt;
            }
            (a == "--step" ? o.step : o.screenshotAfter) = d;
        } else {
            // Stray words land here too, as does `--seed=5`, since a value must be an argument of
            // its own.
            error = "unknown option " + std::string(a);
            return std::nullopt;
        }
    }
    return o;
}

} // namespace village
