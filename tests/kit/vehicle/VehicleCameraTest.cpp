// tests/kit/vehicle/VehicleCameraTest.cpp — the chase camera sits behind and above its target, follows it
// round in game time, and is pulled in front of a wall between them.
#include "kit/vehicle/VehicleCamera.hpp"
#include "tests/kit/vehicle/VehicleFixture.hpp"

namespace vehicletest {
namespace {

using engine::Vec3;

class CameraTest : public VehicleTest {
protected:
    kit::VehicleCamera* chase(kit::VehicleController* target) {
        engine::Object* o = world.createObject("Camera");
        auto* cam = o->addComponent<kit::VehicleCamera>();
        cam->target = target->object().ref();
        return cam;
    }
    static Vec3 at(const kit::VehicleCamera* c) { return c->transform().position(); }
    // Whether a ray from the camera to the target's pivot meets anything but the target.
    bool clearView(const kit::VehicleCamera* c, const kit::VehicleController* target) {
        physics->syncTransforms();
        Vec3 pivot = VehicleTest::at(target) + Vec3{0, c->pivotHeight, 0};
        Vec3 d = pivot - at(c);
        auto hit = physics->raycast(at(c), d.normalized(), d.length());
        return !hit || hit->object.get() == &target->object();
    }
};

TEST_F(CameraTest, SitsBehindAndAboveLookingAtTheTarget) {
    kit::VehicleController* v = car();
    kit::VehicleCamera* cam = chase(v);
    frames(1);
    Vec3 p = at(cam);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.y, 0.5f + cam->height, 1e-3f);
    EXPECT_NEAR(p.z, -cam->distance, 1e-3f);
    Vec3 f = cam->transform().forward();
    EXPECT_GT(f.z, 0.8f); // looking ahead, past the vehicle
    EXPECT_LT(f.y, 0.0f); // and down at it
}

TEST_F(CameraTest, AShakeJoltsTheCameraAndSettlesBackWhereTheFollowWantsIt) {
    kit::VehicleController* v = car();
    kit::VehicleCamera* cam = chase(v);
    frames(1);
    const Vec3 rest = at(cam);
    cam->shake(0.5f);
    frames(1);
    EXPECT_GT((at(cam) - rest).length(), 0.01f);
    seconds(2);
    EXPECT_NEAR((at(cam) - rest).length(), 0.0f, 1e-3f); // the follow never drifted with the jolt
}

TEST_F(CameraTest, FollowsAroundATurnAndEndsBehindAgain) {
    kit::VehicleController* v = car();
    kit::VehicleCamera* cam = chase(v);
    v->throttle = 1;
    seconds(2);
    v->steer = 1;
    seconds(1);
    v->steer = 0;
    v->throttle = 0;
    v->brake = true;
    seconds(4);
    Vec3 toCamera = at(cam) - VehicleTest::at(v);
    Vec3 back = -v->transform().forward();
    toCamera.y = 0;
    EXPECT_GT(engine::dot(toCamera.normalized(), back), 0.99f);
    EXPECT_NEAR(toCamera.length(), cam->distance, 0.1f);
    EXPECT_GT(at(cam).y, VehicleTest::at(v).y + 1.0f);
}

TEST_F(CameraTest, SmoothingLagsInGameTimeAndHoldsWhilePaused) {
    kit::VehicleController* v = car();
    kit::VehicleCamera* cam = chase(v);
    frames(1);
    world.setTimeScale(0);
    v->transform().setPosition({0, 0.5f, 30}); // a jump the camera must catch up with
    Vec3 before = at(cam);
    frames(30);
    EXPECT_EQ(at(cam), before);
    world.setTimeScale(1);
    frames(1);
    EXPECT_GT(at(cam).z, before.z);
    EXPECT_LT(at(cam).z, 30 - cam->distance - 1.0f); // one frame covers only part of the way
    seconds(3);
    EXPECT_NEAR(at(cam).z, 30 - cam->distance, 0.01f);
}

TEST_F(CameraTest, IsPulledInFrontOfAWallBetweenItAndTheTarget) {
    kit::VehicleController* v = car();
    staticBox("House", {0, 3, -4.5f}, {10, 6, 1}); // its front face at z = -4
    kit::VehicleCamera* cam = chase(v);
    frames(2);
    Vec3 p = at(cam);
    EXPECT_GT(p.z, -4.0f);         // on the vehicle's side of the wall
    EXPECT_LT(p.z, -2.0f + 0.01f); // still behind the vehicle's tail
    EXPECT_TRUE(clearView(cam, v));
    float reach = (p - (VehicleTest::at(v) + Vec3{0, cam->pivotHeight, 0})).length();
    EXPECT_GE(reach, cam->minDistance - 1e-3f); // never inside the target

    // Without the wall it goes back out to its distance.
    world.destroy(world.findByName("House"));
    seconds(3);
    EXPECT_NEAR(at(cam).z, -cam->distance, 0.01f);
}

TEST_F(CameraTest, AWallRightBehindTheTargetLiftsTheCameraAboveIt) {
    kit::VehicleController* v = car();
    staticBox("Wall", {0, 3, -2.6f}, {10, 6, 1}); // touching the tail
    kit::VehicleCamera* cam = chase(v);
    frames(2);
    Vec3 pivot = VehicleTest::at(v) + Vec3{0, cam->pivotHeight, 0};
    EXPECT_GE((at(cam) - pivot).length(), cam->minDistance - 1e-3f);
    EXPECT_GT(at(cam).z, -2.1f);
}

} // namespace
} // namespace vehicletest
