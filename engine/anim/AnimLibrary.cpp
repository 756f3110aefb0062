// engine/anim/AnimLibrary.cpp — reading animation files into AnimSets, with precise errors.
#include "engine/anim/AnimLibrary.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.hpp"
#include "engine/data/JsonErrors.hpp"
#include "engine/data/JsonValue.hpp"
#include "engine/data/SceneFiles.hpp"
#include "engine/data/Value.hpp"

namespace engine {

namespace {

// Turns an animation name into a shared, read-only set of clips, reading its JSON file under the
// asset root the first time the name is asked for. A load looks in the cache, checks the name,
// parses the file with Parser and caches the outcome, good or bad. Parser walks down from set to
// clip to track to vec3, adding messages to the caller's list and passing failure back up as
// false, so one bad value voids the whole set. The root and the cache are one state shared by the
// whole process, and the root must be set before the first load.
struct LibraryState {
    std::string root;
    // A failed name maps to null, so that it is reported once however many models ask for it.
    std::map<std::string, std::shared_ptr<const AnimSet>, std::less<>> cache;
};

LibraryState& state() {
    // Built on the first call, so a load made during another file's static initialisation still
    // finds a constructed map.
    static LibraryState s;
    return s;
}

// Methods report a problem where they find it and return false, but mostly carry on with the
// siblings, so one pass over a file lists many mistakes at once.
class Parser : JsonErrors {
public:
    using JsonErrors::JsonErrors;

    std::shared_ptr<AnimSet> set(const JsonValue& root, std::string name) {
        if (!root.isObject()) {
            expected("", root, "an animation file (an object with \"clips\")");
            return nullptr;
        }
        // The result is kept rather than returned at once, so the clips are still checked after a
        // wrong key at the top.
        bool ok = onlyKeys(root, "", {"clips"}, "an animation file");
        const JsonValue* clips = root.get("clips");
        auto out = std::make_shared<AnimSet>();
        out->name = std::move(name);
        if (!clips) {
            error("", root, "missing \"clips\" (an object of named clips)");
            return nullptr;
        }
        if (!clips->isObject()) {
            expected("/clips", *clips, "an object of named clips");
            return nullptr;
        }
        // keys and items run in parallel: keys[i] is the name of the value items[i].
        for (size_t i = 0; i < clips->keys.size(); ++i) {
            AnimClip c;
            c.name = clips->keys[i];
            if (clip(clips->items[i], child("/clips", c.name), c))
                out->clips.push_back(std::move(c));
            else
                ok = false;
        }
        // All or nothing: with two good clips and one bad one the caller gets null, not a set of
        // two.
        return ok ? out : nullptr;
    }

private:
    // Three numbers, each within ±kLargest: a pose is degrees and metres, and a number beyond what a
    // float holds would not even convert (a conversion out of range is undefined).
    static constexpr double kLargest = 10000.0;
    // Writes out only once all three numbers have passed; on failure it keeps the value it had.
    bool vec3(const JsonValue& j, const std::string& ptr, Vec3& out) {
        if (!j.isArray() || j.items.size() != 3 ||
            !std::all_of(j.items.begin(), j.items.end(), [](const JsonValue& v) { return v.isNumber(); }))
            return expected(ptr, j, "three numbers [x, y, z]");
        for (size_t i = 0; i < 3; ++i)
            if (std::abs(j.items[i].asDouble()) > kLargest)
                return error(ptr + "/" + std::to_string(i), j.items[i],
                             "expected a number from -10000 to 10000, found " + j.items[i].describe());
        out = {static_cast<float>(j.items[0].asDouble()), static_cast<float>(j.items[1].asDouble()),
               static_cast<float>(j.items[2].asDouble())};
        return true;
    }

    bool clip(const JsonValue& j, const std::string& ptr, AnimClip& out) {
        if (!j.isObject()) return expected(ptr, j, "a clip (an object with \"duration\")");
        bool ok = onlyKeys(j, ptr, {"duration", "loop", "joints"}, "a clip");
        const JsonValue* duration = j.get("duration");
        // A missing or bad duration ends the clip here, because the key times below are checked
        // against it. It must be above 0 since AnimClip::localTime takes a remainder by it.
        if (!duration) return error(ptr, j, "missing \"duration\" (seconds, above 0)");
        if (!duration->isNumber() || duration->asDouble() <= 0)
            return error(ptr + "/duration", *duration,
                         duration->isNumber() ? "expected seconds above 0, found " + duration->describe()
                                              : duration->expected("seconds above 0"));
        out.duration = duration->asDouble();
        if (const JsonValue* loop = j.get("loop")) {
            if (loop->isBool())
                out.loop = loop->boolean;
            else
                ok = expected(ptr + "/loop", *loop, "true or false");
        }
        const JsonValue* joints = j.get("joints");
        // A clip without joints is valid: it has a length but no tracks, so AnimClip::track finds
        // null for any joint.
        if (!joints) return ok;
        if (!joints->isObject()) return expected(ptr + "/joints", *joints, "an object of joints' keys");
        for (size_t i = 0; i < joints->keys.size(); ++i) {
            JointTrack t;
            t.joint = joints->keys[i];
            if (track(joints->items[i], child(ptr + "/joints", t.joint), out.duration, t))
                out.tracks.push_back(std::move(t));
            else
                ok = false;
        }
        return ok;
    }

