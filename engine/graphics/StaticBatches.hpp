// engine/graphics/StaticBatches.hpp — repeated meshes that stay put, gathered into instanced batches.
#pragma once
#include "engine/math/Color.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/render/Renderer.hpp"

#include <cstdint>
#include <functional>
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

    // What a renderer draws: its uploaded mesh and the sphere around that mesh; false when it names
    // nothing drawable.
    using MeshOf = std::function<bool(MeshRenderer& renderer, MeshHandle& mesh, MeshBounds& bounds)>;

    explicit StaticBatches(Renderer& renderer);
    ~StaticBatches();
    StaticBatches(const StaticBatches&) = delete;
    StaticBatches& operator=(const StaticBatches&) = delete;

    // Once per frame, before any camera draws: sorts the live renderers that draw something (see
    // MeshOf) into this frame's batches and `loose`, the ones to draw one by one.
    void update(const std::vector<MeshRenderer*>& live, const MeshOf& meshOf,
                std::vector<MeshRenderer*>& loose);
    // This frame's batches (valid until the next update).
    const std::vector<const Batch*>& batches() const { return current_; }

private:
    struct Key {
        MeshHandle mesh;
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
        MeshBounds bounds;                  // of the mesh, in its own space
        std::vector<MeshRenderer*> members; // this frame's
        std::uint64_t signature = 0;        // of the members (and their poses) it was uploaded with
    };
    void rebuild(Group& group, MeshHandle mesh);

    Renderer& renderer_;
    std::unordered_map<Key, Group, KeyHash> groups_;
    std::vector<const Batch*> current_;
    std::vector<Mat4> scratch_;
};

} // namespace engine
