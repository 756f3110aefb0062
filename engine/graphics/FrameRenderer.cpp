// engine/graphics/FrameRenderer.cpp — the frame's order: clear, scene, UI.
#include "engine/graphics/FrameRenderer.hpp"

#include "engine/core/World.hpp"
#include "engine/graphics/SceneGraphics.hpp"

namespace engine {

FrameRenderer::FrameRenderer(Renderer& renderer) : renderer_(renderer), scene_(renderer), ui_(renderer) {}

FrameRenderer::~FrameRenderer() {
    detach();
}

void FrameRenderer::draw(SceneGraphics* scene, UiSystem* ui) {
    renderer_.beginFrame(SceneRenderer::clearColor(scene));
    if (scene) scene_.draw(*scene);
    if (ui) ui_.draw(*ui);
    renderer_.endFrame();
}

void FrameRenderer::attach(World& world, UiSystem* ui) {
    detach();
    world_ = &world;
    worldUi_ = ui;
    hook_ = world.addHook(FramePhase::Render, [this] {
        if (!world_->sceneLoadedThisFrame()) drawAttached();
    });
}

void FrameRenderer::detach() {
    if (world_) world_->removeHook(hook_);
    world_ = nullptr;
    worldUi_ = nullptr;
    hook_ = 0;
}

void FrameRenderer::drawAttached() {
    draw(world_ ? SceneGraphics::of(*world_) : nullptr, worldUi_);
}

} // namespace engine
