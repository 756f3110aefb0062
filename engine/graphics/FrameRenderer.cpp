// engine/graphics/FrameRenderer.cpp — the frame's order: clear, scene, UI.
#include "engine/graphics/FrameRenderer.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/graphics/Materials.hpp"
#include "engine/graphics/MeshRenderer.hpp"
#include "engine/graphics/SceneGraphics.hpp"
#include "engine/graphics/UiDrawPlan.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/TextLabel.hpp"

namespace engine {

FrameRenderer::FrameRenderer(Renderer& renderer) : renderer_(renderer), scene_(renderer), ui_(renderer) {}

FrameRenderer::~FrameRenderer() {
    detach();
}

void FrameRenderer::draw(SceneGraphics* scene, UiSystem* ui) {
    renderer_.beginFrame(SceneRenderer::clearColor(scene));
    if (scene) scene_.draw(*scene);
    if (ui) ui_.draw(*ui);
    warmOne();
    renderer_.endFrame();
}

void FrameRenderer::warmOne() {
    if (world_ && world_->sceneLoadedThisFrame()) return; // a load frame has its own scene to ready
    if (warmStep_ < Renderer::meshShaderSteps) {
        renderer_.preloadMeshShaders(warmStep_++);
        return;
    }
    if (!warmListed_) {
        warmListed_ = true;
        MaterialLibrary& library = Materials::library();
        for (const std::string& name : library.names())
            if (std::shared_ptr<Material> m = library.find(name); m && !m->mainTexture.empty())
                warmTextures_.push_back(m->mainTexture);
    }
    if (warmTextures_.empty()) return;
    renderer_.preloadTexture(warmTextures_.back()); // a name already read costs a lookup
    warmTextures_.pop_back();
}

void FrameRenderer::attach(World& world, UiSystem* ui) {
    detach();
    world_ = &world;
    worldUi_ = ui;
    hook_ = world.addHook(FramePhase::Render, [this] {
        // A loaded scene's frame is drawn but not shown: the renderer's first use of its meshes
        // and states (shader variants a software renderer compiles) is paid here, out of sight.
        if (world_->sceneLoadedThisFrame()) preload(*world_);
        drawAttached();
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

void FrameRenderer::preload(World& world) {
    // Quietly: a material name that is wrong is reported where it is used, when it goes live.
    auto textureOf = [](const std::string& material) {
        std::shared_ptr<Material> m =
            material.empty() ? Materials::defaultMaterial() : Materials::library().find(material);
        return m ? m->mainTexture : std::string();
    };
    const float sizeScale = UiDrawPlan::sizeScale(renderer_.frameSize());
    world.visit([&](Object& o) {
        for (const std::unique_ptr<Component>& c : o.components()) {
            if (auto* image = dynamic_cast<Image*>(c.get())) {
                renderer_.preloadSprite(image->sprite.name);
                if (!image->material.empty()) renderer_.preloadTexture(textureOf(image->material.name));
            } else if (auto* mesh = dynamic_cast<MeshRenderer*>(c.get())) {
                renderer_.preloadTexture(textureOf(mesh->material.name));
            } else if (auto* label = dynamic_cast<TextLabel*>(c.get()); label && sizeScale > 0.0f) {
                // (no frame drawn yet, no size to lay text out at: the first scene's texts come lazily)
                TextStyle style;
                style.size = label->fontSize * sizeScale;
                style.bold = label->bold;
                renderer_.preloadText(label->text(), style);
            }
        }
        return true;
    });
}

} // namespace engine
