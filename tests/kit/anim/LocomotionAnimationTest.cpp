// tests/kit/anim/LocomotionAnimationTest.cpp — the pace of an object picks its animators' clips.
#include <gtest/gtest.h>

#include "engine/anim/AnimLibrary.hpp"
#include "engine/anim/AnimTypes.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "kit/anim/LocomotionAnimation.hpp"

#include <cmath>

namespace {

// Moves an object at set speeds and checks which clip its figure's animator plays. The fixture
// puts the animator on a child of the walker and hands it to the locomotion component, whose two
// thresholds separate idle, walk and run. The tests shift the walker's position frame by frame and
// then read the animator's current clip, so the pace comes from real movement.
class LocomotionTest : public ::testing::Test {
protected:
    LocomotionTest() {
        engine::registerAnimTypes();
        engine::AnimLibrary::setAssetRoot(KIT_ANIM_FIXTURES);
        walker = world.createObject("Walker");
        // The walker stays off until the thresholds, clips and animator list are filled in, so its
        // components come on with their settings in place.
        walker->setActive(false);
        engine::Object* look = world.createObject("Look", walker);
        world.createObject("Chest", look);
        locomotion = walker->addComponent<kit::LocomotionAnimation>();
        locomotion->walkSpeed = 0.25f;
        locomotion->runSpeed = 3.0f;
        animator = look->addComponent<engine::Animator>();
        animator->clips = "test/figure";
        locomotion->animators.push_back(animator);
        walker->setActive(true);
    }
    // `seconds` of frames at the fixed step, moving the walker along x at `speed` m/s.
    void walk(float speed, double seconds) {
        for (long i = 0; i < std::lround(seconds * 60.0); ++i) {
            walker->transform().setPosition(walker->transform().position() +
                                            engine::Vec3{speed / 60.0f, 0, 0});
            world.frame();
        }
    }

    engine::World world;
    engine::Object* walker = nullptr;
    kit::LocomotionAnimation* locomotion = nullptr;
    engine::Animator* animator = nullptr;
};

struct PaceCase {
    float speed; // m/s along the ground
    const char* clip;
};

TEST_F(LocomotionTest, ThePaceOverTheGroundPicksIdleWalkOrRun) {
    const PaceCase cases[] = {{0.0f, "idle"}, {0.1f, "idle"}, {1.5f, "walk"},
                              {5.0f, "run"},  {2.0f, "walk"}, {0.0f, "idle"}};
    for (const PaceCase& c : cases) {
        walk(c.speed, 1.0);
        EXPECT_EQ(animator->current(), c.clip) << c.speed << " m/s";
    }
}

TEST_F(LocomotionTest, RisingAndFallingIsNoPace) {
    // 0.1 m a frame is 6 m/s, twice runSpeed, so counting height would give "run".
    for (int i = 0; i < 60; ++i) {
        walker->transform().setPosition(walker->transform().position() + engine::Vec3{0, 0.1f, 0});
        world.frame();
    }
    EXPECT_EQ(animator->current(), "idle");
}

TEST_F(LocomotionTest, AOneShotThatPlaysIsLeftToFinishAndThenThePaceTakesOver) {
    walk(1.5f, 0.5);
    animator->restart("hit"); // 0.4 s
    // 0.2 s is half of the 0.4 s clip; the further 0.3 s makes 0.5 s, past its end.
    walk(1.5f, 0.2);
    EXPECT_EQ(animator->current(), "hit");
    walk(1.5f, 0.3);
    EXPECT_EQ(animator->current(), "walk");
}

TEST_F(LocomotionTest, APausedGameKeepsTheClip) {
    walk(5.0f, 1.0);
    world.setTimeScale(0);
    // A second of standing still would bring "idle" if time ran.
    walk(0.0f, 1.0);
    EXPECT_EQ(animator->current(), "run");
}

} // namespace
