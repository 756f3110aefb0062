// engine/render/MeshData.hpp — a triangle mesh as plain arrays, before it is uploaded.
#pragma once
#include "engine/math/Vec2.hpp"
#include "engine/math/Vec3.hpp"

#include <cstdint>
#include <vector>

namespace engine {

// Invariants: normals and uvs are empty or as long as positions; indices come in threes, each
// below positions.size(). Triangles are wound clockwise seen from their front (the engine's
// left-handed frame), so cross(b - a, c - a) points along the front's normal.
// Texture coordinates have (0, 0) at the bottom-left of the image and v going up.
struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }
};

} // namespace engine
