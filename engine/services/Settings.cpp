// engine/services/Settings.cpp — reading assets/settings.json (with nlohmann-json) against a table of keys.
// nlohmann-json appears in this file only within engine/services.
#include "engine/services/Settings.hpp"

#include "engine/data/JsonValue.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/AssetFile.hpp"
#include "engine/services/WebAddress.hpp"

namespace engine {

namespace {
using nlohmann::json;

// What a string setting must look like.
enum class Text { Address, PackageId, Identifier, Status, Free };

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// "com.example.game": two or more dot-separated parts, each starting with a letter.
bool isPackageId(std::string_view s) {
    int parts = 0;
    size_t i = 0;
    while (i <= s.size()) {
        size_t end = s.find('.', i);
        if (end == std::string_view::npos) end = s.size();
        std::string_view part = s.substr(i, end - i);
        if (part.empty() || !((part[0] >= 'a' && part[0] <= 'z') || (part[0] >= 'A' && part[0] <= 'Z')))
            return false;
        for (char c : part)
            if (!isWordChar(c)) return false;
        ++parts;
        i = end + 1;
    }
    return parts >= 2;
}

bool isToken(std::string_view s, bool allowDot) {
    if (s.empty() || s.size() > 128) return false;
    for (char c : s)
        if (!isWordChar(c) && c != '-' && !(allowDot && c == '.')) return false;
    return true;
}

bool textFits(Text rule, const std::string& s, std::string& expected) {
    switch (rule) {
    case Text::Address:
        expected = "an https:// address";
        return isSafeWebAddress(s);
    case Text::PackageId:
        expected = "a package identifier like \"com.example.game\"";
        return isPackageId(s);
    case Text::Identifier:
        expected = "an identifier of letters, digits, '.', '_' and '-'";
        return isToken(s, true);
    case Text::Status:
        expected = "a status name of letters, digits, '_' and '-'";
        return isToken(s, false);
    case Text::Free:
        expected = "a string";
        return true;
    }
    return false;
}

std::string describe(const json& v) {
    switch (v.type()) {
    case json::value_t::object:
        return "an object";
    case json::value_t::array:
        return "a list";
    case json::value_t::null:
        return "null";
    default: {
        std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
        if (s.size() > 60) s = s.substr(0, 57) + "...";
        return s;
    }
    }
}

std::string number(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", x);
    return buf;
}

// One known key: applies a value and, when it does not fit, says what was expected and what stays.
struct Key {
    std::string pointer;
    std::function<bool(const json&, std::string& expected, std::string& kept)> apply;
};

Key textKey(std::string pointer, std::string* target, Text rule) {
    return {std::move(pointer), [target, rule](const json& v, std::string& expected, std::string& kept) {
                kept = "\"" + *target + "\"";
                std::string value = v.is_string() ? v.get<std::string>() : std::string();
                bool fits = textFits(rule, value, expected); // fills `expected` either way
                if (!v.is_string() || !fits) return false;
                *target = std::move(value);
                return true;
            }};
}

Key numberKey(std::string pointer, double* target, double min, double max) {
    return {std::move(pointer), [=](const json& v, std::string& expected, std::string& kept) {
                expected = "a number from " + number(min) + " to " + number(max);
                kept = number(*target);
                if (!v.is_number()) return false;
                double x = v.get<double>();
                if (!(x >= min && x <= max)) return false;
                *target = x;
                return true;
            }};
}

Key boolKey(std::string pointer, bool* target) {
    return {std::move(pointer), [=](const json& v, std::string& expected, std::string& kept) {
                expected = "true or false";
                kept = *target ? "true" : "false";
                if (!v.is_boolean()) return false;
                *target = v.get<bool>();
                return true;
            }};
}

std::vector<Key> keysOf(Settings& s) {
    Settings::Simulator& sim = s.simulator;
    constexpr double kLongest = 600.0; // no simulated wait of the game lasts ten minutes
    return {
        textKey("/storeBaseUrl", &s.storeBaseUrl, Text::Address),
        textKey("/makerPageUrl", &s.makerPageUrl, Text::Address),
        textKey("/privacyUrl", &s.privacyUrl, Text::Address),
        textKey("/packageId", &s.packageId, Text::PackageId),
        textKey("/ads/appKey", &s.ads.appKey, Text::Identifier),
        textKey("/ads/bannerUnitId", &s.ads.bannerUnitId, Text::Identifier),
        textKey("/ads/mrecUnitId", &s.ads.mrecUnitId, Text::Identifier),
        textKey("/ads/interstitialUnitId", &s.ads.interstitialUnitId, Text::Identifier),
        textKey("/ads/rewardedUnitId", &s.ads.rewardedUnitId, Text::Identifier),
        numberKey("/simulator/initDelaySeconds", &sim.initDelaySeconds, 0.0, kLongest),
        textKey("/simulator/initError", &sim.initError, Text::Free),
        boolKey("/simulator/interstitialReadyAtStart", &sim.interstitialReadyAtStart),
        boolKey("/simulator/rewardedReadyAtStart", &sim.rewardedReadyAtStart),
        numberKey("/simulator/fillRate", &sim.fillRate, 0.0, 1.0),
        numberKey("/simulator/loadDelaySeconds", &sim.loadDelaySeconds, 0.0, kLongest),
        numberKey("/simulator/interstitialCloseDelaySeconds", &sim.interstitialCloseDelaySeconds, 0.0,
                  kLongest),
        numberKey("/simulator/rewardedSeconds", &sim.rewardedSeconds, 0.0, kLongest),
        numberKey("/simulator/splashSeconds", &sim.splashSeconds, 0.0, kLongest),
        textKey("/simulator/analyticsStatus", &sim.analyticsStatus, Text::Status),
    };
}

bool isSection(const std::vector<Key>& keys, const std::string& pointer) {
    std::string prefix = pointer + "/";
    for (const Key& k : keys)
        if (k.pointer.starts_with(prefix)) return true;
    return false;
}

void walk(const json& object, const std::string& at, const std::vector<Key>& keys, const std::string& file) {
    for (const auto& [name, value] : object.items()) {
        std::string pointer = at + "/" + JsonValue::pointerPart(name);
        const Key* key = nullptr;
        for (const Key& k : keys)
            if (k.pointer == pointer) key = &k;
        if (key) {
            std::string expected, kept;
            if (!key->apply(value, expected, kept))
                Log::error("settings: " + file + ":" + pointer + ": expected " + expected + ", found " +
                           describe(value) + "; using " + kept);
            continue;
        }
        if (isSection(keys, pointer)) {
            if (value.is_object())
                walk(value, pointer, keys, file);
            else
                Log::error("settings: " + file + ":" + pointer + ": expected an object, found " +
                           describe(value) + "; using the defaults of its keys");
            continue;
        }
        Log::error("settings: " + file + ":" + pointer + ": unknown key; ignored");
    }
}

void lineAndColumn(std::string_view text, size_t byte, size_t& line, size_t& column) {
    line = 1;
    column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}
} // namespace

Settings Settings::parse(std::string_view text, const std::string& file) {
    Settings s;
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        size_t line = 0, column = 0;
        // The parser counts the byte after the one it stopped at.
        lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0, line, column);
        Log::error("settings: " + file + " (line " + std::to_string(line) + ", column " +
                   std::to_string(column) + "): not valid JSON; using the defaults");
        return s;
    } catch (const json::out_of_range&) {
        // A number too large for a double ("1e999"): the parser reports it without a position.
        Log::error("settings: " + file + ": holds a number too large to read; using the defaults");
        return s;
    }
    if (!doc.is_object()) {
        Log::error("settings: " + file + ": expected an object of settings, found " + describe(doc) +
                   "; using the defaults");
        return s;
    }
    walk(doc, "", keysOf(s), file);
    return s;
}

Settings Settings::load(const std::string& path) {
    std::string text, why;
    switch (readAssetFile(path, text, &why, kMaxFileBytes)) {
    case AssetRead::ok:
        return parse(text, path);
    case AssetRead::tooLarge:
        Log::error("settings: " + path + ": " + why + "; not read, using the defaults");
        return Settings{};
    default:
        Log::error("settings: cannot read " + path + " (" + why + "); using the defaults");
        return Settings{};
    }
}

} // namespace engine
