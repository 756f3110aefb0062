// tests/engine/graphics/CameraTest.cpp — view and projection of the left-handed frame, viewports.
#include "engine/graphics/Camera.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/math/Quat.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// A point after projection but before the division by w. Keeping w matters because its sign tells
// front from back, which the division would hide.
struct Clip {
    float x, y, z, w;
    // w must not be zero, so this is used only for points in front of the camera.
    Vec3 ndc() const { return {x / w, y / w, z / w}; }
    // Inside GL's clip volume: -w <= x, y, z <= w with w > 0.
    bool inside() const {
        // A point behind the camera has a negative w and fails the first test. The small slack
        // absorbs rounding for points on or near an edge.
        return w > 0 && std::fabs(x) <= w + 1e-4f && std::fabs(y) <= w + 1e-4f && std::fabs(z) <= w + 1e-4f;
    }
};

// Multiplies the matrix by (p, 1) as a column vector, so translation is read from column 3. This
// fixes the order in which matrices are combined: the one applied first stands on the right.
Clip clip(const Mat4& m, Vec3 p) {
    auto row = [&](int r) { return m.at(r, 0) * p.x + m.at(r, 1) * p.y + m.at(r, 2) * p.z + m.at(r, 3); };
    return {row(0), row(1), row(2), row(3)};
}

class CameraTest : public testing::Test {
protected:
    // Each call adds another object to the same world, so several cameras can be compared in one
    // test. The world owns them; the pointer is good only as long as the fixture's world is.
    Camera* camera(Vec3 position, Vec3 euler, Vec3 scale = Vec3::one()) {
        Object* o = world.createObject("Camera");
        o->transform().setPosition(position);
        o->transform().setEulerAngles(euler);
        o->transform().setLocalScale(scale);
        return o->addComponent<Camera>();
    }
    // The view is applied first, then the projection. Both are computed from the camera's current
    // fields, so changes to the clip planes have to be made before this call.
    Mat4 viewProjection(const Camera& c, float aspect = 16.0f / 9.0f) {
        return c.projectionMatrix(aspect) * c.viewMatrix();
    }

    World world;
};

TEST_F(CameraTest, PointsInFrontOfTheCameraProjectInsideTheClipVolumeWhateverItsPose) {
    struct Case {
        Vec3 position;
        Vec3 euler;
    };
    // The poses cover no rotation, single axes, a camera pitched by 90 degrees and all three
    // angles at once, since an error in the order of rotations may show only when angles are
    // combined.
    const Case poses[] = {
        {{0, 0, 0}, {0, 0, 0}},   {{3, 2, -10}, {20, 0, 0}},   {{-5, 1, 4}, {0, 135, 0}},
        {{0, 50, 0}, {90, 0, 0}}, {{7, -3, 2}, {-30, 270, 0}}, {{1, 1, 1}, {10, 45, 30}},
    };
    for (const Case& pose : poses) {
        Camera* c = camera(pose.position, pose.euler);
        Mat4 vp = viewProjection(*c);
        const Transform& t = c->transform();
        // The distances lie between the default clip planes: 0.5 is beyond the near one and 999 is
        // short of the far one. The checks after the loop use 0.1 and 1500, just outside them.
        for (float d : {0.5f, 10.0f, 999.0f}) {
            SCOPED_TRACE(testing::Message() << "camera at (" << pose.position.x << ", " << pose.position.y
                                            << ", " << pose.position.z << "), distance " << d);
            // The first point is on the camera's axis and so tests depth alone. The second moves
            // by 0.3 of the distance right and 0.2 up: with a half angle of 30 degrees (tangent
            // 0.577) and an aspect of 16:9 it lands near x 0.29, y 0.35, whatever the distance.
            EXPECT_TRUE(clip(vp, t.position() + t.forward() * d).inside());
            // Off to the side but still inside the 60 degree view.
            EXPECT_TRUE(
                clip(vp, t.position() + t.forward() * d + t.right() * (d * 0.3f) + t.up() * (d * 0.2f))
                    .inside());
        }
        // Five units back gives w = -5, so the point is rejected by the sign of w.
        EXPECT_FALSE(clip(vp, t.position() - t.forward() * 5.0f).inside()) << "behind the camera";
        EXPECT_FALSE(clip(vp, t.position() + t.forward() * 0.1f).inside()) << "nearer than the near plane";
        EXPECT_FALSE(clip(vp, t.position() + t.forward() * 1500.0f).inside()) << "beyond the far plane";
    }
}

