// tests/kit/enemy/EnemyTests.cpp — enemies finding the player on the nav mesh and attacking in range,
// and bombs going off.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/nav/NavWalkable.hpp"
#include "kit/enemy/EnemyAI.hpp"
#include "kit/enemy/EnemyBomb.hpp"
#include "kit/fps/Health.hpp"

namespace {

// Plays enemies and bombs against a tagged player on a flat nav mesh, advancing the world by hand
// in frames of a sixtieth of a second. SetUp builds the level and the player at x 20, and each
// test then adds its own enemy or bomb, lets time pass and reads positions, attack counts and
// health. Expected results follow from distance, speed and elapsed time, so moving the player or
// changing the agent's speed shifts the timings the tests rely on.
class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Between beginBuild and endBuild the objects do not go live yet, so the plane's shape and
        // size are set by the time they do.
        world.beginBuild();
        engine::Object* level = world.createObject("Level");
        level->addComponent<engine::NavMeshSurface>();
        auto* plane = world.createObject("Ground", level)->addComponent<engine::NavWalkable>();
        plane->shape = engine::NavWalkable::Shape::Plane;
        plane->size = {100, 0, 100};
        player = world.createObject("Player");
        player->setTag("Player");
        player->transform().setPosition({20, 0, 0});
        playerHealth = player->addComponent<kit::Health>();
        world.endBuild({level, player});
    }
    void seconds(double s) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not
        // lose one: 1.9 s gives 114 frames.
        for (int k = 0; k < static_cast<int>(s * 60.0 + 0.5); ++k) world.frame();
    }
    kit::EnemyAI* enemy(engine::Vec3 at) {
        engine::Object* e = world.createObject("Enemy");
        e->transform().setPosition(at);
        e->addComponent<engine::NavAgent>()->speed = 5.0f;
        e->addComponent<kit::Health>()->destroyOnZero = true;
        return e->addComponent<kit::EnemyAI>();
    }

    engine::LogCapture capture;
    engine::World world;
    // Declared after world, so it is destroyed before the world it was installed in.
    std::unique_ptr<engine::NavSystem> nav = engine::NavSystem::install(world);
    engine::Object* player = nullptr;
    kit::Health* playerHealth = nullptr;
};

TEST_F(EnemyTest, AnEnemyWalksToThePlayerAndStrikesAtItsInterval) {
    kit::EnemyAI* ai = enemy({0, 0, 0});
    seconds(2.0);
    // At speed 5 the enemy covers at most 10 of the 20 units in two seconds.
    EXPECT_EQ(ai->attacksMade(), 0) << "still on its way";
    EXPECT_GT(ai->transform().position().x, 5.0f);
    seconds(5.0);
    EXPECT_LT(engine::distance(ai->transform().position(), player->transform().position()),
              ai->attackRange + 0.1f);
    // The count is read rather than fixed, since the moment of arrival is not pinned down; health
    // must then agree with it at 10 a blow, so 2 attacks leave 80.
    const int attacks = ai->attacksMade();
    EXPECT_GE(attacks, 2);
    EXPECT_FLOAT_EQ(playerHealth->health, 100.0f - 10.0f * static_cast<float>(attacks));
    seconds(2.0);
    EXPECT_EQ(ai->attacksMade(), attacks + 2) << "one blow a second";
}

TEST_F(EnemyTest, AnEnemyFollowsThePlayerWhenItMovesAway) {
    kit::EnemyAI* ai = enemy({0, 0, 0});
    seconds(6.0);
    // The new spot is about 44.7 units from the old one, roughly 9 s of walking at speed 5, so 10
    // s is enough but with little to spare.
    player->transform().setPosition({-20, 0, 20});
    seconds(10.0);
    EXPECT_LT(engine::distance(ai->transform().position(), player->transform().position()),
              ai->attackRange + 0.1f);
}

TEST_F(EnemyTest, WithoutAPlayerInSightTheEnemyWaits) {
    kit::EnemyAI* ai = enemy({0, 0, 0});
    // The player stands 20 units away, outside this range.
    ai->sightRange = 10.0f;
    seconds(2.0);
    EXPECT_LT(engine::distance(ai->transform().position(), {0, 0, 0}), 0.05f);
    player->setActive(false);
    // The range now covers the player easily, so only its being inactive can keep the enemy still.
    ai->sightRange = 500.0f;
    seconds(2.0);
    EXPECT_LT(engine::distance(ai->transform().position(), {0, 0, 0}), 0.05f) << "only active players count";
}

TEST_F(EnemyTest, ABombHurtsWhatIsWithinItsRadiusAndGoes) {
    engine::Object* far = world.createObject("FarPlayer");
    far->setTag("Player");
    // The bomb at x 17 is 3 units from the first player and 13 from this one, so only the first
    // may lose health.
    far->transform().setPosition({30, 0, 0});
    auto* farHealth = far->addComponent<kit::Health>();
    world.beginBuild(); // the fuse starts when the bomb is created: set it first, as scene data does
    engine::Object* b = world.createObject("Bomb");
    b->transform().setPosition({17, 0, 0});
    auto* bomb = b->addComponent<kit::EnemyBomb>();
    bomb->fuseSeconds = 2.0f;
    world.endBuild({b});
    // The reference turns false once the object is destroyed, when the raw bomb pointer may no
    // longer be used.
    engine::Ref<engine::Object> kept = b;
    seconds(1.9);
    EXPECT_FALSE(bomb->exploded());
    seconds(0.2);
    EXPECT_FALSE(kept);
    EXPECT_FLOAT_EQ(playerHealth->health, 70.0f);
    EXPECT_FLOAT_EQ(farHealth->health, 100.0f);
}

TEST_F(EnemyTest, AShotBombGoesOffOnceBeforeItsFuse) {
    engine::Object* b = world.createObject("Bomb");
    b->transform().setPosition({18, 0, 0});
    auto* bomb = b->addComponent<kit::EnemyBomb>();
    bomb->Explode();
    // The second call comes before any frame has run and must do nothing: health stays at 70
    // instead of falling to 40.
    bomb->Explode();
    EXPECT_FLOAT_EQ(playerHealth->health, 70.0f);
    // Time passes so that a fuse still burning after the early explosion would show as a second
    // loss.
    seconds(5.0);
    EXPECT_FLOAT_EQ(playerHealth->health, 70.0f);
}

} // namespace
