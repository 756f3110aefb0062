// engine/render/Renderer.hpp — draws frames on a Window's GL ES 3.0 context: lit meshes, then 2D over them.
#pragma once
#include "engine/math/Color.hpp"
#include "engine/math/Mat4.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/Fonts.hpp"
#include "engine/render/ImageFill.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshData.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PixelRect.hpp"
#include "engine/render/QualityTier.hpp"
#include "engine/render/SpriteCatalog.hpp"
#include "engine/render/TextLayout.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A mesh uploaded to the GPU. Empty (default) handles draw nothing; a released handle reads as stale.
struct MeshHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0: empty
    bool valid() const { return generation != 0; }
    bool operator==(const MeshHandle&) const = default;
};

// Placements of one mesh uploaded together, drawn by one instanced call. Empty (default) handles draw
// nothing; a released handle reads as stale.
struct InstanceSetHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0: empty
    bool valid() const { return generation != 0; }
    bool operator==(const InstanceSetHandle&) const = default;
};

// What the last ended frame asked of the GPU for its meshes: `draws` calls in all (single and
// instanced), `batches` of them instanced, drawing `batched` placements between them.
struct DrawCounts {
    int draws = 0;
    int batches = 0;
    int batched = 0;
};

// The scene's one directional light and its hemisphere ambient: a surface facing up takes the sky's
// colour, one facing down the ground's, and between them a blend by the normal's height
// (Lambert: ambient(n) + colour * max(n.l, 0), the second term dark where the sun is shadowed).
struct DirectionalLight {
    Vec3 direction{0.3f, -1.0f, 0.4f}; // the way the light travels (need not be unit length)
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    Color ambient{0.40f, 0.44f, 0.52f, 1.0f};       // from the sky, above
    Color groundAmbient{0.30f, 0.28f, 0.24f, 1.0f}; // from the ground, below
    // Tiers that map shadows: half the side of the square the shadow map covers, in metres (a street
    // wants tens, a close-up stage a few: the map's texels are this much finer).
    float shadowRange = 30.0f;
};

// A soft shadow on the ground (see Renderer::drawShadowDiscs): an ellipse round `centre` with the
// half-axes `across` and `along` (lying on the ground), darkest at the centre, none at the rim.
struct ShadowDisc {
    Vec3 centre;
    Vec3 across;
    Vec3 along;
    float darkness = 0.5f; // 0..1: how much of the light below the centre it takes away
};

// Linear fog by distance from the camera: none before `start`, only fog from `end` on.
struct Fog {
    bool enabled = false;
    Color color{0.7f, 0.8f, 0.9f, 1.0f};
    float start = 30.0f;
    float end = 150.0f;
};

// The renderer never decides what to draw: components call it each frame. A frame is
//   beginFrame(clear)
//   setCamera / setLight / setFog, drawMesh ...      (3D, drawn as called, depth-tested)
//   drawImage / drawText / drawRoundedRect ...        (2D, kept and drawn at endFrame in call order,
//                                                      always over this frame's 3D)
//   endFrame(), then readPixels() if a screenshot is wanted, then Window::swap().
// 2D coordinates are drawable pixels with the origin top-left and y down.
// Textures are read once per name and cached for the renderer's life; missing ones draw as a
// magenta checker after one error line. The renderer must be destroyed before its Window.
class Renderer {
public:
    // Starts on `window`'s current context; `assetRoot` is the game's assets/ folder (sprites/ and
    // textures/ are looked up under it), `fontFolder` the one holding the two faces (see Fonts). Null,
    // with an error line, when the GL driver falls short.
    static std::unique_ptr<Renderer> create(Window& window, const std::string& assetRoot,
                                            const std::string& fontFolder);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // --- frame ---
    // Clears colour and depth, sizes the viewport to the window's drawable and drops last frame's 2D.
    void beginFrame(Color clear);
    // Draws the frame's 2D over its 3D.
    void endFrame();
    // The finished frame (after endFrame, before the swap), rows top first, alpha 255.
    Picture readPixels();
    PixelSize frameSize() const; // the drawable size this frame was begun with

    // --- 3D ---
    // The camera for the next drawMesh calls: view (world to camera) and projection matrices of the
    // engine's left-handed frame (Mat4::perspective), and the camera's world position (for fog).
    // An empty viewport is the whole frame; a camera given its own viewport (a minimap) draws inside
    // it over what is there, with the depth cleared there first.
    void setCamera(const Mat4& view, const Mat4& projection, Vec3 position, const PixelRect& viewport = {});
    void setLight(const DirectionalLight& light);
    void setFog(const Fog& fog);