TEST_F(CameraTest, TheFrameIsLeftHandedRightIsPlusXUpIsPlusYAndFartherIsDeeper) {
    Camera* c = camera({0, 0, 0}, {0, 0, 0});
    Mat4 vp = viewProjection(*c);
    EXPECT_GT(clip(vp, {1, 0, 5}).ndc().x, 0.0f);
    EXPECT_LT(clip(vp, {-1, 0, 5}).ndc().x, 0.0f);
    EXPECT_GT(clip(vp, {0, 1, 5}).ndc().y, 0.0f);
    // Depth grows with distance, so a nearer point has the smaller z and wins a "less than" depth
    // test.
    EXPECT_LT(clip(vp, {0, 0, 5}).ndc().z, clip(vp, {0, 0, 50}).ndc().z);
    // A camera turned 90 degrees about y looks along world +x; world +z is then on its left.
    Camera* turned = camera({0, 0, 0}, {0, 90, 0});
    Mat4 tvp = viewProjection(*turned);
    EXPECT_TRUE(clip(tvp, {10, 0, 0}).inside());
    // After the turn the camera's right is world -z, so this point is 2 to the left at depth 10
    // and its x comes out negative.
    EXPECT_LT(clip(tvp, {10, 0, 2}).ndc().x, 0.0f);
}

TEST_F(CameraTest, NearAndFarPlanesMapToTheEndsOfTheDepthRange) {
    Camera* c = camera({0, 0, 0}, {0, 0, 0});
    c->nearClip = 0.5f;
    c->farClip = 200.0f;
    Mat4 vp = viewProjection(*c);
    // The near plane maps to -1 and the far plane to +1, which is GL's depth range and not the 0
    // to 1 range some other APIs use.
    EXPECT_NEAR(clip(vp, {0, 0, 0.5f}).ndc().z, -1.0f, 1e-4f);
    EXPECT_NEAR(clip(vp, {0, 0, 200.0f}).ndc().z, 1.0f, 1e-4f);
    // The vertical field of view: a point at half the angle up lands on the top edge.
    float half = c->fieldOfView * 0.5f * 3.14159265f / 180.0f;
    // With 60 degrees the half angle is 30, so at depth 10 the point is about 5.77 up and lands on
    // y = 1. The angle is thus the vertical one, independent of the aspect.
    EXPECT_NEAR(clip(vp, {0, std::tan(half) * 10.0f, 10.0f}).ndc().y, 1.0f, 1e-4f);
}

TEST_F(CameraTest, TheViewIgnoresTheObjectsScale) {
    Camera* plain = camera({2, 3, 4}, {15, 60, 0});
    // The scale differs on each axis, so a view built from the full object matrix would stretch
    // what is seen: the 0.5 on y would double heights.
    Camera* scaled = camera({2, 3, 4}, {15, 60, 0}, {3, 0.5f, 2});
    Mat4 a = plain->viewMatrix(), b = scaled->viewMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5f);
    // The camera's own position must become the origin of view space.
    EXPECT_NEAR(a.transformPoint(plain->transform().position()).length(), 0.0f, 1e-5f);
}

TEST_F(CameraTest, ValuesThatCannotMakeAProjectionAreBroughtIntoRange) {
    Camera* c = camera({0, 0, 0}, {0, 0, 0});
    // Used as given, a zero angle or aspect would lead to a division by zero, and a far plane
    // behind the near one would turn the depth range around.
    c->fieldOfView = 0.0f;
    c->nearClip = 0.0f;
    c->farClip = -5.0f;
    Mat4 p = c->projectionMatrix(0.0f);
    for (float v : p.m) EXPECT_TRUE(std::isfinite(v));
    // Exact equality is right here: the last row only picks out z, so no rounding takes place.
    EXPECT_EQ(clip(p, {0, 0, 0.0005f}).w, 0.0005f) << "w is the view depth, forward positive";
}

TEST_F(CameraTest, ViewportsAreFractionsOfTheScreenFromTheTopLeft) {
    struct Case {
        const char* what;
        CameraViewport viewport;
        PixelRect pixels;
        bool coversScreen;
    };
    // Fractions are x, y, width and height. The minimap starts at 0.75 * 1280 = 960 and is 0.25 *
    // 720 = 180 high. The case cut off at the top runs from -0.5 to 0.5 in y, which leaves 0 to
    // 360, and from 640 past the right edge in x, which leaves a width of 640. With nothing left,
    // the result is the empty rectangle.
    const Case cases[] = {
        {"the default", {}, {0, 0, 1280, 720}, true},
        {"a minimap in the top-right corner", {0.75f, 0.0f, 0.25f, 0.25f}, {960, 0, 320, 180}, false},
        {"the lower half", {0.0f, 0.5f, 1.0f, 0.5f}, {0, 360, 1280, 360}, false},
        {"partly off screen: cut off", {0.5f, -0.5f, 1.0f, 1.0f}, {640, 0, 640, 360}, false},
        {"larger than the screen", {-0.1f, -0.1f, 1.2f, 1.2f}, {0, 0, 1280, 720}, true},
        {"wholly off screen", {1.2f, 0.0f, 0.5f, 1.0f}, {}, false},
        {"of no size", {0.2f, 0.2f, 0.0f, 0.5f}, {}, false},
    };
    Camera* c = camera({0, 0, 0}, {0, 0, 0});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c->viewport = k.viewport;
        EXPECT_EQ(c->pixelViewport({1280, 720}), k.pixels);
        // coversScreen gets no screen size, so it is decided from the fractions alone; a viewport
        // reaching past every edge still counts as covering.
        EXPECT_EQ(c->coversScreen(), k.coversScreen);
    }
}

} // namespace
