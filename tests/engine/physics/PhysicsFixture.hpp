// tests/engine/physics/PhysicsFixture.hpp — a headless world with physics, builders for bodies and
// colliders, and a component that writes down every contact report it hears.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace engine {
// Readable vectors in failure messages.
inline void PrintTo(const Vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
} // namespace engine

namespace physicstest {

// One report as a component heard it.
struct Heard {
    bool trigger = false;
    std::string other; // the other object's name
    std::string otherTag;
    engine::Contact contact;
};

class Listener : public engine::Component {
public:
    std::vector<Heard> heard;
    std::function<void(const engine::Contact&)> action; // runs inside the callback, after recording

    int triggers() const { return count(true); }
    int collisions() const { return count(false); }

protected:
    void onTriggerEnter(const engine::Contact& c) override { hear(true, c); }
    void onCollisionBegin(const engine::Contact& c) override { hear(false, c); }

private:
    void hear(bool trigger, const engine::Contact& c) {
        heard.push_back({trigger, c.other->name(), c.other->tag(), c});
        if (action) action(c);
    }
    int count(bool trigger) const {
        int n = 0;
        for (const Heard& h : heard) n += h.trigger == trigger;
        return n;
    }
};

enum class Kind { Static, Dynamic, Kinematic };

inline const char* kindName(Kind k) {
    switch (k) {
    case Kind::Static:
        return "static";
    case Kind::Dynamic:
        return "dynamic";
    case Kind::Kinematic:
        return "kinematic";
    }
    return "?";
}

class PhysicsTest : public ::testing::Test {
protected:
    engine::LogCapture capture; // outlives the world: sees its last lines
    engine::World world;
    std::unique_ptr<engine::PhysicsSystem> physics = engine::PhysicsSystem::install(world);

    // An object with a Rigidbody unless static; its collider is added by the caller.
    engine::Object* object(const std::string& name, engine::Vec3 position, Kind kind, bool gravity = true) {
        engine::Object* o = world.createObject(name);
        o->transform().setPosition(position);
        if (kind != Kind::Static) {
            auto* rb = o->addComponent<engine::Rigidbody>();
            rb->isKinematic = kind == Kind::Kinematic;
            rb->useGravity = gravity;
        }
        return o;
    }
    engine::Object* box(const std::string& name, engine::Vec3 position, engine::Vec3 size, Kind kind,
                        bool trigger = false, bool gravity = true) {
        engine::Object* o = object(name, position, kind, gravity);
        auto* c = o->addComponent<engine::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return o;
    }
    engine::Object* sphere(const std::string& name, engine::Vec3 position, float radius, Kind kind,
                           bool trigger = false, bool gravity = true) {
        engine::Object* o = object(name, position, kind, gravity);
        auto* c = o->addComponent<engine::SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return o;
    }
    // A 20 x 1 x 20 static slab whose top is at y = 0.
    engine::Object* ground(const std::string& name = "Ground") {
        return box(name, {0, -0.5f, 0}, {20, 1, 20}, Kind::Static);
    }

    static engine::Rigidbody* body(engine::Object* o) { return o->getComponent<engine::Rigidbody>(); }
    static Listener* listen(engine::Object* o) { return o->addComponent<Listener>(); }
    static engine::Vec3 at(engine::Object* o) { return o->transform().position(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame();
    }
};

} // namespace physicstest
