// engine/particles/ParticleRenderer.hpp — draws a world's live particles as camera-facing quads.
#pragma once
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Mat4.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

class World;

// One particle as drawn: a unit quad placed by `model`, in `color`.
struct ParticleQuad {
    Mat4 model;
    Color color;
    float distance = 0; // from the camera, for the far-to-near order
};

// Lives as long as its renderer (the quad mesh is uploaded once, on first use, and released with it).
// Call draw() once per camera, inside a frame, after the renderer's camera was set for that camera and
// after the opaque scene: particles are unlit and blend over what is drawn, far to near across all
// systems, without writing depth.
class ParticleRenderer {
public:
    explicit ParticleRenderer(Renderer& renderer);
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    void draw(const World& world, Vec3 cameraPosition, const Quat& cameraRotation);

    // The quads of `world`'s live particles facing a camera at that pose, far to near (no GL needed).
    static void collect(const World& world, Vec3 cameraPosition, const Quat& cameraRotation,
                        std::vector<ParticleQuad>& out);
    // The unit quad: 1 m square in the xy plane, its front facing -z (towards a camera that looks
    // along +z), so rotating it by the camera's rotation turns it to face that camera.
    static MeshData quadMesh();

private:
    Renderer& renderer_;
    MeshHandle quad_;
    std::vector<ParticleQuad> quads_; // reused every call
};

} // namespace engine
