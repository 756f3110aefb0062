// tests/kit/vehicle/VehicleFeedbackTest.cpp — the engine's pitch and the dust follow the speed; a hard hit
// on a wall is a crash that shakes the chase camera, a ram of another vehicle or a landing is not.
#include "kit/vehicle/VehicleFeedback.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "kit/vehicle/VehicleCamera.hpp"
#include "tests/kit/vehicle/VehicleFixture.hpp"

namespace vehicletest {
namespace {

class FeedbackTest : public VehicleTest {
protected:
    kit::VehicleFeedback* feedback(kit::VehicleController* v) {
        auto* f = v->object().addComponent<kit::VehicleFeedback>();
        f->engineSound = v->object().addComponent<engine::AudioSource>();
        engine::Object* d = world.createObject("Dust");
        d->setParent(&v->object());
        f->dust.push_back(engine::Ref<engine::ParticleSystem>(d->addComponent<engine::ParticleSystem>()));
        // Live again with its parts, as scene data would have it: the fields filled before it goes live.
        f->setEnabled(false);
        f->setEnabled(true);
        return f;
    }
    kit::VehicleCamera* chase(kit::VehicleController* v) {
        auto* cam = world.createObject("Camera")->addComponent<kit::VehicleCamera>();
        cam->target = v->object().ref();
        return cam;
    }
};

TEST_F(FeedbackTest, TheEnginePitchAndTheDustRiseWithTheSpeedAndSettleAtAStandstill) {
    kit::VehicleController* v = car();
    kit::VehicleFeedback* f = feedback(v);
    frames(2);
    EXPECT_FLOAT_EQ(f->engineSound->pitch, f->idlePitch);
    EXPECT_EQ(f->dust[0]->emissionRate, 0.0f);
    v->throttle = 1;
    float last = f->engineSound->pitch;
    for (int second = 0; second < 2; ++second) {
        seconds(0.5);
        EXPECT_GT(f->engineSound->pitch, last) << second;
        last = f->engineSound->pitch;
    }
    EXPECT_GT(f->dust[0]->emissionRate, 0.0f);
    EXPECT_LE(f->engineSound->pitch, f->topPitch);
    v->throttle = 0;
    v->brake = true;
    seconds(3);
    EXPECT_NEAR(f->engineSound->pitch, f->idlePitch, 0.01f);
    EXPECT_EQ(f->dust[0]->emissionRate, 0.0f);
}

TEST_F(FeedbackTest, AHardHitOnAWallIsOneCrashThatShakesTheCameraFollowingTheVehicle) {
    kit::VehicleController* v = car();
    kit::VehicleFeedback* f = feedback(v);
    kit::VehicleCamera* cam = chase(v);
    staticBox("Wall", {0, 2, 40}, {30, 4, 1});
    v->throttle = 1;
    for (int i = 0; i < 600 && f->crashes() == 0; ++i) frames(1);
    EXPECT_EQ(f->crashes(), 1);
    EXPECT_GT(cam->shaking().amplitude(), 0.1f);
    seconds(0.3); // pushing on against the wall is the same crash
    EXPECT_EQ(f->crashes(), 1);
}

TEST_F(FeedbackTest, RammingAnotherVehicleOrDroppingOntoTheRoadIsNoCrash) {
    kit::VehicleController* v = car();
    kit::VehicleFeedback* f = feedback(v);
    kit::VehicleController* other = car({0, 0, 30}, 0, "Runaway");
    v->throttle = 1;
    seconds(4);
    EXPECT_GT(VehicleTest::at(other).z, 30.5f); // it was hit and shoved
    EXPECT_EQ(f->crashes(), 0);

    kit::VehicleController* dropped = car({20, 6, 0}, 0, "Dropped");
    kit::VehicleFeedback* g = feedback(dropped);
    seconds(2);
    EXPECT_TRUE(dropped->grounded());
    EXPECT_EQ(g->crashes(), 0);
}

TEST_F(FeedbackTest, DisablingStopsTheEngineLoop) {
    kit::VehicleController* v = car();
    kit::VehicleFeedback* f = feedback(v);
    frames(1);
    EXPECT_TRUE(f->engineSound->loop);
    f->setEnabled(false);
    EXPECT_FALSE(f->engineSound->isPlaying());
}

} // namespace
} // namespace vehicletest
