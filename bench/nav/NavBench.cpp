// bench/nav/NavBench.cpp — a frame of a headless world whose only work is a crowd walking a 100 m
// level with obstacles; agents that arrive are sent on to a new spot, as patrolling game code would.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavObstacle.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/nav/NavWalkable.hpp"

namespace {

using engine::Vec3;

struct Level {
    engine::World world;
    std::unique_ptr<engine::NavSystem> nav = engine::NavSystem::install(world);
    std::vector<engine::NavAgent*> agents;

    explicit Level(int agentCount) {
        world.beginBuild();
        engine::Object* root = world.createObject("Level");
        root->addComponent<engine::NavMeshSurface>();
        auto* ground = world.createObject("Ground", root)->addComponent<engine::NavWalkable>();
        ground->shape = engine::NavWalkable::Shape::Plane;
        ground->size = {100, 0, 100};
        // A village's worth of houses in a grid, with streets between them.
        for (int i = -3; i <= 3; ++i)
            for (int j = -3; j <= 3; ++j) {
                if ((i + j) % 2 != 0) continue;
                engine::Object* house = world.createObject("House", root);
                house->transform().setLocalPosition({i * 13.0f, 1.5f, j * 13.0f});
                house->addComponent<engine::NavObstacle>()->size = {6, 3, 6};
            }
        world.endBuild({root});
        for (int i = 0; i < agentCount; ++i) {
            engine::Object* o = world.createObject("Agent");
            o->transform().setPosition(street(i));
            agents.push_back(o->addComponent<engine::NavAgent>());
            agents.back()->setDestination(spot());
        }
        for (int i = 0; i < 30; ++i) world.frame(); // paths planned, the crowd spread out
    }
    // Starting points on the streets between the houses.
    static Vec3 street(int i) {
        return {-45.0f + static_cast<float>(i % 14) * 6.5f, 0,
                -45.0f + 6.5f + 13.0f * static_cast<float>(i / 14 % 7)};
    }
    Vec3 spot() { return {world.random().rangeFloat(-45, 45), 0, world.random().rangeFloat(-45, 45)}; }
};

void CrowdFrame(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        level.world.frame();
        for (engine::NavAgent* a : level.agents)
            if (!a->hasPath() && !a->pathPending()) a->setDestination(level.spot());
    }
    state.counters["agents"] = static_cast<double>(level.nav->crowdAgentCount());
}
BENCHMARK(CrowdFrame)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
