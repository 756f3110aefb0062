// engine/timeline/TimelineLibrary.cpp — reading timeline files into TimelineAssets, with precise errors.
#include "engine/timeline/TimelineLibrary.hpp"

#include <algorithm>
#include <map>

#include "engine/core/Log.hpp"
#include "engine/data/JsonErrors.hpp"
#include "engine/data/JsonValue.hpp"
#include "engine/data/SceneFiles.hpp"
#include "engine/timeline/TimelineRegistry.hpp"

namespace engine {

namespace {

// Turns timeline JSON files into shared TimelineAssets and keeps the good ones by name. A load
// tries the cache, checks the name and root, reads the JSON and hands it to a Parser, which walks
// down from the root through tracks and clips to each clip's settings, using the registered track
// type to know what those settings may hold. Parsing steps report failure by adding an error and
// returning false, and callers mostly carry on, so one pass can report several mistakes; a single
// one still makes the whole result null. The root and cache are one unguarded static, so the root
// has to be set before the first load.
struct LibraryState {
    std::string root;
    // The transparent comparator lets load() look up a string_view without building a std::string
    // first.
    std::map<std::string, std::shared_ptr<const TimelineAsset>, std::less<>> cache;
};

LibraryState& state() {
    // Built on first use, so a call made during static initialisation elsewhere still finds a
    // constructed state.
    static LibraryState s;
    return s;
}

// One Parser serves one file: it is built with the path and the caller's error list. Throughout,
// `ptr` is the JSON pointer of the value being read ("" for the root), and a false return means an
// error has already been added, so callers only pass the failure on.
class Parser : JsonErrors {
public:
    using JsonErrors::JsonErrors;

