// engine/graphics/SceneRenderer.hpp — draws a world's scene: each live camera's view of the live mesh
// renderers, with the scene's light and fog.
#pragma once
#include "engine/graphics/Model.hpp"
#include "engine/graphics/PrimitiveMesh.hpp"
#include "engine/graphics/StaticBatches.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Mat4.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/render/Renderer.hpp"
#include <memory>

#include <array>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Camera;
class MeshRenderer;
class ParticleRenderer;
class SceneGraphics;
struct Frustum;

// Lives as long as its renderer (across runs): the built-in meshes and the models are uploaded once
// each, on first use, and released with it. Per camera, opaque renderers draw first, near to far by their
// origin's distance from the camera (the depth test decides what shows; the order only spares shading what is
// hidden), then translucent ones (alpha below 1 after the tint) far to near by their origin's distance from
// the camera; opaque ones whose material is never fogged (a sky) come after the other opaque ones, with the
// fog off, so the nearer meshes have hidden most of them. A renderer whose mesh's bounding sphere lies
// outside the camera's view is not drawn for that camera: a village has hundreds of meshes, and a camera sees
// a part of them.
// Repeated meshes that stand still are drawn in instanced batches (see StaticBatches), each culled by
// the sphere around its placements and sorted among the opaque draws by that sphere's nearest point.
// The scene's fog is drawn by the cameras that cover the screen; a camera of a part of it (a minimap
// looking down from high above) sees through no air. The quality tier (Renderer::quality) decides the
// shadows: blob shadows after each camera's opaque meshes, or a shadow map of the sun drawn before the
// first full-screen camera, around what it looks at, and used by every camera of the frame.
class SceneRenderer {
public:
    // The clear colour of a frame when no live camera covers the whole screen.
    static constexpr Color noCameraClear = Color::black();

    explicit SceneRenderer(Renderer& renderer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // The colour to begin the frame with: the highest-depth live full-screen camera's clear colour
    // (of equal depths the one created last, which draws last), else noCameraClear.
    static Color clearColor(const SceneGraphics* scene);

    // Draws the scene into the frame the renderer has begun. A scene without a live camera draws nothing.
    void draw(SceneGraphics& scene);

private:
    struct Deferred {
        MeshRenderer* renderer;
        MeshHandle mesh;
        Mat4 model;
        float distance;
        const StaticBatches::Batch* batch = nullptr; // instead of the renderer's own placement
    };
    MeshHandle meshFor(PrimitiveMesh kind);
    // The uploaded mesh of what the renderer names (a primitive or a model) and its bounds; false
    // when it names nothing drawable.
    bool meshOf(MeshRenderer& renderer, MeshHandle& mesh, MeshBounds& bounds);
    // One opaque or translucent draw (a renderer's or a batch's) under the camera's fog `air`.
    void drawOne(const Deferred& d, const Fog& air);
    // The look's passes (see QualityTier): the sun's shadow map around what `camera` looks at, drawn
    // before it; the scene's blob shadows in `sees`, after its opaque meshes.
    void drawShadowMap(SceneGraphics& scene, const Camera& camera, const DirectionalLight& sun);
    void drawBlobShadows(SceneGraphics& scene, const Frustum& sees);

    Renderer& renderer_;
    std::unique_ptr<ParticleRenderer> particles_; // camera-facing quads, after the meshes of each camera
    std::array<MeshHandle, std::size(allPrimitiveMeshes)> meshes_{};
    std::array<MeshBounds, std::size(allPrimitiveMeshes)> bounds_{}; // set as each mesh is uploaded
    std::unique_ptr<StaticBatches> batches_;
    std::vector<MeshRenderer*> loose_; // this frame's renderers drawn one by one
    std::vector<Camera*> cameras_;     // reused every frame
    std::vector<Deferred> deferred_;   // likewise: translucent draws
    std::vector<Deferred> opaque_;     // and opaque ones
    std::vector<Deferred> unfogged_;   // and opaque ones never fogged
    struct Uploaded {
        MeshHandle mesh;
        MeshBounds bounds;
    };
    // Held, so a model stays alive (and its address unique) while its upload is in use.
    std::unordered_map<std::shared_ptr<const Model>, Uploaded> models_;
    std::vector<ShadowDisc> discs_; // likewise: blob shadows in view
    // The looks (shared material, and whether the tint makes it translucent) drawn at least once.
    // Keyed by address: a material freed and another made in its place only goes without its first
    // draw out of view. Materials made per renderer come and go, so the set is bounded.
    static constexpr std::size_t kMostLooksKept = 4096;
    struct Look {
        const Material* material;
        bool translucent;
        bool operator==(const Look&) const = default;
    };
    struct LookHash {
        std::size_t operator()(const Look& l) const;
    };
    std::unordered_set<Look, LookHash> warmed_;
};

} // namespace engine