    bool track(const JsonValue& j, const std::string& ptr, double duration, JointTrack& out) {
        // An empty list is refused, so a track that loads has at least one key.
        if (!j.isArray() || j.items.empty()) return expected(ptr, j, "a list of keys (a non-empty array)");
        bool ok = true;
        for (size_t i = 0; i < j.items.size(); ++i) {
            const JsonValue& k = j.items[i];
            const std::string p = ptr + "/" + std::to_string(i);
            if (!k.isObject()) {
                ok = expected(p, k, "a key (an object with \"time\")");
                continue;
            }
            bool keyOk = onlyKeys(k, p, {"time", "rotation", "offset"}, "a key");
            JointKey key;
            const JsonValue* time = k.get("time");
            if (!time) {
                ok = error(p, k, "missing \"time\" (seconds into the clip)");
                continue;
            }
            // The -1 is only a placeholder: a time that is not a number fails in the next branch
            // and its key is dropped.
            key.time = time->isNumber() ? time->asDouble() : -1;
            if (!time->isNumber()) {
                keyOk = expected(p + "/time", *time, "seconds into the clip");
            } else if (key.time < 0 || key.time > duration) {
                // Both ends are allowed: with a duration of 0.5, a key at 0.5 passes and one at
                // 0.6 does not. A loop keyed at both 0 and its duration leaves a wrap segment of
                // zero length, which AnimClip::sample handles apart.
                keyOk = error(p + "/time", *time,
                              "expected a time from 0 to the clip's duration " +
                                  Value::ofFloat(duration).describe() + ", found " + time->describe());
            } else if (!out.keys.empty() && key.time <= out.keys.back().time) {
                // The comparison is with the last accepted key, as rejected ones are not stored.
                // Equal times fail too: after 0 and 0.5, another 0.5 is refused. AnimClip::sample
                // divides by the gap between neighbouring keys and searches them by time, so it
                // relies on this.
                keyOk = error(p + "/time", *time,
                              "keys must be in increasing time: " + time->describe() + " after " +
                                  Value::ofFloat(out.keys.back().time).describe());
            }
            Vec3 degrees;
            // vec3 stands to the left of && so that it runs, and reports, even when the key has
            // already failed; swapped round, a bad time would hide a bad rotation or offset.
            if (const JsonValue* r = k.get("rotation")) keyOk = vec3(*r, p + "/rotation", degrees) && keyOk;
            if (const JsonValue* o = k.get("offset"))
                keyOk = vec3(*o, p + "/offset", key.pose.offset) && keyOk;
            key.pose.rotation = Quat::euler(degrees);
            if (keyOk)
                out.keys.push_back(key);
            else
                ok = false;
        }
        return ok;
    }
};

} // namespace

void AnimLibrary::setAssetRoot(std::string root) {
    LibraryState& s = state();
    // Cached sets belong to the old root, so a new one drops them, while setting the same root
    // again keeps them. Callers that still hold a set keep it alive through their own pointer.
    if (s.root != root) s.cache.clear();
    s.root = std::move(root);
}

std::shared_ptr<const AnimSet> AnimLibrary::load(std::string_view name) {
    LibraryState& s = state();
    if (auto it = s.cache.find(name); it != s.cache.end()) return it->second;
    std::shared_ptr<const AnimSet> set;
    // The name is checked before it is joined into a path, so one of the wrong form never reaches
    // the file system.
    if (!SceneFiles::isTemplateName(name)) {
        Log::error("anim: \"" + std::string(name) +
                   "\" is not an animation name (parts of letters, digits, '_' and '-' joined by '/')");
    } else if (s.root.empty()) {
        Log::error("anim: cannot load \"" + std::string(name) + "\": no asset root is set");
    } else {
        const std::string path = s.root + "/anims/" + std::string(name) + ".json";
        std::vector<std::string> errors;
        set = parseFile(path, std::string(name), errors);
        for (const std::string& e : errors) Log::error("anim: " + e);
    }
    // Failures are stored too, including the one for an unset root; setting a root afterwards
    // changes it from empty and clears the cache, so those names are tried again.
    s.cache.emplace(std::string(name), set);
    return set;
}

// Works without the asset root and the cache; file serves only to name the source in messages.
std::shared_ptr<const AnimSet> AnimLibrary::parseText(std::string_view text, const std::string& file,
                                                      std::string name, std::vector<std::string>& errors) {
    JsonValue root;
    JsonValue::ParseError parseError;
    if (!JsonValue::parse(text, root, parseError)) {
        errors.push_back(parseError.message(file));
        return nullptr;
    }
    return Parser(file, errors).set(root, std::move(name));
}

std::shared_ptr<const AnimSet> AnimLibrary::parseFile(const std::string& path, std::string name,
                                                      std::vector<std::string>& errors) {
    JsonValue root;
    if (!JsonValue::read(path, root, errors)) return nullptr;
    return Parser(path, errors).set(root, std::move(name));
}

// Forgets failures as well as sets, so the next load of a name reads its file again and repeats
// any errors. The root stays as it is.
void AnimLibrary::clear() {
    state().cache.clear();
}

} // namespace engine