    // Uploads a mesh once; draw it as often as wanted. Invariants of MeshData hold (asserted).
    MeshHandle uploadMesh(const MeshData& mesh);
    void releaseMesh(MeshHandle mesh);
    // Draws `mesh` placed by `model` (local to world): the material's colour times its main texture at
    // uv * scale + offset, lit unless the material is unlit, then fogged. Translucent colours (alpha
    // below 1) blend without writing depth: draw them after the opaque ones, far to near.
    void drawMesh(MeshHandle mesh, const Mat4& model, const Material& material);
    // Uploads placements of `mesh` (each a model matrix, as drawMesh takes) once, for meshes that
    // repeat and stay put (trees, fences, houses of one model). Release a set before its mesh.
    InstanceSetHandle uploadInstances(MeshHandle mesh, std::span<const Mat4> models);
    void releaseInstances(InstanceSetHandle set);
    // Draws the set's mesh at every placement in one call, as drawMesh would one by one (same shading,
    // same arithmetic), in the set's order. Meant for opaque looks: a translucent one is drawn, but
    // its placements are not sorted far to near.
    void drawMeshInstances(InstanceSetHandle set, const Material& material);
    DrawCounts lastFrameDraws() const;

    // --- the look: quality tier, shadows (see QualityTier) ---
    // The tier the following frames draw at; a software renderer compiles what a tier needs the first
    // time it is set. The default tier at start.
    void setQuality(QualityTier tier);
    QualityTier quality() const;
    // Blob shadows, at any tier, in one draw: after the opaque meshes of a camera (they darken what
    // is drawn there already, depth-tested against it, writing no depth), before translucent ones.
    void drawShadowDiscs(const std::vector<ShadowDisc>& discs);
    // The sun's shadow map (tiers that map shadows): between beginShadowPass and endShadowPass, each
    // caster is drawn into the map's depth as the light sees it through `lightViewProjection`; the
    // lit meshes drawn after it, until the frame ends, are shadowed where the map says so. Call it
    // before the camera it serves; it leaves the camera to be set again.
    void beginShadowPass(const Mat4& lightViewProjection);
    void drawShadowCaster(MeshHandle mesh, const Mat4& model);
    void endShadowPass();
    static constexpr int shadowMapSize = 1024; // texels along each side of the map
    // Waits until the GPU has carried out everything drawn so far (a measurement's end).
    void finish();

    // --- 2D ---
    // An image in `rect`: the sprite (see SpriteCatalog; empty for a plain rectangle) times `color`,
    // showing `fill.amount` of it; `preserveAspect` fits the sprite's shape inside the rectangle,
    // centred, instead of stretching it.
    void drawImage(const PixelRect& rect, const std::string& sprite, Color color, const ImageFill& fill = {},
                   bool preserveAspect = false);
    // A material's texture in `rect` (the name as Material::mainTexture gives it): sampled at
    // uv * uvScale + uvOffset, where uv runs from (0, 0) at the rectangle's top-left to (1, 1), times
    // `color`, showing `fill.amount` of it, with corners of `radius` pixels cut off smoothly. Clamped
    // at the texture's edges rather than repeated, so a band shifted off the texture's side (a shine
    // sweeping across a button) leaves the rectangle as the edge texels are, typically transparent.
    void drawTexture(const PixelRect& rect, const std::string& texture, Color color, Vec2 uvScale,
                     Vec2 uvOffset, const ImageFill& fill = {}, float radius = 0.0f);
    // Text laid out in `rect` (see layoutText): glyphs come from an atlas built as they are first used.
    void drawText(std::string_view utf8, const PixelRect& rect, const TextStyle& style);
    // The size `utf8` takes in `style` (wrapped at `wrapWidth` when the style wraps).
    Vec2 measureText(std::string_view utf8, const TextStyle& style, float wrapWidth = 0.0f);
    // A filled rectangle with corners of `radius` pixels and smooth edges (UI panels).
    void drawRoundedRect(const PixelRect& rect, float radius, Color color);

    // --- ahead of time ---
    // Reads a sprite's image, a material texture, or the glyphs of a text in a style now, as their
    // first draw would: a screen's pictures and words are made when the screen loads, not on the
    // frame they first show (on a software renderer a texture's first upload costs tens of ms).
    void preloadSprite(const std::string& sprite);
    void preloadTexture(const std::string& texture);
    void preloadText(std::string_view utf8, const TextStyle& style);
    // Between beginFrame and endFrame: draws nothing visible, but with each mesh shader variant in
    // each state a mesh draw can need (opaque, cut-out, translucent, instanced) under the fog set now, so
    // that a software renderer compiles them now rather than in the frame that first shows such a mesh
    // (and the blob shadows' draw, and at a tier that maps shadows the shadowed variants).
    // `step` picks one of meshShaderSteps, so the cost can be spread over frames.
    // Each state with and without a texture; the last two draw instanced, whose vertex fetch a
    // software renderer compiles apart.
    static constexpr int meshShaderSteps = 8;
    void preloadMeshShaders(int step);

    // --- what it runs on ---
    const std::string& glVersion() const;  // GL_VERSION of the context
    const std::string& glRenderer() const; // GL_RENDERER
    SpriteCatalog& sprites();
    Fonts& fonts();

private:
    struct State; // GlBackend.cpp
    explicit Renderer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace engine
