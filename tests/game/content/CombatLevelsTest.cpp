// tests/game/content/CombatLevelsTest.cpp — every combat level in the real content has ground under the
// whole strip a rider can reach, and walls all round it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Runtime.hpp"
#include "engine/core/World.hpp"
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

TEST(CombatLevels, GroundLiesUnderTheWholeStripBetweenTheWalls) {
    content_test::ScratchStore store("combat-levels");
    {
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
            ASSERT_NE(world.findPath("/CombatRoot/Levels/Level" + std::to_string(level + 1)), nullptr);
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
        }
        runtime.shutdown();
    }
}

} // namespace
