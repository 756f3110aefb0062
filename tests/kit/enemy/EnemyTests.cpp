// tests/kit/enemy/EnemyTests.cpp — enemies finding the player on the nav mesh and attacking in range from
// a stand in front of the player, their flinch and fall, and bombs going off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/anim/AnimLibrary.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/nav/NavWalkable.hpp"
#include "kit/enemy/EnemyAI.hpp"
#include "kit/enemy/EnemyBomb.hpp"
#include "kit/enemy/EnemyFeedback.hpp"
#include "kit/fps/Health.hpp"

namespace {

class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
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
        for (int k = 0; k < static_cast<int>(std::lround(s * 60.0)); ++k) world.frame();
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

// From wherever it comes, an enemy ends at its strike range in front of the player: never nearer than
// its stand on the way or while it strikes, and no more than its cone off the way the player faces.
TEST_F(EnemyTest, AnEnemyStrikesFromAStandInFrontOfThePlayerAndNeverComesCloser) {
    struct Case {
        const char* from;
        engine::Vec3 start;
    };
    const Case cases[] = {
        {"ahead", {20, 0, 30}}, {"the left", {0, 0, 0}}, {"the right", {45, 0, 5}}, {"behind", {22, 0, -30}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("from ") + c.from);
        kit::EnemyAI* ai = enemy(c.start);
        engine::Ref<engine::Object> kept = &ai->object();
        const float stand = ai->attackRange * ai->standOff;
        float nearest = 1e9f;
        for (int k = 0; k < 60 * 14; ++k) {
            world.frame();
            nearest = std::min(nearest,
                               engine::distance(ai->transform().position(), player->transform().position()));
        }
        const engine::Vec3 offset = ai->transform().position() - player->transform().position();
        EXPECT_LE(offset.length(), ai->attackRange) << "it strikes from where it stands";
        EXPECT_GE(nearest, stand - 0.15f) << "it never walks into the player";
        const float off = std::acos(std::clamp(offset.normalized().z, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
        EXPECT_LE(off, ai->frontDegrees + 5.0f) << "the player faces +z: the enemy stands in view";
        EXPECT_GE(ai->attacksMade(), 5);
        world.destroy(kept.get());
        world.frame();
        playerHealth->Heal(1000.0f);
    }
}

// Shots on an enemy show and sound as a hit while it stands, and only the fall is a fall; the flinch
// draws from the effects stream, so the seeded game integers come out the same with or without it.
TEST_F(EnemyTest, AHitFlinchesAndSoundsAndNothingOfItDrawsFromTheGamesRandomIntegers) {
    kit::EnemyAI* ai = enemy({0, 0, 40});
    engine::Object* e = &ai->object();
    auto* health = e->getComponent<kit::Health>();
    health->health = health->maxHealth = 50.0f;
    engine::Object* look = world.createObject("Look", e);
    auto* sound = e->addComponent<engine::AudioSource>();
    auto* feedback = e->addComponent<kit::EnemyFeedback>();
    feedback->body = look;
    feedback->hitSound = sound;
    world.frame();
    engine::Random before = world.random();

    health->TakeDamage(20.0f);
    world.frame();
    EXPECT_EQ(feedback->hitsSeen(), 1);
    EXPECT_GT(std::abs(look->transform().localEulerAngles().x), 1.0f) << "rocked back";
    seconds(1.0);
    EXPECT_NEAR(std::abs(look->transform().localEulerAngles().x), 0.0f, 0.01f) << "and settled";
    health->Heal(5.0f);
    world.frame();
    EXPECT_EQ(feedback->hitsSeen(), 1) << "a heal is no hit";
    // Kept after the last blow (an enemy's Health removes it at the end of that frame), so that the
    // feedback can still be read once the fall is seen.
    health->destroyOnZero = false;
    health->TakeDamage(100.0f);
    EXPECT_FALSE(feedback->fell());
    world.frame();
    EXPECT_TRUE(feedback->fell());
    EXPECT_EQ(feedback->hitsSeen(), 1) << "the last blow is the fall, not a hit";
    EXPECT_EQ(world.random().next(), before.next());
}

// With an animator on the look, a hit replays "hit" from its start and the fall plays "fall" on a look
// carried off the enemy, so that the enemy's removal at the end of that frame leaves the fall to be
// seen; the look goes with the burst.
TEST_F(EnemyTest, AHitPlaysTheHitClipAndTheFallIsPlayedOnTheLookCarriedOffTheEnemy) {
    engine::AnimLibrary::setAssetRoot(ENEMY_FIXTURES);
    kit::EnemyAI* ai = enemy({0, 0, 40});
    engine::Object* e = &ai->object();
    auto* health = e->getComponent<kit::Health>();
    health->health = health->maxHealth = 50.0f;
    engine::Object* look = world.createObject("Look", e);
    look->setActive(false);
    world.createObject("Chest", look);
    auto* animator = look->addComponent<engine::Animator>();
    animator->clips = "test/figure";
    look->setActive(true);
    auto* feedback = e->addComponent<kit::EnemyFeedback>();
    feedback->body = look;
    feedback->animator = animator;
    feedback->effectSeconds = 1.5f;
    world.frame();
    EXPECT_EQ(animator->current(), "idle");

    health->TakeDamage(20.0f);
    world.frame();
    EXPECT_EQ(animator->current(), "hit");
    seconds(0.1);
    const double into = animator->clipTime();
    health->TakeDamage(5.0f);
    world.frame();
    EXPECT_LT(animator->clipTime(), into) << "a second hit starts the clip again";

    engine::Ref<engine::Animator> held = animator;
    engine::Ref<engine::Object> enemyHeld = e;
    health->TakeDamage(100.0f);
    world.frame();
    // Careful: the enemy and its feedback are gone after this frame; only handles may be read.
    EXPECT_FALSE(enemyHeld) << "the fallen enemy is removed at the end of its frame";
    seconds(0.1);
    ASSERT_TRUE(held) << "the look outlives the enemy";
    EXPECT_EQ(look->parent(), nullptr);
    EXPECT_EQ(animator->current(), "fall");
    seconds(1.1);
    EXPECT_TRUE(animator->finished());
    engine::Ref<engine::Object> carried = look;
    seconds(0.5);
    EXPECT_FALSE(carried) << "removed with the burst";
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
