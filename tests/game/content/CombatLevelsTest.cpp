// tests/game/content/CombatLevelsTest.cpp — every combat level in the real content has ground under the
// whole strip a rider can reach and walls all round it; its arena leaves the road's middle clear for a
// rider, and every enemy, mover and spawner point still reaches the rider along the navigation mesh.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Runtime.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/prefs/Prefs.hpp"
#include "game/profile/StoredKeys.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "tests/game/content/ContentRun.hpp"

namespace {

// The walls stand at x = ±30 along the whole level; the finish is at z = 360.
constexpr float kInsideWalls = 29.5f;
constexpr float kFrom = -10.0f;
constexpr float kTo = 380.0f;

// Loads each combat level of the real content in turn and hands it to `check` with its level object.
void forEachCombatLevel(const std::string& name,
                        const std::function<void(engine::World&, engine::Object& level, int index)>& check) {
    content_test::ScratchStore store(name);
    village::Runtime runtime(content_test::contentConfig(store));
    ASSERT_TRUE(runtime.boot());
    engine::World& world = runtime.world();
    runtime.frame();
    ModeSelectionScript::ModeNum = 2;
    for (int level = 0; level < 6; ++level) {
        SCOPED_TRACE("combat level " + std::to_string(level + 1));
        engine::Prefs::setInt(StoredKeys::level, level);
        world.loadScene("GamePlayVillage");
        for (int f = 0; f < 3; ++f) runtime.frame(); // the level is activated on the first frame
        engine::Object* object = world.findPath("/CombatRoot/Levels/Level" + std::to_string(level + 1));
        ASSERT_NE(object, nullptr);
        check(world, *object, level);
    }
    runtime.shutdown();
}

void collect(const engine::Object& o, std::string_view prefix, std::vector<const engine::Object*>& out) {
    if (o.name().starts_with(prefix)) out.push_back(&o);
    for (const auto& child : o.children()) collect(*child, prefix, out);
}

// A rider holding the throttle rides the road's middle line from the start to the finish, and the
// ones that swerve round a bandit standing there swerve by a few metres: nothing solid stands there.
TEST(CombatLevels, TheRoadsMiddleIsClearOfAnythingSolidFromTheStartToTheFinish) {
    forEachCombatLevel("combat-road", [](engine::World& world, engine::Object&, int) {
        engine::PhysicsSystem* physics = engine::PhysicsSystem::of(world);
        ASSERT_NE(physics, nullptr);
        physics->syncTransforms();
        int blocked = 0;
        std::string first;
        for (float z = 0.0f; z <= 360.0f; z += 1.0f)
            for (float x = -3.0f; x <= 3.0f; x += 0.5f) {
                auto hit = physics->raycast({x, 4, z}, {0, -1, 0}, 6.0f);
                if (hit && hit->point.y < 0.05f) continue; // the road's own surface
                if (blocked++ == 0)
                    first = std::to_string(x) + ", " + std::to_string(z) +
                            (hit ? " (" + hit->object->name() + ")" : " (nothing)");
            }
        EXPECT_EQ(blocked, 0) << "something stands on the road's middle at x, z = " << first;
    });
}

// The arenas' cover, buildings and walls are cut out of each level's navigation mesh; whatever they
// shut in could never come to fight. Every encounter point, every mover and its waypoints, and every
// point of the timed spawner has a path to where the rider gets off, 20 m before the encounter.
TEST(CombatLevels, EveryEnemyMoverAndSpawnerPointReachesTheRiderAlongTheNavigationMesh) {
    forEachCombatLevel("combat-nav", [](engine::World& world, engine::Object& level, int) {
        engine::NavSystem* nav = engine::NavSystem::of(world);
        ASSERT_NE(nav, nullptr);
        engine::Object* encounter = level.findPath("Encounter");
        ASSERT_NE(encounter, nullptr);
        const engine::Vec3 getOff = encounter->transform().position() - engine::Vec3{0, 0, 20};
        const auto rider = nav->samplePosition(getOff, 1.0f);
        ASSERT_TRUE(rider.has_value()) << "the road where the rider gets off is not on the mesh";

        std::vector<const engine::Object*> points;
        collect(level, "EnemyPoint", points);
        collect(level, "Waypoint", points);
        collect(level, "Cart", points);
        const std::size_t inLevel = points.size();
        if (engine::Object* spawner = world.findPath("/CombatRoot/SpawnerPoints")) {
            for (const char* set :
                 {"Set1Point", "Set2Point", "Set3Point", "Set4Point"}) // bombs fall, not walk
                collect(*spawner, set, points);
        }
        EXPECT_GT(inLevel, 3u);
        EXPECT_GT(points.size(), inLevel);
        for (const engine::Object* p : points) {
            const engine::Vec3 at = p->transform().position();
            SCOPED_TRACE(p->name() + " at " + std::to_string(at.x) + ", " + std::to_string(at.z));
            // An agent joins its mesh from within a few metres; a point is fine where one would.
            const auto start = nav->samplePosition(at, 3.0f);
            if (!start) {
                ADD_FAILURE() << "no navigation mesh near it";
                continue;
            }
            const std::vector<engine::Vec3> path = nav->findPath(*start, *rider);
            if (path.empty()) {
                ADD_FAILURE() << "no path to the rider";
                continue;
            }
            EXPECT_LT(engine::distance(path.back(), *rider), 0.5f) << "its path stops short of the rider";
        }
    });
}

TEST(CombatLevels, GroundLiesUnderTheWholeStripBetweenTheWalls) {
    forEachCombatLevel("combat-levels", [](engine::World& world, engine::Object&, int) {
        engine::PhysicsSystem* physics = engine::PhysicsSystem::of(world);
        ASSERT_NE(physics, nullptr);
        physics->syncTransforms();
        int holes = 0;
        std::string first;
        for (float z = kFrom; z <= kTo; z += 2.5f)
            for (float x = -kInsideWalls; x <= kInsideWalls; x += 0.5f) {
                auto hit = physics->raycast({x, 3, z}, {0, -1, 0}, 6.0f);
                if (hit && hit->normal.y > 0.5f) continue;
                if (holes++ == 0) first = std::to_string(x) + ", " + std::to_string(z);
            }
        EXPECT_EQ(holes, 0) << "no ground under x, z = " << first;
        // And walls all round, so no rider leaves it: not at the sides, not behind the start
        // (reversing), not past the finish.
        const engine::Vec3 outwards[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
        for (engine::Vec3 d : outwards) {
            auto wall = physics->raycast({-25, 3.5f, 180}, d, 500.0f);
            EXPECT_TRUE(wall && engine::dot(wall->normal, d) < -0.99f)
                << "no wall towards " << d.x << ", " << d.z;
        }
    });
}

} // namespace
