// engine/graphics/StaticBatches.hpp — repeated meshes that stay put, gathered into instanced batches.
#pragma once
#include "engine/graphics/PrimitiveMesh.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/render/Renderer.hpp"

#include <array>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace engine {

class MeshRenderer;
struct Material;

// A sphere around a mesh in its own space.
struct MeshBounds {
    Vec3 centre;
    float radius = 0.0f;
};

// A scene has hundreds of meshes, and most of them are the same few models standing still: trees,
// fences, coins, houses of one model. Each draw costs the driver (a software one most), so live
// renderers whose world pose has not changed for `stillFrames` frames, with an opaque look, are
// grouped by mesh, shared material, tint and ground cell (cellSize metres a side, so that a camera
// that sees a part of the scene culls the rest group by group); a group of two or more is one
// instanced draw, its placements uploaded once and again only when its members change. A renderer
// that moves, changes its mesh, material or tint, or turns translucent leaves its batch in that
// frame and draws on its own until it has held still again. Translucent looks are never batched:
// they keep their far-to-near order, draw by draw.
//
// Lives with its SceneRenderer (across runs): a batch is released in the first frame that has no
// members for it, and all of them with this object.
class StaticBatches {
public:
    static constexpr int stillFrames = 10;
    static constexpr float cellSize = 80.0f;

    struct Batch {
        InstanceSetHandle set;
        MeshRenderer* first = nullptr; // a member: the batch's look is every member's
        Vec3 centre;                   // a sphere around every placement, in the world
        float radius = 0.0f;
        int count = 0;
    };

    using Meshes = std::array<MeshHandle, std::size(allPrimitiveMeshes)>;
    using Bounds = std::array<MeshBounds, std::size(allPrimitiveMeshes)>;

    explicit StaticBatches(Renderer& renderer);
    ~StaticBatches();
    StaticBatches(const StaticBatches&) = delete;
    StaticBatches& operator=(const StaticBatches&) = delete;

    // Once per frame, before any camera draws: sorts the live renderers (each with a mesh, uploaded in
    // `meshes` with its `bounds`) into this frame's batches and `loose`, the ones to draw one by one.
    void update(const std::vector<MeshRenderer*>& live, const Meshes& meshes, const Bounds& bounds,
                std::vector<MeshRenderer*>& loose);
    // This frame's batches (valid until the next update).
    const std::vector<const Batch*>& batches() const { return current_; }

private:
    struct Key {
        PrimitiveMesh mesh;
        const Material* material;
        Color tint;
        int cellX, cellZ;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Group {
        Batch batch;
        std::vector<MeshRenderer*> members; // this frame's
        std::uint64_t signature = 0;        // of the members (and their poses) it was uploaded with
    };
    void rebuild(Group& group, MeshHandle mesh, const MeshBounds& local);

    Renderer& renderer_;
    std::unordered_map<Key, Group, KeyHash> groups_;
    std::vector<const Batch*> current_;
    std::vector<Mat4> scratch_;
};

} // namespace engine
