// engine/nav/NavMeshData.hpp — what a navigation mesh is built from: walkable triangles, carved
// volumes and the build settings.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Mat4.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {

// A vertical prism whose footprint is a convex polygon: everything inside it is cut out of the mesh
// (with the agent radius as clearance around it). Footprint points are (x, z) in world space, in
// either winding.
struct NavVolume {
    std::vector<Vec2> footprint; // .x is world x, .y is world z
    float minY = 0.0f;
    float maxY = 0.0f;
};

// A triangle soup of static geometry in world space. Every triangle is solid (agents cannot stand
// inside it); a triangle is walkable when it faces up, that is when cross(b - a, c - a) has y > 0,
// which in the engine's left-handed frame is clockwise seen from above. Down-facing and steep
// triangles still block.
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices; // three per triangle
    std::vector<NavVolume> obstacles;

    bool empty() const { return indices.empty(); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }

    // A box of `size` centred on the local origin, through `localToWorld`: its up-facing top is
    // walkable, its sides and bottom block.
    void addBox(const Mat4& localToWorld, Vec3 size);
    // A plane of size.x by size.z in the local xz plane, facing local +y.
    void addPlane(const Mat4& localToWorld, Vec3 size);
    // A box of `size` centred on the local origin, cut out as an obstacle (its footprint is the
    // convex hull of the transformed corners, so a tilted box carves its whole shadow).
    void addObstacleBox(const Mat4& localToWorld, Vec3 size);
};

// The voxel resolution and the agent the mesh is built for. Heights snap to `cellHeight`; agents
// may be smaller than the build agent but not wider or taller without clipping corners.
struct NavBuildSettings {
    float cellSize = 0.3f;    // horizontal voxel size, metres
    float cellHeight = 0.2f;  // vertical voxel size, metres
    float agentRadius = 0.4f; // clearance kept from walls and obstacles, metres
    float agentHeight = 2.0f; // headroom needed to pass, metres
    float maxClimb = 0.5f;    // highest step an agent walks up, metres
    float maxSlope = 45.0f;   // steepest walkable slope, degrees

    bool operator==(const NavBuildSettings&) const = default;
};

// Geometry and settings together: everything a build depends on.
struct NavMeshData {
    NavGeometry geometry;
    NavBuildSettings settings;
};

// A 64-bit FNV-1a hash of everything that changes the built mesh; equal inputs hash equal.
uint64_t hashNavMeshData(const NavGeometry& geometry, const NavBuildSettings& settings);

} // namespace engine
