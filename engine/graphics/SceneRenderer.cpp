// engine/graphics/SceneRenderer.cpp — cameras in depth order, opaque then translucent meshes.
#include "engine/graphics/SceneRenderer.hpp"

#include "engine/particles/ParticleRenderer.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/graphics/BlobShadow.hpp"
#include "engine/graphics/Camera.hpp"
#include "engine/graphics/FogSettings.hpp"
#include "engine/graphics/Light.hpp"
#include "engine/graphics/MeshRenderer.hpp"
#include "engine/graphics/SceneGraphics.hpp"
#include "engine/math/Frustum.hpp"
#include "engine/render/MeshData.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

SceneRenderer::SceneRenderer(Renderer& renderer)
    : renderer_(renderer), particles_(std::make_unique<ParticleRenderer>(renderer)),
      batches_(std::make_unique<StaticBatches>(renderer)) {}

SceneRenderer::~SceneRenderer() {
    batches_.reset(); // its sets go before their meshes
    for (MeshHandle h : meshes_)
        if (h.valid()) renderer_.releaseMesh(h);
    for (auto& [model, uploaded] : models_) renderer_.releaseMesh(uploaded.mesh);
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

namespace {

// The sphere around a box around the positions: not the least sphere, but a tight one for the
// boxes, balls and cylinders of the built-in meshes.
void boundingSphere(const MeshData& mesh, Vec3& centre, float& radius) {
    centre = Vec3{};
    radius = 0.0f;
    if (mesh.positions.empty()) return;
    Vec3 lo = mesh.positions.front(), hi = lo;
    for (Vec3 p : mesh.positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    centre = (lo + hi) * 0.5f;
    for (Vec3 p : mesh.positions) radius = std::max(radius, (p - centre).length());
}

// How far the model matrix stretches a length at most: its longest axis.
float largestScale(const Mat4& model) {
    float largest = 0.0f;
    for (int c = 0; c < 3; ++c)
        largest = std::max(largest, Vec3{model.at(0, c), model.at(1, c), model.at(2, c)}.length());
    return largest;
}

} // namespace

std::size_t SceneRenderer::LookHash::operator()(const Look& look) const {
    return std::hash<const Material*>{}(look.material) ^ (look.translucent ? 1u : 0u);
}

MeshHandle SceneRenderer::meshFor(PrimitiveMesh kind) {
    const auto i = static_cast<std::size_t>(kind);
    MeshHandle& h = meshes_[i];
    if (!h.valid()) {
        const MeshData mesh = makePrimitiveMesh(kind);
        boundingSphere(mesh, bounds_[i].centre, bounds_[i].radius);
        h = renderer_.uploadMesh(mesh);
    }
    return h;
}

bool SceneRenderer::meshOf(MeshRenderer& r, MeshHandle& mesh, MeshBounds& bounds) {
    if (std::optional<PrimitiveMesh> kind = r.primitive()) {
        mesh = meshFor(*kind); // its bounds are known once it is uploaded
        bounds = bounds_[static_cast<std::size_t>(*kind)];
        return true;
    }
    const std::shared_ptr<const Model>& model = r.model();
    if (!model) return false;
    auto it = models_.find(model);
    if (it == models_.end())
        it = models_
                 .emplace(model, Uploaded{renderer_.uploadMesh(model->mesh), {model->centre, model->radius}})
                 .first;
    mesh = it->second.mesh;
    bounds = it->second.bounds;
    return true;
}

void SceneRenderer::drawOne(const Deferred& d, const Fog& haze) {
    MeshRenderer& r = d.batch ? *d.batch->first : *d.renderer; // a batch's look is every member's
    const Material& shared = *r.sharedMaterial();
    const bool clearOfFog = !shared.fog && haze.enabled;
    if (clearOfFog) renderer_.setFog({});
    const Material* look = &shared;
    Material tinted;
    if (r.color != Color::white()) {
        tinted = shared;
        tinted.color = shared.color * r.color;
        look = &tinted;
    }
    if (d.batch)
        renderer_.drawMeshInstances(d.batch->set, *look);
    else
        renderer_.drawMesh(d.mesh, d.model, *look);
    if (clearOfFog) renderer_.setFog(haze);
}

void SceneRenderer::draw(SceneGraphics& scene) {
    scene.camerasInDrawOrder(cameras_);
    if (cameras_.empty()) return;
    const PixelSize frame = renderer_.frameSize();
    const Light* light = scene.light();
    const FogSettings* fog = scene.fog();
    const DirectionalLight sun = light ? light->directional() : DirectionalLight{};
    const Fog haze = fog ? fog->fog() : Fog{};

    batches_->update(
        scene.liveMeshRenderers(),
        [this](MeshRenderer& r, MeshHandle& mesh, MeshBounds& bounds) { return meshOf(r, mesh, bounds); },
        loose_);

    bool first = true;
    for (Camera* camera : cameras_) {
        PixelRect viewport = camera->pixelViewport(frame);
        if (viewport.width < 1.0f || viewport.height < 1.0f) continue;
        // The first camera draws on the frame just cleared; every later one clears the depth inside
        // its own viewport (a full-screen overlay camera included), so it goes above what is there.
        PixelRect target = first && camera->coversScreen() ? PixelRect{} : viewport;
        first = false;
        // The sun's shadow map serves the first camera over the whole screen (the player's view);
        // later ones (a minimap) use the same map while the frame lasts.
        if (target.width == 0.0f && tierMapsShadows(renderer_.quality())) drawShadowMap(scene, *camera, sun);
        Vec3 eye = camera->transform().position();
        const Mat4 view = camera->viewMatrix();
        const Mat4 projection = camera->projectionMatrix(viewport.width / viewport.height);
        const Frustum sees = frustumOf(projection * view);
        renderer_.setCamera(view, projection, eye, target);
        renderer_.setLight(sun);
        const Fog air = camera->coversScreen() ? haze : Fog{}; // an inset (a map) looks through no air
        renderer_.setFog(air);

        deferred_.clear();
        opaque_.clear();
        unfogged_.clear();
        for (const StaticBatches::Batch* b : batches_->batches()) {
            // Batches are opaque: the warm draw of a look out of view is as for one renderer below.
            if (sphereOutside(sees, b->centre, b->radius)) {
                if (warmed_.size() >= kMostLooksKept) warmed_.clear();
                if (!warmed_.insert({b->first->sharedMaterial().get(), false}).second) continue;
            }
            (b->first->sharedMaterial()->fog ? opaque_ : unfogged_)
                .push_back({nullptr, {}, Mat4{}, std::max(0.0f, distance(b->centre, eye) - b->radius), b});
        }
        for (MeshRenderer* r : loose_) {
            MeshHandle mesh;
            MeshBounds local;
            if (!meshOf(*r, mesh, local)) continue;
            Mat4 model = r->transform().localToWorld();
            const bool translucent = r->sharedMaterial()->color.a * r->color.a < 1.0f;
            if (sphereOutside(sees, model.transformPoint(local.centre), local.radius * largestScale(model))) {
                // Out of view, but drawn anyway the first time its look comes up: the driver readies
                // what a look needs (its texture, a software renderer's compiled shader) at its first
                // draw, and the frame that first shows it must not wait for that.
                if (warmed_.size() >= kMostLooksKept) warmed_.clear(); // a few warm draws again
                if (!warmed_.insert({r->sharedMaterial().get(), translucent}).second) continue;
            }
            Vec3 origin{model.at(0, 3), model.at(1, 3), model.at(2, 3)};
            std::vector<Deferred>& list = translucent                 ? deferred_
                                          : !r->sharedMaterial()->fog ? unfogged_
                                                                      : opaque_;
            list.push_back({r, mesh, model, distance(origin, eye)});
        }
        // Opaque near to far: what is hidden behind a nearer mesh fails the depth test before its
        // fragments are shaded.
        std::stable_sort(opaque_.begin(), opaque_.end(),
                         [](const Deferred& a, const Deferred& b) { return a.distance < b.distance; });
        for (const Deferred& d : opaque_) drawOne(d, air);
        for (const Deferred& d : unfogged_) drawOne(d, air);
        if (!tierMapsShadows(renderer_.quality())) drawBlobShadows(scene, sees);
        std::stable_sort(deferred_.begin(), deferred_.end(),
                         [](const Deferred& a, const Deferred& b) { return a.distance > b.distance; });
        for (const Deferred& d : deferred_) drawOne(d, air);
        particles_->draw(scene.world(), eye, camera->transform().rotation());
    }
}

namespace {
// The world's view as the sun sees it: looking along `direction` (unit) from `centre`, with the
// centre's place across the view snapped to whole texels of the map, so that the shadows' edges keep
// still while the camera moves.
Mat4 sunView(Vec3 direction, Vec3 centre, float texel) {
    const Vec3 helper = std::fabs(direction.y) > 0.99f ? Vec3::forward() : Vec3::up();
    const Vec3 right = cross(helper, direction).normalized();
    const Vec3 up = cross(direction, right);
    Mat4 v;
    const Vec3 rows[3] = {right, up, direction};
    for (int r = 0; r < 3; ++r) {
        v.at(r, 0) = rows[r].x;
        v.at(r, 1) = rows[r].y;
        v.at(r, 2) = rows[r].z;
    }
    v.at(0, 3) = -std::floor(dot(right, centre) / texel) * texel;
    v.at(1, 3) = -std::floor(dot(up, centre) / texel) * texel;
    v.at(2, 3) = -dot(direction, centre);
    return v;
}

// How far the shadow map reaches towards and away from the sun from its centre, in metres.
constexpr float kShadowDepth = 120.0f;
} // namespace

void SceneRenderer::drawShadowMap(SceneGraphics& scene, const Camera& camera, const DirectionalLight& sun) {
    const Vec3 toward = sun.direction.length() > 1e-6f ? sun.direction.normalized() : Vec3{0, -1, 0};
    // Centred ahead of the camera, where most of what it sees close enough to shadow is.
    Vec3 ahead = camera.transform().forward();
    ahead.y = 0.0f;
    ahead = ahead.length() > 1e-4f ? ahead.normalized() : Vec3{};
    const float half = sun.shadowRange;
    const Vec3 centre = camera.transform().position() + ahead * (half * 0.6f);
    const float texel = 2.0f * half / float(Renderer::shadowMapSize);
    const Mat4 lightViewProjection =
        Mat4::orthographic(-half, half, -half, half, -kShadowDepth, kShadowDepth) *
        sunView(toward, centre, texel);
    const Frustum lit = frustumOf(lightViewProjection);
    renderer_.beginShadowPass(lightViewProjection);
    for (MeshRenderer* r : scene.liveMeshRenderers()) {
        // Unlit surfaces (a sky, glows) and see-through ones cast nothing.
        const Material& look = *r->sharedMaterial();
        if (look.unlit || look.color.a * r->color.a < 1.0f) continue;
        MeshHandle mesh;
        MeshBounds local;
        if (!meshOf(*r, mesh, local)) continue;
        const Mat4 model = r->transform().localToWorld();
        if (sphereOutside(lit, model.transformPoint(local.centre), local.radius * largestScale(model)))
            continue;
        renderer_.drawShadowCaster(mesh, model);
    }
    renderer_.endShadowPass();
}

void SceneRenderer::drawBlobShadows(SceneGraphics& scene, const Frustum& sees) {
    discs_.clear();
    for (const BlobShadow* b : scene.liveBlobShadows()) {
        ShadowDisc d = b->disc();
        const float reach = std::max(d.across.length(), d.along.length());
        if (!sphereOutside(sees, d.centre, reach)) discs_.push_back(d);
    }
    renderer_.drawShadowDiscs(discs_);
}

} // namespace engine
