// engine/graphics/MeshRenderer.hpp — draws a built-in mesh or a model with a shared material at its object's
// pose.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/data/AssetRef.hpp"
#include "engine/graphics/GraphicsRegistration.hpp"
#include "engine/graphics/Model.hpp"
#include "engine/graphics/PrimitiveMesh.hpp"
#include "engine/math/Color.hpp"
#include "engine/render/Material.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

template <class T>
class Reflector;

// Drawn with the object's world matrix while live. `material` names a shared material of the
// library (see Materials): a change made to it (a texture set on "tractor") shows on every renderer
// that uses it; `color` tints this renderer only. An empty material is the default white one.
//
// `mesh` names a built-in primitive ("box") or a model of models/ ("village/house", or a variant:
// "village/house:brick"; see Models).
//
// Names are resolved when the renderer becomes live, so a bad one is reported in headless runs too:
// an unknown mesh writes one error line and draws nothing; an unknown material writes one error line
// and draws magenta. Changing either field later is seen at the next draw.
//
// Scenarios read the material's current main texture through the read-only field "mainTexture".
class MeshRenderer : public Component {
public:
    std::string mesh; // see PrimitiveMesh and Models; empty: nothing to draw (not an error)
    MaterialAsset material;
    Color color = Color::white();

    static void reflect(Reflector<MeshRenderer>& r);

    // The mesh kind `mesh` names, or nothing (an unknown name is reported once per name).
    std::optional<PrimitiveMesh> primitive();
    // The model `mesh` names, or null (a primitive, or an unknown name).
    const std::shared_ptr<const Model>& model();
    // The shared material `material` names (the library's own object: changing it changes it for
    // every holder). Never null.
    const std::shared_ptr<Material>& sharedMaterial();

    ~MeshRenderer() override;

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class SceneGraphics;
    friend class StaticBatches;
    GraphicsRegistration registration_;
    std::string resolvedMesh_; // what primitive_ was resolved from
    std::optional<PrimitiveMesh> primitive_;
    std::shared_ptr<const Model> model_;
    bool meshResolved_ = false;
    std::string resolvedMaterial_; // what material_ was resolved from
    std::shared_ptr<Material> material_;
    // StaticBatches' view: the world stamp (see Transform) seen in the last frame drawn, and for how
    // many frames in a row it held.
    std::uint64_t drawnStamp_ = 0;
    int stillFrames_ = 0;
};

} // namespace engine
