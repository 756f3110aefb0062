// engine/particles/ParticleRenderer.cpp — billboards for every live particle, sorted far to near.
#include "engine/particles/ParticleRenderer.hpp"

#include <algorithm>

#include "engine/particles/ParticleSystem.hpp"
#include "engine/render/Material.hpp"

namespace engine {

// Turns a world's live particles into one draw call each. draw has collect fill the reused quads_
// buffer, sorted by distance, then draws one shared quad mesh once per entry. collect is static
// and uses no renderer, so it can run by itself. The renderer is held by reference and used again
// in the destructor, so it must outlive this object.
ParticleRenderer::ParticleRenderer(Renderer& renderer) : renderer_(renderer) {}

ParticleRenderer::~ParticleRenderer() {
    if (quad_.valid()) renderer_.releaseMesh(quad_);
}

MeshData ParticleRenderer::quadMesh() {
    MeshData m;
    // Clockwise seen from the front (-z side): bottom-left, top-left, top-right, bottom-right.
    m.positions = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    m.normals.assign(4, Vec3{0, 0, -1});
    m.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

void ParticleRenderer::collect(const World& world, Vec3 cameraPosition, const Quat& cameraRotation,
                               std::vector<ParticleQuad>& out) {
    out.clear();
    for (const ParticleSystem* system : ParticleSystem::liveSystems(world))
        for (const Particle& p : system->particles()) {
            ParticleQuad q;
            // The quad copies the camera's rotation instead of aiming at its position, so all
            // quads lie parallel to the view plane.
            q.model = Mat4::trs(p.position, cameraRotation, {p.size, p.size, p.size});
            q.color = p.color;
            q.distance = distance(p.position, cameraPosition);
            out.push_back(q);
        }
    // Stable, so particles at equal distances keep the order they were gathered in.
    std::stable_sort(out.begin(), out.end(),
                     [](const ParticleQuad& a, const ParticleQuad& b) { return a.distance > b.distance; });
}

void ParticleRenderer::draw(const World& world, Vec3 cameraPosition, const Quat& cameraRotation) {
    collect(world, cameraPosition, cameraRotation, quads_);
    if (quads_.empty()) return;
    if (!quad_.valid()) quad_ = renderer_.uploadMesh(quadMesh());
    Material material;
    material.unlit = true;
    for (const ParticleQuad& q : quads_) {
        material.color = q.color;
        renderer_.drawMesh(quad_, q.model, material);
    }
}

} // namespace engine
