// tests/engine/nav/NavFixture.hpp — a headless world with a navigation system, and levels and agents
// built in code: a root with a NavMeshSurface, a walkable ground plane, obstacle boxes.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavObstacle.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/nav/NavWalkable.hpp"

// Test failures print vectors as numbers.
namespace engine {
inline void PrintTo(const Vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
} // namespace engine

namespace navtest {

using engine::Vec3;

// An axis-aligned box on the ground, seen from above: x in [minX, maxX], z in [minZ, maxZ].
struct Footprint {
    float minX, maxX, minZ, maxZ;
    bool contains(Vec3 p, float margin = 0.0f) const {
        return p.x > minX - margin && p.x < maxX + margin && p.z > minZ - margin && p.z < maxZ + margin;
    }
};

// Whether the segment a-b passes through the footprint (a slab test in x and z).
inline bool crosses(Vec3 a, Vec3 b, const Footprint& f) {
    float t0 = 0.0f, t1 = 1.0f;
    const float from[2] = {a.x, a.z}, delta[2] = {b.x - a.x, b.z - a.z};
    const float lo[2] = {f.minX, f.minZ}, hi[2] = {f.maxX, f.maxZ};
    for (int k = 0; k < 2; ++k) {
        if (delta[k] == 0.0f) {
            if (from[k] <= lo[k] || from[k] >= hi[k]) return false;
            continue;
        }
        float u = (lo[k] - from[k]) / delta[k], v = (hi[k] - from[k]) / delta[k];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 >= t1) return false;
    }
    return true;
}

// An obstacle box standing on the ground at (x, z).
struct Box {
    float x = 0.0f;
    float z = 0.0f;
    Vec3 size{1, 1, 1};
    Footprint footprint() const {
        return {x - size.x * 0.5f, x + size.x * 0.5f, z - size.z * 0.5f, z + size.z * 0.5f};
    }
};

class NavTest : public ::testing::Test {
protected:
    engine::LogCapture capture; // first: outlives the world and sees its last lines
    engine::World world;
    std::unique_ptr<engine::NavSystem> nav = engine::NavSystem::install(world);

    // A level root at `at` with a surface, a square ground plane of `size` metres and obstacles,
    // built like a loaded scene: the callbacks run once everything is in place.
    engine::Object* level(const std::string& name, float size = 100.0f, const std::vector<Box>& boxes = {},
                          Vec3 at = {}) {
        world.beginBuild();
        engine::Object* root = world.createObject(name);
        root->transform().setPosition(at);
        root->addComponent<engine::NavMeshSurface>();
        engine::Object* ground = world.createObject("Ground", root);
        auto* plane = ground->addComponent<engine::NavWalkable>();
        plane->shape = engine::NavWalkable::Shape::Plane;
        plane->size = {size, 0, size};
        for (const Box& b : boxes) obstacle(root, b);
        world.endBuild({root});
        return root;
    }
    engine::Object* obstacle(engine::Object* parent, const Box& b) {
        engine::Object* o = world.createObject("Obstacle", parent);
        o->transform().setLocalPosition({b.x, b.size.y * 0.5f, b.z});
        o->addComponent<engine::NavObstacle>()->size = b.size;
        return o;
    }
    engine::NavAgent* agent(Vec3 at, engine::Object* parent = nullptr, const std::string& name = "Agent") {
        engine::Object* o = world.createObject(name, parent);
        o->transform().setPosition(at);
        return o->addComponent<engine::NavAgent>();
    }
    // Frames until `done` holds, at most `limit`; the number of frames taken, or -1.
    template <class F>
    int framesUntil(F done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            world.frame();
            if (done()) return i;
        }
        return -1;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame();
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& line : capture.lines())
            if (line.rfind("engine: error: ", 0) == 0) out.push_back(line);
        return out;
    }
};

} // namespace navtest
