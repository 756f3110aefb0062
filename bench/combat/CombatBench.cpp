// bench/combat/CombatBench.cpp — one combat frame with 50, 100 and 200 enemies (the spawner's cap):
// each a nav agent chasing the on-foot player with a collider in the physics world, health and the
// enemy behaviour, under one group object as the spawner places them. Prints the cost per enemy.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/nav/NavWalkable.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "kit/enemy/EnemyAI.hpp"
#include "kit/fps/Health.hpp"

namespace {

using engine::Vec3;

struct Arena {
    engine::World world;
    std::unique_ptr<engine::PhysicsSystem> physics = engine::PhysicsSystem::install(world);
    std::unique_ptr<engine::NavSystem> nav = engine::NavSystem::install(world);
    engine::Object* player = nullptr;
    engine::Object* group = nullptr;
    double angle = 0.0;

    explicit Arena(int enemies) {
        world.beginBuild();
        engine::Object* level = world.createObject("Level");
        level->addComponent<engine::NavMeshSurface>();
        engine::Object* ground = world.createObject("Ground", level);
        auto* walk = ground->addComponent<engine::NavWalkable>();
        walk->shape = engine::NavWalkable::Shape::Plane;
        walk->size = {120, 0, 120};
        engine::Object* floor = world.createObject("Floor", level);
        floor->transform().setLocalPosition({0, -0.5f, 0});
        floor->addComponent<engine::BoxCollider>()->size = {120, 1, 120};
        player = world.createObject("Player");
        player->setTag("Player");
        player->addComponent<engine::Rigidbody>()->isKinematic = true;
        player->addComponent<engine::CapsuleCollider>()->center = {0, 1, 0};
        // The player survives the whole run: this measures the frame, not a game over.
        auto* health = player->addComponent<kit::Health>();
        health->maxHealth = health->health = 1e30f;
        group = world.createObject("EnemiesSpawner");
        world.endBuild({level, player, group});
        // Spawned at the spawner's points around the arena, as the timed spawner does.
        for (int i = 0; i < enemies; ++i) {
            const double a = 6.2831853 * i / enemies;
            engine::Object* e = world.createObject("Enemy", group);
            e->transform().setPosition(
                {static_cast<float>(45 * std::cos(a)), 0, static_cast<float>(45 * std::sin(a))});
            e->addComponent<engine::CapsuleCollider>()->center = {0, 1, 0};
            auto* hp = e->addComponent<kit::Health>();
            hp->destroyOnZero = true;
            e->addComponent<engine::NavAgent>()->speed = 3.5f;
            e->addComponent<kit::EnemyAI>();
        }
        for (int i = 0; i < 60; ++i) step(); // paths planned, the crowd on its way
    }
    // The player runs a circle, so that the crowd keeps re-planning and the attackers keep attacking.
    void step() {
        angle += 0.01;
        player->transform().setPosition(
            {static_cast<float>(15 * std::cos(angle)), 0, static_cast<float>(15 * std::sin(angle))});
        world.frame();
    }
};

void CombatFrame(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    Arena arena(enemies);
    for (auto _ : state) arena.step();
    state.counters["enemies"] = static_cast<double>(arena.nav->crowdAgentCount());
    // Frame time divided by the enemies in it.
    state.counters["per_enemy"] =
        benchmark::Counter(static_cast<double>(enemies),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(CombatFrame)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
