// engine/graphics/GraphicsTypes.cpp — component registration, with MeshRenderer's read-only "mainTexture".
#include "engine/graphics/GraphicsTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "engine/graphics/BlobShadow.hpp"
#include "engine/graphics/Camera.hpp"
#include "engine/graphics/FogSettings.hpp"
#include "engine/graphics/Light.hpp"
#include "engine/graphics/Materials.hpp"
#include "engine/graphics/MeshRenderer.hpp"

namespace engine {

namespace {
// The main texture of the renderer's shared material as it is now, so a scenario can check what game
// code set on a material. Writing it from scene data would change every holder of the material
// depending on load order, so it is refused: materials are defined in assets/materials.
FieldInfo mainTextureField() {
    FieldInfo f;
    f.name = "mainTexture";
    f.type = ValueTraits<std::string>::desc();
    f.get = [](const void* owner) {
        auto* mr = static_cast<const MeshRenderer*>(static_cast<const Component*>(owner));
        return ValueTraits<std::string>::to(Materials::get(mr->material)->mainTexture);
    };
    f.set = [](void*, const Value&, std::string& error) {
        error = "mainTexture is read-only here: it belongs to the shared material (assets/materials)";
        return false;
    };
    return f;
}
} // namespace

void registerGraphicsTypes() {
    const ComponentType& mesh = TypeRegistry::add<MeshRenderer>("MeshRenderer");
    // The registry hands out const types; it owns them as mutable objects, so adding the hand-built
    // field here is well defined. Registering again rebuilds the type, so it is never added twice.
    const_cast<ComponentType&>(mesh).fields.push_back(mainTextureField());
    TypeRegistry::add<Camera>("Camera");
    TypeRegistry::add<Light>("Light");
    TypeRegistry::add<FogSettings>("Fog");
    TypeRegistry::add<BlobShadow>("BlobShadow");
}

} // namespace engine
