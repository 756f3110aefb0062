// engine/render/SpriteCatalog.cpp — sprite name resolution and atlas files (read through JsonValue).
#include "engine/render/SpriteCatalog.hpp"

#include "engine/core/Log.hpp"
#include "engine/data/JsonValue.hpp"
#include "engine/platform/AssetFile.hpp"
#include "engine/render/AssetName.hpp"
#include "engine/render/Picture.hpp"

#include <cstdint>
#include <filesystem>
#include <utility>

namespace engine {

namespace {
// Turns a sprite name into an image path and a pixel rectangle, trying a PNG of its own first and
// then a region of an atlas. Results are kept by full name and atlases by atlas name, failures
// included, so each is read and reported once and later changes on disk go unnoticed. resolve
// fills the first cache and calls atlas, which parses the JSON on its first request; resolve
// searches the regions only once the atlas is marked loaded.
bool isFile(const std::string& path) {
    return assetExists(path);
}

} // namespace

SpriteCatalog::SpriteCatalog(std::string assetRoot) : root_(std::move(assetRoot)) {}

const SpriteInfo& SpriteCatalog::resolve(const std::string& name) {
    auto cached = sprites_.find(name);
    if (cached != sprites_.end()) return cached->second;
    // The entry is stored before any check, so a name that fails below is remembered too: later
    // calls return it from the cache without reading files or logging again.
    SpriteInfo& info = sprites_[name];
    if (!isSafeAssetName(name)) {
        Log::error("render: bad sprite name \"" + name +
                   "\": expected a path below sprites/ without . or ..");
        return info;
    }

    std::string file = root_ + "/sprites/" + name + ".png";
    if (isFile(file)) {
        // A PNG that exists but cannot be read ends the search here; an atlas region of the same
        // name is not tried in its place.
        if (Picture::readSize(file, info.width, info.height)) {
            info.found = true;
            info.imagePath = file;
        } else {
            Log::error("render: sprite \"" + name + "\": cannot read image " + file);
        }
        return info;
    }
    // Split at the last slash: "ui/icons/star" asks atlas "ui/icons" for region "star". A region
    // whose own name contains a slash can therefore never be reached.
    std::size_t slash = name.rfind('/');
    if (slash != std::string::npos && slash > 0 && slash + 1 < name.size()) {
        std::string atlasName = name.substr(0, slash);
        std::string region = name.substr(slash + 1);
        Atlas& a = atlas(atlasName);
        if (a.loaded) {
            auto r = a.regions.find(region);
            if (r != a.regions.end()) {
                info = r->second; // a bad region was reported with its atlas
                return info;
            }
            Log::error("render: missing sprite \"" + name + "\": no " + file + " and no region \"" + region +
                       "\" in " + root_ + "/sprites/" + atlasName + ".atlas.json");
            return info;
        }
        if (isFile(root_ + "/sprites/" + atlasName + ".atlas.json")) return info; // broken atlas: reported
    }
    Log::error("render: missing sprite \"" + name + "\": no " + file);
    return info;
}

SpriteCatalog::Atlas& SpriteCatalog::atlas(const std::string& atlasName) {
    // Only the first request for a name reads anything. Later ones get the stored atlas as it was
    // left, with loaded still false if that attempt failed.
    auto [it, inserted] = atlases_.try_emplace(atlasName);
    Atlas& a = it->second;
    if (!inserted) return a;

    std::string path = root_ + "/sprites/" + atlasName + ".atlas.json";
    if (!isFile(path)) return a; // not an atlas: the caller reports the missing sprite
    // Logs and hands back the atlas with loaded still false, so a return through it rejects the
    // whole atlas. The region loop ignores the result, which limits the failure to one region.
    auto fail = [&](const std::string& what) -> Atlas& {
        Log::error("render: atlas " + path + ": " + what);
        return a;
    };
    JsonValue doc;
    JsonValue::ParseError error;
    switch (JsonValue::read(path, doc, error)) {
    case JsonValue::ReadResult::Ok:
        break;
    case JsonValue::ReadResult::Missing:
        return fail("cannot read the file");
    case JsonValue::ReadResult::Malformed:
        return fail("not valid JSON" + (error.pointer.empty() ? "" : " at " + error.pointer) + " (line " +
                    std::to_string(error.line) + "): " + error.what);
    }
    if (!doc.isObject()) return fail(doc.expected("an object with \"regions\""));

    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole name is kept;
    // "ui/icons" gives "icons", hence icons.png beside the JSON by default.
    std::string leaf = atlasName.substr(atlasName.rfind('/') + 1);
    std::string image = leaf + ".png";
    if (const JsonValue* named = doc.get("image")) {
        if (!named->isString()) return fail("/image: " + named->expected("a file name"));
        image = named->text;
        // Joined to the atlas's folder like every other name from asset data: it stays inside it.
        if (!isSafeAssetName(image))
            return fail("/image: bad image name \"" + image + "\": expected a path below " +
                        std::filesystem::path(path).parent_path().string() + " without . or ..");
    }
    a.imagePath = std::filesystem::path(path).parent_path().string() + "/" + image;
    // The image size has to be known before the loop, which checks regions against it.
    if (!Picture::readSize(a.imagePath, a.imageWidth, a.imageHeight))
        return fail("cannot read its image " + a.imagePath);
    const JsonValue* regions = doc.get("regions");
    if (!regions) return fail("/regions: expected an object of named regions");
    if (!regions->isObject()) return fail("/regions: " + regions->expected("an object of named regions"));

    for (size_t i = 0; i < regions->keys.size(); ++i) {
        const std::string& regionName = regions->keys[i];
        const JsonValue& r = regions->items[i];
        // A bad region is reported here and kept as not found, so that drawing it adds no more lines.
        SpriteInfo& info = a.regions[regionName];
        std::string where = "/regions/" + JsonValue::pointerPart(regionName);
        // Paired by position with the keys below: "w" fills width and "h" fills height.
        int* fields[] = {&info.x, &info.y, &info.width, &info.height};
        const char* keys[] = {"x", "y", "w", "h"};
        bool complete = true;
        // Stops at the first bad field, so a region logs at most one of these lines. One that is
        // not an object fails at "x".
        for (int k = 0; k < 4 && complete; ++k) {
            const JsonValue* v = r.isObject() ? r.get(keys[k]) : nullptr;
            // Whole numbers of pixels: any image's size fits in an int.
            complete =
                v && v->type == JsonValue::Type::Int && v->integer >= INT32_MIN && v->integer <= INT32_MAX;
            if (complete)
                *fields[k] = static_cast<int>(v->integer);
            else
                fail(where + "/" + keys[k] + ": expected a whole number of pixels" +
                     (v ? ", found " + (v->isNumber() ? v->describe() : std::string(v->kindName())) : ""));
        }
        if (!complete) continue;
        if (info.x < 0 || info.y < 0 || info.width <= 0 || info.height <= 0 ||
            info.x + info.width > a.imageWidth || info.y + info.height > a.imageHeight) {
            fail(where + ": region " + std::to_string(info.x) + "," + std::to_string(info.y) + " " +
                 std::to_string(info.width) + "x" + std::to_string(info.height) + " is outside the " +
                 std::to_string(a.imageWidth) + "x" + std::to_string(a.imageHeight) + " image");
            continue;
        }
        info.found = true;
        // Each region carries the image path itself, so resolve can copy the entry without the
        // atlas.
        info.imagePath = a.imagePath;
    }
    // Set even when some regions were bad, so the good ones stay usable.
    a.loaded = true;
    return a;
}

} // namespace engine
