// engine/graphics/MeshRenderer.cpp — mesh and material resolution, reported once per name, and registration.
#include "engine/graphics/MeshRenderer.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/graphics/Materials.hpp"
#include "engine/graphics/Models.hpp"
#include "engine/graphics/SceneGraphics.hpp"

namespace engine {

namespace {
// Walks from the object up to its root, putting each name in front: "door" under "house" gives
// "/house/door".
std::string pathOf(const Object& o) {
    std::string path;
    for (const Object* p = &o; p; p = p->parent()) path = "/" + p->name() + path;
    return path;
}
} // namespace

void MeshRenderer::reflect(Reflector<MeshRenderer>& r) {
    // "mainTexture" (read-only) is added by registerGraphicsTypes: it is not a member.
    r.field("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::material)
        .field("color", &MeshRenderer::color);
}

std::optional<PrimitiveMesh> MeshRenderer::primitive() {
    // The flag is needed because an empty result is also a valid cached answer. Without it, an
    // unknown name would be looked up and logged again on every call.
    if (meshResolved_ && resolvedMesh_ == mesh) return primitive_;
    meshResolved_ = true;
    resolvedMesh_ = mesh;
    primitive_ = mesh.empty() ? std::nullopt : primitiveMeshNamed(mesh);
    // Dropped before the new lookup, so that changing mesh from a model to "box" does not leave
    // the old model behind.
    model_ = nullptr;
    // Built-in names are tried first, so a model with the same name as a primitive is never looked
    // up.
    if (mesh.empty() || primitive_) return primitive_;
    std::string why;
    model_ = Models::find(mesh, &why);
    if (!model_)
        Log::error("graphics: MeshRenderer on " + pathOf(object()) + ": unknown mesh \"" + mesh +
                   "\" (expected box, plane, sphere, cylinder, cone, capsule or a model: " + why +
                   "); it draws nothing");
    return primitive_;
}

const std::shared_ptr<const Model>& MeshRenderer::model() {
    // Called for its side effect: it brings model_ up to date with the current mesh name.
    primitive();
    return model_;
}

const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() {
    // The null test forces the first lookup even for an empty name, which already equals the
    // initial resolvedMaterial_.
    if (!material_ || resolvedMaterial_ != material.name) {
        resolvedMaterial_ = material.name;
        material_ = Materials::get(material);
    }
    return material_;
}

MeshRenderer::~MeshRenderer() {
    if (registration_.scene) registration_.scene->remove(*this);
}

void MeshRenderer::onEnabled() {
    // Resolving now reports bad names in headless runs as well, where nothing draws.
    primitive();
    sharedMaterial();
    if (SceneGraphics* s = SceneGraphics::of(world())) s->add(*this);
}

void MeshRenderer::onDisabled() {
    if (registration_.scene) registration_.scene->remove(*this);
}

} // namespace engine
