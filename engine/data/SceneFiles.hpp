// engine/data/SceneFiles.hpp — the scene, template and index files of one assets folder, parsed once per run.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/data/SceneDef.hpp"

namespace engine {

// assets/scenes/index.json: the registry of scene names. A name is only ever looked up here; it
// never becomes a path.
struct SceneIndex {
    std::string first;
    std::vector<std::pair<std::string, std::string>> scenes; // name → file name relative to scenes/
    // The file of a registered scene, or null.
    const std::string* file(std::string_view name) const;
};

// Each file is read and parsed once, converted to SceneDef, and then checked by a trial build in a
// scratch world (which runs the field setters, so that every error a real build could meet is found
// before the current scene is touched). Only files that passed are cached; a file with errors is read
// again next time it is asked for, and reports its errors again.
//
// Errors are appended as "file:/json/pointer (line N): what was expected", or "file (line N): ..."
// for malformed JSON.
//
// Component types must be registered before the first file naming them is parsed: the parsed form
// keeps pointers to the registry's types and fields.
class SceneFiles {
public:
    explicit SceneFiles(std::string assetsRoot);
    ~SceneFiles();
    SceneFiles(const SceneFiles&) = delete;
    SceneFiles& operator=(const SceneFiles&) = delete;

    const std::string& root() const;

    // The scene file at `path`, parsed and checked; null when it has errors.
    std::shared_ptr<const SceneDef> scene(const std::string& path, std::vector<std::string>& errors);
    // The template "props/house" (assets/templates/props/house.json); null when it has errors.
    std::shared_ptr<const TemplateDef> findTemplate(std::string_view name, std::vector<std::string>& errors);
    // Reads assets/scenes/index.json; false (with errors) when it is missing or malformed.
    bool readIndex(SceneIndex& index, std::vector<std::string>& errors) const;

    // "props/house": parts of letters, digits, '_' and '-' joined by '/'. Nothing else is ever joined
    // to a folder.
    static bool isTemplateName(std::string_view name);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace engine
