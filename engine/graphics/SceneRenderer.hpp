// engine/graphics/SceneRenderer.hpp — draws a world's scene: each live camera's view of the live mesh
// renderers, with the scene's light and fog.
#pragma once
#include "engine/graphics/PrimitiveMesh.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Mat4.hpp"
#include "engine/render/Renderer.hpp"
#include <memory>

#include <array>
#include <vector>

namespace engine {

class Camera;
class MeshRenderer;
class ParticleRenderer;
class SceneGraphics;

// Lives as long as its renderer (across runs): the built-in meshes are uploaded once each, on first
// use, and released with it. Per camera, opaque renderers draw first in any order (the depth test
// sorts them), then translucent ones (alpha below 1 after the tint) far to near by their origin's
// distance from the camera.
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
        Mat4 model;
        float distance;
    };
    MeshHandle meshFor(PrimitiveMesh kind);
    void drawOne(MeshRenderer& renderer, PrimitiveMesh kind, const Mat4& model);

    Renderer& renderer_;
    std::unique_ptr<ParticleRenderer> particles_; // camera-facing quads, after the meshes of each camera
    std::array<MeshHandle, std::size(allPrimitiveMeshes)> meshes_{};
    std::vector<Camera*> cameras_;   // reused every frame
    std::vector<Deferred> deferred_; // likewise
};

} // namespace engine
