// engine/data/SceneLoader.cpp — carrying out a scene load: check first, then unload, build, and call back.
#include "engine/data/SceneLoader.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/SceneBuilder.hpp"

namespace engine {

// A missing or malformed index does not stop construction: its errors are logged and hasIndex_
// stays false, so callers must ask hasIndex().
SceneLoader::SceneLoader(World& world, std::string assetsRoot)
    : world_(world), files_(std::make_unique<SceneFiles>(std::move(assetsRoot))) {
    std::vector<std::string> errors;
    hasIndex_ = files_->readIndex(index_, errors);
    for (const std::string& e : errors) Log::error("scene: " + e);
    // The callback holds a bare pointer to this loader, so it must not stay installed once the
    // loader is gone; the destructor clears it.
    world_.setSceneLoader([this](World&, const std::string& name) { return loadNow(name); });
}

SceneLoader::~SceneLoader() {
    world_.setSceneLoader(nullptr);
}

bool SceneLoader::loadNow(const std::string& name) {
    const std::string* file = index_.file(name);
    if (!file) {
        Log::error("scene: no scene named \"" + name + "\" in the scene index");
        return false;
    }
    // With the root "assets" and the index entry "intro" → "intro.json", this loads
    // "assets/scenes/intro.json". The name itself goes along only as the scene's name and for
    // messages.
    return load(files_->root() + "/scenes/" + *file, name);
}

bool SceneLoader::check(const std::string& name) {
    const std::string* file = index_.file(name);
    if (!file) {
        Log::error("scene: no scene named \"" + name + "\" in the scene index");
        return false;
    }
    std::vector<std::string> errors;
    if (files_->scene(files_->root() + "/scenes/" + *file, errors)) return true;
    for (const std::string& e : errors) Log::error("scene: " + e);
    Log::error("scene: \"" + name + "\" cannot be loaded (" + std::to_string(errors.size()) +
               (errors.size() == 1 ? " error" : " errors") + ")");
    return false;
}

bool SceneLoader::loadFileNow(const std::string& path, const std::string& sceneName) {
    return load(path, sceneName);
}

// The shared path of loadNow and loadFileNow. Whatever can be wrong with the file is found by
// files_->scene, before the first call that changes the world, which is why a false from there
// leaves the current scene running.
bool SceneLoader::load(const std::string& path, const std::string& sceneName) {
    std::vector<std::string> errors;
    std::shared_ptr<const SceneDef> scene = files_->scene(path, errors);
    if (!scene) {
        for (const std::string& e : errors) Log::error("scene: " + e);
        Log::error("scene: \"" + sceneName + "\" not loaded (" + std::to_string(errors.size()) +
                   (errors.size() == 1 ? " error" : " errors") + "); the current scene stays");
        return false;
    }

    // From here on the old scene cannot be kept, so nothing that may reject the file belongs below
    // this line.
    world_.unloadScene();
    world_.beginBuild();
    std::vector<Object*> roots;
    // The builder appends to the same error list, which the failure branch below logs.
    SceneBuilder builder(world_, errors);
    builder.addScene(*scene, roots);
    if (!builder.finish()) {
        // The trial build passed, so only a change of the type registry since can bring us here.
        // Nothing was called back yet: hide what was built and let the frame's end destroy it.
        for (const std::string& e : errors) Log::error("scene: " + e);
        Log::error("scene: \"" + sceneName +
                   "\" failed to build after its check passed (were component types "
                   "registered again?)");
        for (Object* r : roots) {
            r->setActive(false);
            world_.destroy(r);
        }
        world_.setSceneName("");
        // beginBuild needs its endBuild on this path too; the empty list hands over none of the
        // hidden roots.
        world_.endBuild({});
        return false;
    }
    // Set before the callbacks: created and enabled of the new scene see its name.
    world_.setSceneName(sceneName);
    world_.endBuild(roots);
    return true;
}

TemplateRef SceneLoader::loadTemplate(std::string_view name) {
    std::vector<std::string> errors;
    std::shared_ptr<const TemplateDef> t = files_->findTemplate(name, errors);
    for (const std::string& e : errors) Log::error("scene: " + e);
    TemplateRef ref;
    if (!t) return ref;
    ref.name = t->name;
    ref.data = t;
    return ref;
}

bool SceneLoader::validateFile(const std::string& assetsRoot, const std::string& path, std::string& error) {
    // This SceneFiles lives for one call, so nothing is cached between calls and the file is read
    // afresh each time.
    SceneFiles files(assetsRoot);
    std::vector<std::string> errors;
    bool ok = files.scene(path, errors) != nullptr;
    error.clear();
    // The line break goes before each error except the first: "a" and "b" give two lines with no
    // trailing break.
    for (const std::string& e : errors) error += (error.empty() ? "" : "\n") + e;
    return ok;
}

} // namespace engine
