// engine/services/Settings.cpp — reading assets/settings.json (through JsonValue) against a table of keys.
#include "engine/services/Settings.hpp"

#include "engine/data/JsonValue.hpp"

#include <cstdio>
#include <functional>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/AssetFile.hpp"
#include "engine/render/QualityTier.hpp"
#include "engine/services/WebAddress.hpp"

namespace engine {

namespace {
using json = JsonValue;

// What a string setting must look like.
enum class Text { Address, PackageId, Identifier, Status, Quality, Free };

// The ASCII ranges are spelled out, so the locale plays no part and every byte of a multi-byte
// UTF-8 character fails.
bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// "com.example.game": two or more dot-separated parts, each starting with a letter.
bool isPackageId(std::string_view s) {
    int parts = 0;
    size_t i = 0;
    // The bound is <= so that the empty part after a trailing dot is still looked at: "com."
    // reaches i == 4 == size, finds an empty part and fails, and so does an empty string. For
    // "a.b" the parts start at 0 and 2, then i becomes 4, past the size of 3, and the loop ends
    // with two parts.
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

// Accepts 1 to 128 characters. The empty string fails, so a setting under this rule cannot be
// blanked from the file.
bool isToken(std::string_view s, bool allowDot) {
    if (s.empty() || s.size() > 128) return false;
    for (char c : s)
        if (!isWordChar(c) && c != '-' && !(allowDot && c == '.')) return false;
    return true;
}

// Every case sets `expected` before it tests the value, so the caller has the wording for its
// error line whatever the outcome.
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
    case Text::Quality:
        expected = "\"auto\" or a quality tier: \"low\", \"medium\" or \"high\"";
        return s == "auto" || qualityTierNamed(s).has_value();
    case Text::Free:
        expected = "a string";
        return true;
    }
    return false;
}

// %g drops trailing zeros and keeps six significant digits, so 600.0 reads "600" and 0.5 reads
// "0.5" in an error line.
std::string number(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", x);
    return buf;
}

// One known key: applies a value and, when it does not fit, says what was expected and what stays.
struct Key {
    // The full path from the root of the document, in the form walk() builds:
    // "/simulator/fillRate".
    std::string pointer;
    // True once the value is stored. On false the setting is untouched, and `expected` and `kept`
    // hold the two halves of the error line.
    std::function<bool(const json&, std::string& expected, std::string& kept)> apply;
};

// The returned key holds a bare pointer to the setting, so it must not be used after the Settings
// object it points into has gone or been moved elsewhere.
Key textKey(std::string pointer, std::string* target, Text rule) {
    return {std::move(pointer), [target, rule](const json& v, std::string& expected, std::string& kept) {
                kept = "\"" + *target + "\"";
                // A value of another type is stood in for by an empty string, only so that
                // textFits() can still be asked for the wording.
                std::string value = v.isString() ? v.text : std::string();
                bool fits = textFits(rule, value, expected); // fills `expected` either way
                // The type is tested again here because Text::Free accepts the empty string:
                // without it, a number given for initError would pass and store "".
                if (!v.isString() || !fits) return false;
                *target = std::move(value);
                return true;
            }};
}

// Both ends of the range are allowed: with 0 to 1, a value of 1 is stored and 1.01 is refused.
Key numberKey(std::string pointer, double* target, double min, double max) {
    return {std::move(pointer), [=](const json& v, std::string& expected, std::string& kept) {
                expected = "a number from " + number(min) + " to " + number(max);
                kept = number(*target);
                if (!v.isNumber()) return false;
                double x = v.asDouble();
                // Written as a negated "inside the range" so that a NaN, which fails every
                // comparison, is refused too.
                if (!(x >= min && x <= max)) return false;
                *target = x;
                return true;
            }};
}

Key boolKey(std::string pointer, bool* target) {
    return {std::move(pointer), [=](const json& v, std::string& expected, std::string& kept) {
                expected = "true or false";
                kept = *target ? "true" : "false";
                if (!v.isBool()) return false;
                *target = v.boolean;
                return true;
            }};
}

// The table of known keys, each bound to its field in `s`. A setting missing here is reported as
// unknown when the file names it, and its field keeps the default.
std::vector<Key> keysOf(Settings& s) {
    Settings::Simulator& sim = s.simulator;
    constexpr double kLongest = 600.0; // no simulated wait of the game lasts ten minutes
    return {
        textKey("/storeBaseUrl", &s.storeBaseUrl, Text::Address),
        textKey("/makerPageUrl", &s.makerPageUrl, Text::Address),
        textKey("/privacyUrl", &s.privacyUrl, Text::Address),
        textKey("/packageId", &s.packageId, Text::PackageId),
        textKey("/quality", &s.quality, Text::Quality),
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
        boolKey("/simulator/interstitialPacing", &sim.interstitialPacing),
        numberKey("/simulator/interstitialGraceSeconds", &sim.interstitialGraceSeconds, 0.0, kLongest),
        numberKey("/simulator/interstitialIntervalSeconds", &sim.interstitialIntervalSeconds, 0.0, kLongest),
        textKey("/simulator/analyticsStatus", &sim.analyticsStatus, Text::Status),
    };
}

// Sections are not listed anywhere; they follow from the keys. "/ads" is one because "/ads/appKey"
// starts with "/ads/". The added slash keeps a mere beginning of a name, such as "/ad", from
// matching.
bool isSection(const std::vector<Key>& keys, const std::string& pointer) {
    std::string prefix = pointer + "/";
    for (const Key& k : keys)
        if (k.pointer.starts_with(prefix)) return true;
    return false;
}

// Visits what the file holds, not the table, so a key the file leaves out keeps its default
// without a message. A bad entry costs one error line and the walk goes on to the next.
void walk(const json& object, const std::string& at, const std::vector<Key>& keys, const std::string& file) {
    for (size_t i = 0; i < object.keys.size(); ++i) {
        // `keys` and `items` run in parallel: the value of keys[i] is items[i].
        const json& value = object.items[i];
        std::string pointer = at + "/" + JsonValue::pointerPart(object.keys[i]);
        const Key* key = nullptr;
        for (const Key& k : keys)
            if (k.pointer == pointer) key = &k;
        if (key) {
            std::string expected, kept;
            if (!key->apply(value, expected, kept))
                Log::error("settings: " + file + ":" + pointer + ": expected " + expected + ", found " +
                           value.describe() + "; using " + kept);
            continue;
        }
        if (isSection(keys, pointer)) {
            // The same table serves the nested call, since its pointers are full paths; `pointer`
            // becomes the prefix of the names inside.
            if (value.isObject())
                walk(value, pointer, keys, file);
            else
                Log::error("settings: " + file + ":" + pointer + ": " + value.expected("an object") +
                           "; using the defaults of its keys");
            continue;
        }
        Log::error("settings: " + file + ":" + pointer + ": unknown key; ignored");
    }
}

} // namespace

