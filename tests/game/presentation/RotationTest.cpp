// tests/game/presentation/RotationTest.cpp — the showcase turn: idle spin, drags by the first finger
// only in frames it moved, and the spin resuming on release.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/Quat.hpp"
#include "game/presentation/PresentationTypes.hpp"
#include "game/presentation/Rotation.hpp"

namespace {

using engine::PointerSpace;
using engine::Quat;

class RotationTest : public ::testing::Test {
protected:
    RotationTest() {
        registerPresentationTypes();
        model = world.createObject("Model");
        model->addComponent<Rotation>();
    }
    // Runs one frame and returns the turn about the world's vertical axis it made, in degrees.
    float step() {
        Quat before = model->transform().rotation();
        world.frame();
        Quat turn = model->transform().rotation() * before.inverse();
        float degrees = engine::angle(Quat::identity(), turn);
        return turn.y < 0 ? -degrees : degrees;
    }
    void down(int finger, float x) { input.pushTouchDown(finger, {x, 500}, PointerSpace::Reference); }
    void move(int finger, float x, float y = 500) {
        input.pushTouchMove(finger, {x, y}, PointerSpace::Reference);
    }
    void up(int finger, float x) { input.pushTouchUp(finger, {x, 500}, PointerSpace::Reference); }

    engine::World world;
    engine::Input input{world};
    engine::Object* model = nullptr;
};

TEST_F(RotationTest, WithNoTouchItSpinsByTheSpeedEveryFrameAboutTheWorldVertical) {
    model->transform().setRotation(Quat::euler(30, 0, 0)); // tilted: the spin must still be about world y
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(step(), 1.5f, 1e-3f);
    Quat expected = Quat::euler(0, 15, 0) * Quat::euler(30, 0, 0);
    EXPECT_NEAR(engine::angle(model->transform().rotation(), expected), 0.0f, 0.02f);
    auto* r = model->getComponent<Rotation>();
    EXPECT_NEAR(engine::angle(r->rotationX, Quat::euler(0, 1.5f, 0)), 0.0f, 1e-3f);
}

TEST_F(RotationTest, ARestingFingerNeitherDragsNorSpinsAndReleaseResumesTheSpin) {
    down(1, 100);
    EXPECT_EQ(step(), 0.0f); // just put down
    EXPECT_EQ(step(), 0.0f); // resting
    move(1, 120, 480);       // 20 px right (and some up, ignored): -2 degrees
    EXPECT_NEAR(step(), -2.0f, 1e-3f);
    move(1, 90);
    EXPECT_NEAR(step(), 3.0f, 1e-3f);
    EXPECT_EQ(step(), 0.0f); // resting again
    up(1, 90);
    EXPECT_EQ(step(), 0.0f);          // just lifted
    EXPECT_NEAR(step(), 1.5f, 1e-3f); // the very next frame without a touch
    auto* r = model->getComponent<Rotation>();
    EXPECT_NEAR(engine::angle(r->rotationY, Quat::euler(0, 3, 0)), 0.0f, 1e-3f);
}

TEST_F(RotationTest, OnlyTheFirstTouchCounts) {
    down(1, 100);
    step();
    down(2, 800);
    step();
    move(2, 900); // the second finger moves, the first rests
    EXPECT_EQ(step(), 0.0f);
    move(1, 110);
    move(2, 700);
    EXPECT_NEAR(step(), -1.0f, 1e-3f);
}

} // namespace
