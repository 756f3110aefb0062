// tests/engine/nav/NavCostTests.cpp — a crowd of 200 agents steps without allocating, and a world
// dropped whole (no callbacks) leaves the navigation system safe.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/core/Random.hpp"
#include "tests/engine/nav/NavFixture.hpp"

namespace {
std::atomic<long> g_allocations{0};
} // namespace

// Counts every allocation of this test program; the tests below compare counts around frames. GCC takes
// the replacement delete's free() for a mismatch with the replaced new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace navtest {
namespace {

class NavCost : public NavTest {};

TEST_F(NavCost, TwoHundredWalkingAgentsStepWithoutAllocating) {
    level("Level", 100, {{0, 0, {10, 2, 10}}, {25, 25, {6, 2, 12}}, {-25, -20, {12, 2, 4}}});
    engine::Random& random = world.random();
    auto spot = [&] { return Vec3{random.rangeFloat(-45, 45), 0, random.rangeFloat(-45, 45)}; };
    std::vector<engine::NavAgent*> agents;
    for (int i = 0; i < 200; ++i) {
        engine::Vec3 at = spot();
        if (std::abs(at.x) < 6 && std::abs(at.z) < 6) at.x += 12; // not inside the middle obstacle
        agents.push_back(agent(at));
    }
    ASSERT_EQ(nav->crowdAgentCount(), 200);
    for (auto* a : agents) a->setDestination(spot());
    frames(10); // paths planned, the crowd settled in

    const long before = g_allocations.load();
    frames(120);
    EXPECT_EQ(g_allocations.load() - before, 0) << "allocations in 120 frames of 200 agents";
    int moving = 0;
    for (auto* a : agents) moving += a->velocity().length() > 0.5f ? 1 : 0;
    EXPECT_GT(moving, 150) << "they were walking all the while";
}

TEST_F(NavCost, AWorldDroppedWithoutCallbacksLeavesTheSystemSafe) {
    engine::Object* root = level("Level");
    agent({0, 0, 0}, root)->setDestination({5, 0, 0});
    agent({3, 0, 0})->setDestination({-5, 0, 0});
    frames(5);
    world.dropAll(); // components are freed with no disabled call: they leave the system as they go
    EXPECT_EQ(nav->agentCount(), 0);
    EXPECT_EQ(nav->liveSurfaceCount(), 0);
    frames(5);
    level("Again");
    EXPECT_EQ(nav->liveSurfaceCount(), 1);
}

} // namespace
} // namespace navtest
