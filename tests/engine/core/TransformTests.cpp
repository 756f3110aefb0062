// tests/engine/core/TransformTests.cpp — world poses through the parents, set at any depth, kept on
// re-parenting.
#include <gtest/gtest.h>

#include "engine/math/Quat.hpp"
#include "tests/engine/core/CoreFixture.hpp"

namespace coretest {
namespace {

using engine::Object;
using engine::Quat;
using engine::Vec3;

void expectNear(Vec3 got, Vec3 want, const char* what, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// Two rotations are the same when they move every axis alike.
void expectSameRotation(const Quat& got, const Quat& want, const char* what) {
    expectNear(got * Vec3::right(), want * Vec3::right(), what);
    expectNear(got * Vec3::up(), want * Vec3::up(), what);
    expectNear(got * Vec3::forward(), want * Vec3::forward(), what);
}

class Transforms : public CoreTest {};

TEST_F(Transforms, WorldPoseGoesThroughARotatedAndScaledParent) {
    Object* parent = make("Parent");
    parent->transform().setLocalPosition({1, 2, 3});
    parent->transform().setLocalEulerAngles({0, 90, 0});
    parent->transform().setLocalScale({2, 2, 2});
    Object* child = make("Child", parent);
    child->transform().setLocalPosition({0, 0, 1});
    child->transform().setLocalEulerAngles({0, 0, 90});

    // Parent's yaw of 90 turns its forward to world right; the scale doubles the offset.
    expectNear(child->transform().position(), {3, 2, 3}, "position");
    expectSameRotation(child->transform().rotation(), Quat::euler(0, 90, 0) * Quat::euler(0, 0, 90),
                       "rotation");
    expectNear(child->transform().up(), Quat::euler(0, 90, 0) * Vec3{-1, 0, 0}, "up");
    expectNear(child->transform().lossyScale(), {2, 2, 2}, "scale");
    expectNear(parent->transform().transformPoint({0, 0, 1}), {3, 2, 3}, "transformPoint");
    expectNear(parent->transform().inverseTransformPoint({3, 2, 3}), {0, 0, 1}, "inverseTransformPoint");

    Object* stretched = make("Stretched");
    stretched->transform().setLocalScale({2, 1, 3});
    Object* inner = make("Inner", stretched);
    inner->transform().setLocalPosition({1, 1, 1});
    expectNear(inner->transform().position(), {2, 1, 3}, "non-uniform scale");
}

TEST_F(Transforms, SettingTheWorldPoseWorksAtDepthThree) {
    Object* a = make("A");
    a->transform().setLocalPosition({5, -1, 2});
    a->transform().setLocalEulerAngles({30, 45, 10});
    a->transform().setLocalScale({2, 2, 2});
    Object* b = make("B", a);
    b->transform().setLocalPosition({1, 0, 0});
    b->transform().setLocalEulerAngles({0, -60, 20});
    Object* c = make("C", b);
    c->transform().setLocalPosition({0, 3, 0});
    c->transform().setLocalScale({0.5f, 0.5f, 0.5f});
    Object* d = make("D", c);

    d->transform().setPosition({10, 20, 30});
    expectNear(d->transform().position(), {10, 20, 30}, "position", 1e-3f);
    Quat want = Quat::euler(15, 200, -30);
    d->transform().setRotation(want);
    expectSameRotation(d->transform().rotation(), want, "rotation");
    expectNear(d->transform().position(), {10, 20, 30}, "position unchanged by rotating", 1e-3f);
    d->transform().translate({1, 0, 0});
    expectNear(d->transform().position(), {11, 20, 30}, "translate", 1e-3f);
}

TEST_F(Transforms, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
    Object* from = make("From");
    from->transform().setLocalPosition({1, 2, 3});
    from->transform().setLocalEulerAngles({0, 90, 0});
    from->transform().setLocalScale({2, 2, 2});
    Object* to = make("To");
    to->transform().setLocalPosition({-4, 0, 1});
    to->transform().setLocalEulerAngles({45, 0, 30});
    to->transform().setLocalScale({0.5f, 0.5f, 0.5f});
    Object* moved = make("Moved", from);
    moved->transform().setLocalPosition({1, 1, 1});
    moved->transform().setLocalEulerAngles({10, 20, 30});

    Vec3 position = moved->transform().position();
    Quat rotation = moved->transform().rotation();
    Vec3 scale = moved->transform().lossyScale();
    moved->setParent(to);
    EXPECT_EQ(moved->parent(), to);
    expectNear(moved->transform().position(), position, "position", 1e-3f);
    expectSameRotation(moved->transform().rotation(), rotation, "rotation");
    expectNear(moved->transform().lossyScale(), scale, "scale");

    moved->setParent(nullptr);
    EXPECT_EQ(moved->parent(), nullptr);
    expectNear(moved->transform().position(), position, "position as a root", 1e-3f);
    expectNear(moved->transform().localScale(), scale, "scale as a root");

    Vec3 local = moved->transform().localPosition();
    moved->setParent(to, /*keepWorldPose=*/false);
    expectNear(moved->transform().localPosition(), local, "local position kept");
}

} // namespace
} // namespace coretest