// Starts from the defaults and overwrites them key by key. A document that does not parse changes
// nothing, while a single bad value loses only itself.
Settings Settings::parse(std::string_view text, const std::string& file) {
    Settings s;
    json doc;
    json::ParseError error;
    if (!json::parse(text, doc, error)) {
        switch (error.kind) {
        case json::ParseError::Kind::Syntax:
            Log::error("settings: " + file + " (line " + std::to_string(error.line) + ", column " +
                       std::to_string(error.column) + "): not valid JSON; using the defaults");
            break;
        case json::ParseError::Kind::NumberTooLarge:
            Log::error("settings: " + file + ": holds a number too large to read; using the defaults");
            break;
        case json::ParseError::Kind::DuplicateKey:
        case json::ParseError::Kind::TooDeep:
        case json::ParseError::Kind::TooLarge: // a file refused unread; parse never gives it
            Log::error("settings: " + error.message(file) + "; using the defaults");
            break;
        }
        return s;
    }
    // Valid JSON may still be a list or a bare number, and walk() needs named members.
    if (!doc.isObject()) {
        Log::error("settings: " + file + ": " + doc.expected("an object of settings") +
                   "; using the defaults");
        return s;
    }
    // The root prefix is empty, so a top-level "packageId" becomes "/packageId". The table points
    // into `s` and lasts only for this call.
    walk(doc, "", keysOf(s), file);
    return s;
}

// The caller gets usable settings whatever happens: each failure is logged and answered with the
// defaults.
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
