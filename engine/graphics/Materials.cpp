// engine/graphics/Materials.cpp — the process-wide library, its loading and its run reset.
#include "engine/graphics/Materials.hpp"

#include "engine/core/Statics.hpp"
#include "engine/graphics/MaterialFiles.hpp"

namespace engine {

namespace {
Material defaultValues() {
    Material m;
    m.name = "default";
    return m;
}
} // namespace

MaterialLibrary& Materials::library() {
    static MaterialLibrary lib;
    return lib;
}

int Materials::load(const std::string& assetRoot) {
    // Registering again replaces the hook, so loading twice (tests) keeps one.
    Statics::addResetHook("materials", [] { Materials::resetAll(); });
    return loadMaterialFolder(assetRoot, library());
}

std::shared_ptr<Material> Materials::get(const MaterialAsset& asset) {
    if (asset.empty()) return defaultMaterial();
    return library().get(asset.name);
}

const std::shared_ptr<Material>& Materials::defaultMaterial() {
    static const std::shared_ptr<Material> material = std::make_shared<Material>(defaultValues());
    return material;
}

void Materials::resetAll() {
    library().resetAll();
    *defaultMaterial() = defaultValues();
}

} // namespace engine
