// engine/graphics/Model.hpp — a model as drawing uses it: one merged mesh and the sphere around it.
#pragma once
#include "engine/math/Vec3.hpp"
#include "engine/render/MeshData.hpp"

#include <string>

namespace engine {

// Built once from its file (see ModelFile) and shared by every renderer that names it, so every
// house of one variant is the same mesh: the renderer can draw them as one batch.
struct Model {
    std::string name; // as scene data names it: "village/house" or "village/house:brick"
    MeshData mesh;
    Vec3 centre; // a sphere around every vertex, in the model's own space
    float radius = 0.0f;
};

} // namespace engine
