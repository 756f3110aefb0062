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
#include "engine/data/ComponentType.hpp"
#include "engine/data/SceneDef.hpp"
#include "engine/data/SceneFiles.hpp"
#include "engine/graphics/Materials.hpp"
#include "engine/graphics/Models.hpp"
#include "engine/graphics/PrimitiveMesh.hpp"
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

// A MeshRenderer's mesh names a primitive or a model: the loader takes any string, and a bad name
// would otherwise surface only when the object first goes live in play.
void checkMeshName(const engine::FieldDef& field, const std::string& typeName) {
    if (typeName != "MeshRenderer" || !field.field || field.field->name != "mesh") return;
    const engine::Value& v = field.value.constant;
    if (v.kind != engine::Value::Kind::String || v.text.empty() || engine::primitiveMeshNamed(v.text)) return;
    std::string why;
    if (!engine::Models::find(v.text, &why))
        engine::Log::error("scene: " + field.where + ": no mesh \"" + v.text +
                           "\" (expected box, plane, sphere, cylinder, cone, capsule or a model: " + why +
                           ")");
}

void checkMeshNames(const engine::NodeDef& node) {
    for (const engine::ComponentDef& c : node.components)
        for (const engine::FieldDef& f : c.fields) checkMeshName(f, c.type ? c.type->name : "");
    for (const engine::ComponentOverride& o : node.componentOverrides)
        for (const engine::FieldDef& f : o.fields) checkMeshName(f, o.type ? o.type->name : "");
    for (const engine::NodeDef& child : node.children) checkMeshNames(child);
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
    // Models next, every variant built: a scene's MeshRenderer that names one then finds it built.
    files += engine::Models::checkAll(assets);
    engine::Models::setAssetRoot(assets);

    engine::SceneFiles scenes(assets);
    engine::SceneIndex index;
    std::vector<std::string> found;
    ++files;
    if (scenes.readIndex(index, found)) {
        for (const auto& [name, file] : index.scenes) {
            ++files;
            found.clear();
            if (auto scene = scenes.scene(assets + "/scenes/" + file, found))
                for (const engine::NodeDef& node : scene->objects) checkMeshNames(node);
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
        if (auto t = scenes.findTemplate(name, found)) checkMeshNames(t->root);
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
