// engine/graphics/SceneRenderer.cpp — cameras in depth order, opaque then translucent meshes.
#include "engine/graphics/SceneRenderer.hpp"

#include "engine/particles/ParticleRenderer.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/graphics/Camera.hpp"
#include "engine/graphics/FogSettings.hpp"
#include "engine/graphics/Light.hpp"
#include "engine/graphics/MeshRenderer.hpp"
#include "engine/graphics/SceneGraphics.hpp"

#include <algorithm>

namespace engine {

SceneRenderer::SceneRenderer(Renderer& renderer)
    : renderer_(renderer), particles_(std::make_unique<ParticleRenderer>(renderer)) {}

SceneRenderer::~SceneRenderer() {
    for (MeshHandle h : meshes_)
        if (h.valid()) renderer_.releaseMesh(h);
}

Color SceneRenderer::clearColor(const SceneGraphics* scene) {
    const Camera* top = nullptr;
    if (scene)
        for (const Camera* c : scene->liveCameras()) {
            if (!c->coversScreen()) continue;
            if (!top || c->depth > top->depth || (c->depth == top->depth && c->order() > top->order()))
                top = c;
        }
    return top ? top->clearColor : noCameraClear;
}

MeshHandle SceneRenderer::meshFor(PrimitiveMesh kind) {
    MeshHandle& h = meshes_[static_cast<std::size_t>(kind)];
    if (!h.valid()) h = renderer_.uploadMesh(makePrimitiveMesh(kind));
    return h;
}

void SceneRenderer::drawOne(MeshRenderer& r, PrimitiveMesh kind, const Mat4& model) {
    const Material& shared = *r.sharedMaterial();
    if (r.color == Color::white()) {
        renderer_.drawMesh(meshFor(kind), model, shared);
        return;
    }
    Material tinted = shared;
    tinted.color = shared.color * r.color;
    renderer_.drawMesh(meshFor(kind), model, tinted);
}

void SceneRenderer::draw(SceneGraphics& scene) {
    scene.camerasInDrawOrder(cameras_);
    if (cameras_.empty()) return;
    const PixelSize frame = renderer_.frameSize();
    const Light* light = scene.light();
    const FogSettings* fog = scene.fog();
    const DirectionalLight sun = light ? light->directional() : DirectionalLight{};
    const Fog haze = fog ? fog->fog() : Fog{};

    bool first = true;
    for (Camera* camera : cameras_) {
        PixelRect viewport = camera->pixelViewport(frame);
        if (viewport.width < 1.0f || viewport.height < 1.0f) continue;
        // The first camera draws on the frame just cleared; every later one clears the depth inside
        // its own viewport (a full-screen overlay camera included), so it goes above what is there.
        PixelRect target = first && camera->coversScreen() ? PixelRect{} : viewport;
        first = false;
        Vec3 eye = camera->transform().position();
        renderer_.setCamera(camera->viewMatrix(), camera->projectionMatrix(viewport.width / viewport.height),
                            eye, target);
        renderer_.setLight(sun);
        renderer_.setFog(haze);

        deferred_.clear();
        for (MeshRenderer* r : scene.liveMeshRenderers()) {
            std::optional<PrimitiveMesh> kind = r->primitive();
            if (!kind) continue;
            Mat4 model = r->transform().localToWorld();
            if (r->sharedMaterial()->color.a * r->color.a < 1.0f) {
                Vec3 origin{model.at(0, 3), model.at(1, 3), model.at(2, 3)};
                deferred_.push_back({r, model, distance(origin, eye)});
                continue;
            }
            drawOne(*r, *kind, model);
        }
        std::stable_sort(deferred_.begin(), deferred_.end(),
                         [](const Deferred& a, const Deferred& b) { return a.distance > b.distance; });
        for (const Deferred& d : deferred_) drawOne(*d.renderer, *d.renderer->primitive(), d.model);
        particles_->draw(scene.world(), eye, camera->transform().rotation());
    }
}

} // namespace engine
