// app/AssetCheck.cpp — walks an assets folder and loads each file through the game's own readers.
#include "app/AssetCheck.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/Runtime.hpp"
#include "engine/anim/AnimLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/SceneFiles.hpp"
#include "engine/graphics/Materials.hpp"
#include "engine/render/SpriteCatalog.hpp"
#include "engine/services/Settings.hpp"
#include "engine/timeline/TimelineLibrary.hpp"

namespace village {

namespace fs = std::filesystem;

namespace {

// The files under `dir` whose names end in `suffix`, as paths relative to `dir` without the suffix,
// sorted so that the report reads the same on every machine.
std::vector<std::string> namesUnder(const fs::path& dir, std::string_view suffix) {
    std::vector<std::string> names;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return names;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string rel = fs::relative(it->path(), dir, ec).generic_string();
        if (rel.size() > suffix.size() && rel.compare(rel.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(rel.substr(0, rel.size() - suffix.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

void logAll(std::string_view prefix, const std::vector<std::string>& errors) {
    for (const std::string& e : errors) engine::Log::error(std::string(prefix) + e);
}

} // namespace

int AssetCheck::run(const std::string& assets) {
    // Every reader reports through the log; counting its error lines counts every error, whichever
    // reader found it.
    int errors = 0;
    int sink = engine::Log::addSink([&errors](std::string_view line) {
        if (line.rfind("engine: error: ", 0) == 0) ++errors;
    });
    Runtime::registerTypes();
    engine::TimelineLibrary::setAssetRoot(assets); // scene fields may name timelines
    engine::AnimLibrary::setAssetRoot(assets);
    const fs::path root(assets);
    int files = 0;

    // Materials first: scene fields that name a material are checked against them.
    files += static_cast<int>(namesUnder(root / "materials", ".json").size());
    engine::Materials::load(assets);

    engine::SceneFiles scenes(assets);
    engine::SceneIndex index;
    std::vector<std::string> found;
    ++files;
    if (scenes.readIndex(index, found)) {
        for (const auto& [name, file] : index.scenes) {
            ++files;
            found.clear();
            scenes.scene(assets + "/scenes/" + file, found);
            logAll("scene: ", found);
        }
        if (!index.file(index.first))
            engine::Log::error("scene: the first scene \"" + index.first + "\" is not in the index");
    } else {
        logAll("scene: ", found);
    }
    for (const std::string& name : namesUnder(root / "templates", ".json")) {
        ++files;
        found.clear();
        scenes.findTemplate(name, found);
        logAll("scene: ", found);
    }

    engine::SpriteCatalog sprites(assets);
    for (const std::string& atlas : namesUnder(root / "sprites", ".atlas.json")) {
        ++files;
        sprites.checkAtlas(atlas);
    }

    for (const std::string& name : namesUnder(root / "timelines", ".json")) {
        ++files;
        found.clear();
        engine::TimelineLibrary::parseFile((root / "timelines" / (name + ".json")).string(), name, found);
        logAll("timeline: ", found);
    }

    for (const std::string& name : namesUnder(root / "anims", ".json")) {
        ++files;
        found.clear();
        engine::AnimLibrary::parseFile((root / "anims" / (name + ".json")).string(), name, found);
        logAll("anim: ", found);
    }

    ++files;
    engine::Settings::load(assets + "/settings.json");

    engine::Log::removeSink(sink);
    std::printf("check: %s: %d files read, %d %s\n", assets.c_str(), files, errors,
                errors == 1 ? "error" : "errors");
    return errors == 0 ? 0 : 1;
}

} // namespace village
