// engine/graphics/FrameRenderer.hpp — draws one world's whole frame: its scene's cameras, then its UI.
#pragma once
#include "engine/graphics/SceneRenderer.hpp"
#include "engine/graphics/UiRenderer.hpp"
#include "engine/render/Renderer.hpp"

#include <string>
#include <vector>

namespace engine {

class SceneGraphics;
class UiSystem;
class World;

// Lives as long as its renderer, across runs; attach() it to each run's world. A frame is
// beginFrame (cleared to SceneRenderer::clearColor), the scene, the UI, endFrame: presenting it
// (Window::swap) or reading it back (Renderer::readPixels) is the caller's.
class FrameRenderer {
public:
    explicit FrameRenderer(Renderer& renderer);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // One frame of the given scene (its SceneGraphics) and UI; either may be null: a world without a
    // scene draws only its UI over the clear colour, one without UI only its scene.
    void draw(SceneGraphics* scene, UiSystem* ui);

    // Draws `world` (SceneGraphics::of(world) and `ui`) in the render step of each of its frames,
    // until detach(). A frame that loaded a scene (World::sceneLoadedThisFrame) preloads the scene
    // first and is drawn only to warm the renderer: whoever presents must not show it, but leave the
    // previous picture up. Attaching again moves to the new world.
    void attach(World& world, UiSystem* ui);
    void detach();
    // The frame of the attached world, drawn now (between frames: a screenshot).
    void drawAttached();

    // Every sprite, material texture and label text of `world`'s objects, active or not, read now
    // (see Renderer::preloadSprite): what a screen will show is ready before it first draws.
    void preload(World& world);

    Renderer& renderer() { return renderer_; }

private:
    // One piece of warming a frame, from the first frame on: the mesh shader variants, then every
    // material's texture. A software renderer spends milliseconds on each the first time; spread
    // over the first frames (a splash screen's), they leave the loads of later scenes.
    void warmOne();

    Renderer& renderer_;
    SceneRenderer scene_;
    UiRenderer ui_;
    World* world_ = nullptr;
    UiSystem* worldUi_ = nullptr;
    int hook_ = 0;
    int warmStep_ = 0; // next Renderer::preloadMeshShaders step
    bool warmListed_ = false;
    std::vector<std::string> warmTextures_; // still to read, last first
};

} // namespace engine
