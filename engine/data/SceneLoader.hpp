// engine/data/SceneLoader.hpp — loads scenes by name: the scene index, world.loadScene, templates for code.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/data/SceneFiles.hpp"
#include "engine/data/TemplateRef.hpp"

namespace engine {

class World;

// Reads assets/scenes/index.json and installs itself as the world's scene loader, so that
// world.loadScene(name) is carried out at the start of the next frame:
//   - a name the index does not have is an error naming it, and the current scene stays;
//   - otherwise the whole new scene is parsed (or taken from the cache) and checked first; a scene
//     with any error is not loaded at all, and the current scene stays;
//   - then every root not kept alive is destroyed (disabled, then destroyed callbacks), every object
//     and component of the new scene is built, the scene name is set, and only then created and
//     enabled run for the active ones, in file order: a created callback can reach any object of the
//     scene, later ones included.
// The world must outlive the loader; the loader must outlive any instantiation of a template it parsed
// that refers back to itself (see ValueDef::link).
class SceneLoader {
public:
    SceneLoader(World& world, std::string assetsRoot);
    ~SceneLoader(); // uninstalls itself from the world
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    // Whether the index was read (its errors were logged when not).
    bool hasIndex() const { return hasIndex_; }
    // The scene the index names first; the application requests it before the first frame.
    const std::string& firstScene() const { return index_.first; }
    bool hasScene(std::string_view name) const { return index_.file(name) != nullptr; }

    // Loads a registered scene now (what loadScene does at the start of a frame). Call it between
    // frames or from the frame's scene step, never from inside a callback. False, with error lines and
    // the current scene kept, when the scene cannot be loaded.
    bool loadNow(const std::string& name);
    // Parses and checks a registered scene without loading it, so that its later load takes it ready
    // from the cache: false, with the error lines a load would write, when it could not be loaded.
    bool check(const std::string& name);
    // Loads a scene file by path, bypassing the index: for tests and tools, never for names from data.
    bool loadFileNow(const std::string& path, const std::string& sceneName);

    // A file template by name ("props/house") for code that instantiates without a scene field;
    // empty, with error lines, when it cannot be loaded.
    TemplateRef loadTemplate(std::string_view name);

    // Parses and checks a scene file without a world (a trial build in a scratch world): for tests and
    // fuzzing. False with every error line in `error`, one per line.
    static bool validateFile(const std::string& assetsRoot, const std::string& path, std::string& error);

private:
    bool load(const std::string& path, const std::string& sceneName);

    World& world_;
    std::unique_ptr<SceneFiles> files_;
    SceneIndex index_;
    bool hasIndex_ = false;
};

} // namespace engine