    std::shared_ptr<TimelineAsset> timeline(const JsonValue& root, std::string name);

private:
    // An optional number of `obj`; false (with an error) when present and not a number in range.
    bool number(const JsonValue& obj, const std::string& ptr, std::string_view key, double& out, double min,
                bool minExclusive, bool required) {
        const JsonValue* v = obj.get(key);
        if (!v) {
            if (required) return error(ptr, obj, "missing \"" + std::string(key) + "\" (a number)");
            // `out` stays untouched when the key is absent, so whatever the caller put there acts
            // as the default.
            return true;
        }
        std::string p = child(ptr, key);
        std::string range = std::string(minExclusive ? "a number above " : "a number of at least ") +
                            Value::ofFloat(min).describe();
        if (!v->isNumber()) return expected(p, *v, range);
        double d = v->asDouble();
        // With a minimum of 0, a value of 0 passes for "start" but is refused for "duration" and
        // "speed", which set minExclusive.
        if (d < min || (minExclusive && d == min))
            return error(p, *v, "expected " + range + ", found " + Value::ofFloat(d).describe());
        out = d;
        return true;
    }
    // An absent key leaves `out` as it was, which for a new clip is None. The match is exact, so
    // "Hold" is refused.
    bool extrapolation(const JsonValue& obj, const std::string& ptr, std::string_view key,
                       Extrapolation& out) {
        const JsonValue* v = obj.get(key);
        if (!v) return true;
        std::string p = child(ptr, key);
        if (v->isString() && v->text == "none") {
            out = Extrapolation::None;
            return true;
        }
        if (v->isString() && v->text == "hold") {
            out = Extrapolation::Hold;
            return true;
        }
        if (v->isString()) return error(p, *v, "expected \"none\" or \"hold\", found \"" + v->text + "\"");
        return expected(p, *v, "\"none\" or \"hold\"");
    }
    bool track(const JsonValue& j, const std::string& ptr, TimelineTrack& out);
    bool clip(const JsonValue& j, const std::string& ptr, const TrackType& type, TimelineClip& out);
    bool toValue(const TypeDesc& desc, const JsonValue& j, const std::string& ptr, Value& out);
    bool colorOf(const JsonValue& j, const std::string& ptr, Color& out);
};

// Returns null if anything in the file failed, even when other tracks parsed well. The caller
// finds the reasons in the error list.
std::shared_ptr<TimelineAsset> Parser::timeline(const JsonValue& root, std::string name) {
    if (!root.isObject()) {
        expected("", root, "a timeline (an object with \"tracks\")");
        return nullptr;
    }
    auto asset = std::make_shared<TimelineAsset>();
    asset->name = std::move(name);
    bool ok = onlyKeys(root, "", {"duration", "tracks"}, "a timeline");
    // -1 stands for "not given". number() refuses anything below 0, so a value of 0 or more later
    // on must come from the file, and an explicit 0 is kept rather than replaced by the computed
    // end.
    double duration = -1;
    // The call stands before `&& ok` on purpose: the other way round, an earlier failure would
    // skip it and its errors would go unreported.
    ok = number(root, "", "duration", duration, 0, false, false) && ok;
    const JsonValue* tracks = root.get("tracks");
    if (!tracks) {
        ok = error("", root, "missing \"tracks\" (a list of tracks)");
    } else if (!tracks->isArray()) {
        ok = expected("/tracks", *tracks, "a list of tracks (an array)");
    } else {
        for (size_t i = 0; i < tracks->items.size(); ++i) {
            TimelineTrack t;
            // A failed track is dropped but the loop goes on, so that mistakes in later tracks
            // show up in the same run.
            if (track(tracks->items[i], "/tracks/" + std::to_string(i), t))
                asset->tracks.push_back(std::move(t));
            else
                ok = false;
        }
    }
    if (!ok) return nullptr;
    if (duration >= 0) {
        asset->duration = duration;
    } else {
        // Every clip is looked at because the one that starts last need not end last: clips over
        // 0..10 and 2..5 give 10. With no clips the duration stays 0.
        for (const TimelineTrack& t : asset->tracks)
            for (const TimelineClip& c : t.clips) asset->duration = std::max(asset->duration, c.end());
    }
    return asset;
}

// Reads one track. A missing or unknown type ends it at once, since clips cannot be checked
// without knowing their type; after that, mistakes are collected and reading continues.
bool Parser::track(const JsonValue& j, const std::string& ptr, TimelineTrack& out) {
    if (!j.isObject()) return expected(ptr, j, "a track (an object with \"type\" and \"clips\")");
    bool ok = onlyKeys(j, ptr, {"type", "name", "clips"}, "a track");
    const JsonValue* type = j.get("type");
    const TrackType* tt = nullptr;
    if (!type) return error(ptr, j, "missing \"type\" (a registered track type)");
    if (!type->isString()) return expected(ptr + "/type", *type, "a track type name");
    tt = TimelineRegistry::find(type->text);
    if (!tt) {
        std::string known;
        // The registered names are joined with ", " so the message shows what would have been
        // accepted.
        for (const std::string& n : TimelineRegistry::names()) known += (known.empty() ? "" : ", ") + n;
        return error(ptr + "/type", *type,
                     "unknown track type \"" + type->text + "\" (known: " + known + ")");
    }
    out.type = tt->name;
    // The type name is only the default; a "name" in the file replaces it just below.
    out.name = tt->name;
    if (const JsonValue* name = j.get("name")) {
        if (name->isString())
            out.name = name->text;
        else
            ok = expected(ptr + "/name", *name, "a string");
    }
    out.asset = tt->createTrack();
    // Copied out of the registry entry, so replacing the registration later does not change this
    // track.
    out.bindingOf = tt->bindingOf;
    // A track without "clips" is accepted and stays empty.
    if (const JsonValue* clips = j.get("clips")) {
        if (!clips->isArray()) return expected(ptr + "/clips", *clips, "a list of clips (an array)");
        for (size_t i = 0; i < clips->items.size(); ++i) {
            TimelineClip c;
            if (clip(clips->items[i], ptr + "/clips/" + std::to_string(i), *tt, c))
                out.clips.push_back(std::move(c));
            else
                ok = false;
        }
    }
    // sampleClip() finds a clip's neighbours by index, so the order must follow start time. Being
    // stable, the sort keeps file order for equal starts: starts of 4, 0, 4 become the file's
    // clips 1, 0, 2. Sorting after parsing also keeps the indices in error messages equal to those
    // in the file.
    std::stable_sort(out.clips.begin(), out.clips.end(),
                     [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
    return ok;
}

// Reads one clip in stages: plain values first, then whether the clip type supports them, then the
// settings. `type` must be the track's own type, because it both creates the clip asset and fills
// it.
bool Parser::clip(const JsonValue& j, const std::string& ptr, const TrackType& type, TimelineClip& out) {
    if (!j.isObject()) return expected(ptr, j, "a clip (an object with \"start\" and \"duration\")");
    bool ok = onlyKeys(j, ptr,
                       {"start", "duration", "easeIn", "easeOut", "preExtrapolation", "postExtrapolation",
                        "clipIn", "speed", "settings"},
                       "a clip");
    ok = number(j, ptr, "start", out.start, 0, false, true) && ok;
    ok = number(j, ptr, "duration", out.duration, 0, true, true) && ok;
    ok = number(j, ptr, "easeIn", out.easeIn, 0, false, false) && ok;
    ok = number(j, ptr, "easeOut", out.easeOut, 0, false, false) && ok;
    ok = number(j, ptr, "clipIn", out.clipIn, 0, false, false) && ok;
    ok = number(j, ptr, "speed", out.speed, 0, true, false) && ok;
    ok = extrapolation(j, ptr, "preExtrapolation", out.preExtrapolation) && ok;
    ok = extrapolation(j, ptr, "postExtrapolation", out.postExtrapolation) && ok;
    // The checks below compare these values with each other and with the type's capabilities,
    // which means little if one of them was rejected and still holds its default.
    if (!ok) return false;

    // Settings the clip type cannot honour are refused, naming the capability.
    auto needs = [&](bool used, int cap, std::string_view key, const char* capName) {
        // `used` means the value differs from its default, so writing "speed": 1 or "easeIn": 0 is
        // accepted even for a type without that capability.
        if (!used || (type.clipCaps & cap)) return true;
        // Dereferencing get() relies on `used`: a value can only differ from its default if the
        // key was present in the file.
        return error(child(ptr, key), *j.get(key),
                     type.clipTypeName + " clips do not support " + capName + " (\"" + std::string(key) +
                         "\" must be left out)");
    };
    ok = needs(out.easeIn > 0, ClipCaps::Blending, "easeIn", "blending") && ok;
    ok = needs(out.easeOut > 0, ClipCaps::Blending, "easeOut", "blending") && ok;
    ok = needs(out.preExtrapolation != Extrapolation::None, ClipCaps::Extrapolation, "preExtrapolation",
               "extrapolation") &&
         ok;
    ok = needs(out.postExtrapolation != Extrapolation::None, ClipCaps::Extrapolation, "postExtrapolation",
               "extrapolation") &&
         ok;
    ok = needs(out.clipIn > 0, ClipCaps::ClipIn, "clipIn", "clip-in") && ok;
    ok = needs(out.speed != 1, ClipCaps::SpeedMultiplier, "speed", "a speed multiplier") && ok;
    // Keeps the two ramps from overlapping. With a duration of 3, eases of 1.5 and 1.5 just fit,
    // while 2 and 2 add up to 4 and are refused.
    if (ok && out.easeIn + out.easeOut > out.duration)
        ok = error(ptr, j,
                   "easeIn + easeOut (" + Value::ofFloat(out.easeIn + out.easeOut).describe() +
                       ") is longer than the clip (" + Value::ofFloat(out.duration).describe() + ")");

    // Starts with the type's default settings, which stand as they are when the file has no
    // "settings".
    out.asset = type.createClip();
    if (const JsonValue* settings = j.get("settings")) {
        // Settings pass through a Value: toValue() checks the JSON against the reflected
        // description, then setClip() writes the result into the clip. This runs even after a
        // failed capability check, so both kinds of error are reported, and the final `return ok`
        // still rejects the clip.
        Value v;
        std::string p = ptr + "/settings";
        if (!toValue(type.clipSettings, *settings, p, v)) return false;
        std::string e;
        if (!type.setClip(*out.asset, v, e)) return error(p, *settings, e);
    }
    return ok;
}

bool Parser::colorOf(const JsonValue& j, const std::string& ptr, Color& out) {
    const char* what =
        "a colour ([r, g, b] or [r, g, b, a] with parts in 0..1, or \"#rrggbb\" or \"#rrggbbaa\")";
    // Alpha starts at 1, so the three-part and six-digit forms give an opaque colour.
    float parts[4] = {1, 1, 1, 1};
    if (j.isString()) {
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        const std::string& t = j.text;
        bool ok = (t.size() == 7 || t.size() == 9) && t[0] == '#';
        // All digits are checked before any is converted, so the -1 that hex() returns for a bad
        // character cannot get into the sums below.
        for (size_t i = 1; ok && i < t.size(); ++i) ok = hex(t[i]) >= 0;
        if (!ok) return error(ptr, j, std::string("expected ") + what + ", found \"" + t + "\"");
        // i steps over the '#' and then by pairs, so i / 2 gives 0, 1, 2, 3. "#ff8000" becomes
        // 255/255 = 1, 128/255 ≈ 0.502 and 0.
        for (size_t i = 1; i + 1 < t.size(); i += 2)
            parts[i / 2] = static_cast<float>(hex(t[i]) * 16 + hex(t[i + 1])) / 255.0f;
    } else {
        if (!j.isArray() || (j.items.size() != 3 && j.items.size() != 4)) return expected(ptr, j, what);
        for (size_t i = 0; i < j.items.size(); ++i) {
            const JsonValue& c = j.items[i];
            // Parts outside 0..1 are refused rather than clamped, and the error points at the part
            // itself.
            if (!c.isNumber() || c.asDouble() < 0 || c.asDouble() > 1)
                return expected(ptr + "/" + std::to_string(i), c, "a colour part in 0..1");
            parts[i] = static_cast<float>(c.asDouble());
        }
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

// Converts JSON to a Value as `desc` directs, calling itself for list elements and record fields.
// After a failure `out` may be partly filled, so it must only be used when the result is true.
bool Parser::toValue(const TypeDesc& desc, const JsonValue& j, const std::string& ptr, Value& out) {
    switch (desc.kind) {
    case FieldKind::Bool:
        if (!j.isBool()) return expected(ptr, j, "true or false");
        out = Value::ofBool(j.boolean);
        return true;
    case FieldKind::Int:
        // Tests for the Int type itself, where the Float case takes whatever isNumber() accepts.
        if (j.type != JsonValue::Type::Int) return expected(ptr, j, "an integer");
        out = Value::ofInt(j.integer);
        return true;
    case FieldKind::Float:
        if (!j.isNumber()) return expected(ptr, j, "a number");
        out = Value::ofFloat(j.asDouble());
        return true;
    case FieldKind::String:
        if (!j.isString()) return expected(ptr, j, "a string");
        out = Value::ofString(j.text);
        return true;
    case FieldKind::Vec2:
    case FieldKind::Vec3: {
        size_t size = desc.kind == FieldKind::Vec2 ? 2 : 3;
        std::string what = "a vector of " + std::to_string(size) + " numbers";
        if (!j.isArray() || j.items.size() != size) return expected(ptr, j, what);
        // Vec2 shares this code: its third part stays 0, and the size passed to ofVec() tells the
        // two kinds apart.
        float v[3] = {0, 0, 0};
        for (size_t i = 0; i < size; ++i) {
            if (!j.items[i].isNumber())
                return expected(ptr + "/" + std::to_string(i), j.items[i], "a number");
            v[i] = static_cast<float>(j.items[i].asDouble());
        }
        out = Value::ofVec({v[0], v[1], v[2]}, static_cast<int>(size));
        return true;
    }
    case FieldKind::Color: {
        Color c;
        if (!colorOf(j, ptr, c)) return false;
        out = Value::ofColor(c);
        return true;
    }
    case FieldKind::List: {
        if (!j.isArray()) return expected(ptr, j, "a list (an array)");
        std::vector<Value> items(j.items.size());
        bool ok = true;
        // Each element is converted into the slot of its own index, and the loop continues past a
        // bad one so that every faulty element is reported.
        for (size_t i = 0; i < j.items.size(); ++i)
            ok = toValue(*desc.element, j.items[i], ptr + "/" + std::to_string(i), items[i]) && ok;
        out = Value::ofList(std::move(items));
        return ok;
    }
    case FieldKind::Record: {
        const RecordInfo& info = *desc.record;
        if (!j.isObject()) return expected(ptr, j, "a " + info.name + " record (an object of its fields)");
        out = Value::record();
        bool ok = true;
        // Goes through the keys in the file, not the fields of the record, so a field left out is
        // no error here and is simply absent from the resulting Value.
        for (size_t i = 0; i < j.keys.size(); ++i) {
            std::string p = child(ptr, j.keys[i]);
            const FieldInfo* field = nullptr;
            for (const FieldInfo& f : info.fields)
                if (f.name == j.keys[i]) field = &f;
            if (!field) {
                ok =
                    error(p, j.items[i], "unknown field \"" + j.keys[i] + "\" in a " + info.name + " record");
                continue;
            }
            Value v;
            if (toValue(field->type, j.items[i], p, v))
                out.fields.emplace_back(j.keys[i], std::move(v));
            else
                ok = false;
        }
        return ok;
    }
    case FieldKind::Sprite:
    case FieldKind::Texture:
    case FieldKind::Material:
    case FieldKind::AudioClip:
        // An explicit null means no asset. A name is stored as text, without checking here that
        // such an asset exists.
        if (j.isNull()) {
            out = Value::none();
            return true;
        }
        if (!j.isString()) return expected(ptr, j, "an asset name");
        out = Value::ofString(j.text);
        return true;
    // These kinds leave the switch and reach the error at the end, as a file shared between
    // directors has no scene object to point to.
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::Template:
    case FieldKind::Calls:
        break;
    }
    return error(ptr, j,
                 std::string("a timeline file cannot hold ") + fieldKindName(desc.kind) +
                     " values (a director binds each track to an object)");
}

} // namespace

void TimelineLibrary::setAssetRoot(std::string root) {
    LibraryState& s = state();
    // Cached entries are keyed by name relative to the root, so a new root would otherwise return
    // timelines from the old folder. Setting the same root again keeps the cache.
    if (s.root != root) s.cache.clear();
    s.root = std::move(root);
}

const std::string& TimelineLibrary::assetRoot() {
    return state().root;
}

std::shared_ptr<const TimelineAsset> TimelineLibrary::load(std::string_view name) {
    LibraryState& s = state();
    // Only names that passed the check below and parsed without errors are ever stored, so a hit
    // needs no further checks.
    if (auto it = s.cache.find(name); it != s.cache.end()) return it->second;
    // Must come before the path is built, because the name becomes part of it.
    if (!SceneFiles::isTemplateName(name)) {
        Log::error("timeline: \"" + std::string(name) +
                   "\" is not a timeline name (parts of letters, digits, '_' and '-' joined by '/')");
        return nullptr;
    }
    if (s.root.empty()) {
        Log::error("timeline: cannot load \"" + std::string(name) + "\": no asset root is set");
        return nullptr;
    }
    // With the root "assets", "cutscenes/end" gives "assets/timelines/cutscenes/end.json".
    std::string path = s.root + "/timelines/" + std::string(name) + ".json";
    std::vector<std::string> errors;
    JsonValue root;
    std::string readError;
    switch (JsonValue::read(path, root, readError)) {
    case JsonValue::ReadResult::Missing:
        Log::error("timeline: no timeline \"" + std::string(name) + "\" (" + path + " cannot be read)");
        return nullptr;
    case JsonValue::ReadResult::Malformed:
        Log::error("timeline: " + readError);
        return nullptr;
    case JsonValue::ReadResult::Ok:
        break;
    }
    std::shared_ptr<TimelineAsset> asset = Parser(path, errors).timeline(root, std::string(name));
    // Logged before the null check, since a failed parse is just when these lines are needed.
    for (const std::string& e : errors) Log::error("timeline: " + e);
    if (!asset) return nullptr;
    // Reached only on success. A failed file leaves no entry, so it can be corrected and loaded
    // again without clearing the cache.
    s.cache.emplace(std::string(name), asset);
    return asset;
}

// Each call reads the file again and builds a separate asset. `name` is only stored in that asset
// and plays no part in finding the file.
std::shared_ptr<const TimelineAsset> TimelineLibrary::parseFile(const std::string& path, std::string name,
                                                                std::vector<std::string>& errors) {
    JsonValue root;
    if (!JsonValue::read(path, root, errors)) return nullptr;
    return Parser(path, errors).timeline(root, std::move(name));
}

void TimelineLibrary::clear() {
    // The root is kept, so the next load() reads from the same folder again.
    state().cache.clear();
}

} // namespace engine
