// tests/engine/core/TransformTests.cpp — world poses through the parents, set at any depth, kept on
// re-parenting, cached without ever going stale.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/math/Quat.hpp"
#include "tests/engine/core/CoreFixture.hpp"

namespace coretest {
namespace {

using engine::Object;
using engine::Quat;
using engine::Vec3;

// The tolerance bounds each axis on its own, not the distance between the points. Callers widen it
// to 1e-3 where a world position was solved back through rotated and scaled parents, since float
// rounding grows with the coordinates and the number of steps.
void expectNear(Vec3 got, Vec3 want, const char* what, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// Two rotations are the same when they move every axis alike.
void expectSameRotation(const Quat& got, const Quat& want, const char* what) {
    // Quaternions q and -q turn everything alike but differ in all their components, so comparing
    // components could fail on equal rotations. Comparing the turned axes accepts both signs.
    expectNear(got * Vec3::right(), want * Vec3::right(), what);
    expectNear(got * Vec3::up(), want * Vec3::up(), what);
    expectNear(got * Vec3::forward(), want * Vec3::forward(), what);
}

class Transforms : public CoreTest {};

// The offset is scaled, then turned, then moved: (0,0,1) doubles to (0,0,2), the yaw makes it
// (2,0,0), and adding (1,2,3) gives (3,2,3).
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
    // The parent's rotation stands on the left, so the child's roll acts first and the parent's
    // yaw second. Swapped factors would give another rotation.
    expectSameRotation(child->transform().rotation(), Quat::euler(0, 90, 0) * Quat::euler(0, 0, 90),
                       "rotation");
    // The roll of 90 carries up to (-1,0,0) within the parent, and the parent's yaw then turns
    // that to (0,0,1), so the child's up lies along world forward.
    expectNear(child->transform().up(), Quat::euler(0, 90, 0) * Vec3{-1, 0, 0}, "up");
    expectNear(child->transform().lossyScale(), {2, 2, 2}, "scale");
    expectNear(parent->transform().transformPoint({0, 0, 1}), {3, 2, 3}, "transformPoint");
    // The inverse undoes the steps in reverse order: (3,2,3) less (1,2,3) is (2,0,0), turned back
    // it is (0,0,2), and halved it is (0,0,1).
    expectNear(parent->transform().inverseTransformPoint({3, 2, 3}), {0, 0, 1}, "inverseTransformPoint");

    // Three different factors and no rotation: each axis of (1,1,1) takes its own factor, so a
    // mix-up between axes, which the uniform scale above would hide, shows here.
    Object* stretched = make("Stretched");
    stretched->transform().setLocalScale({2, 1, 3});
    Object* inner = make("Inner", stretched);
    inner->transform().setLocalPosition({1, 1, 1});
    expectNear(inner->transform().position(), {2, 1, 3}, "non-uniform scale");
}

// Setting a world pose means solving for the local one that gives it under A, B and C. Their
// scales are uniform, so no shear arises and the wanted rotation can be reached exactly, up to
// rounding.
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
    // D's local position was solved before the rotation was set. Turning D must leave it alone, or
    // the world position would drift.
    expectNear(d->transform().position(), {10, 20, 30}, "position unchanged by rotating", 1e-3f);
    // The step is taken along the world's axes: x goes from 10 to 11 although D and its parents
    // are turned. A step along D's own axes would change y and z too.
    d->transform().translate({1, 0, 0});
    expectNear(d->transform().position(), {11, 20, 30}, "translate", 1e-3f);
}

// Keeping the world pose means rewriting the local one. The world scale here is 2, so under a
// parent scaled by 0.5 the local scale has to become 4, and as a root it has to become 2.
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

    // Read once, before the first move. Both moves that keep the pose are held against these same
    // values, so an error made in the first is not taken as the reference for the second.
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
    // A root has no parent to scale it, so its local scale must now equal the world scale read at
    // the start.
    expectNear(moved->transform().localScale(), scale, "scale as a root");

    // As a root its local position is its world position, about (3,4,1). With the flag false those
    // numbers stay as they are under the new parent, and it is the world pose that changes.
    Vec3 local = moved->transform().localPosition();
    moved->setParent(to, /*keepWorldPose=*/false);
    expectNear(moved->transform().localPosition(), local, "local position kept");
}

// The world matrix derived through the parents on the spot, root first, as a reference for the cache.
engine::Mat4 derived(const Object& o) {
    std::vector<const Object*> chain;
    for (const Object* p = &o; p; p = p->parent()) chain.insert(chain.begin(), p);
    // The product is grouped from the root down, as in (top * mid) * leaf. Float products depend
    // on their grouping, so building it from the leaf up could differ in the last bits and fail
    // the exact comparison.
    engine::Mat4 m = chain.front()->transform().localMatrix();
    for (size_t i = 1; i < chain.size(); ++i) m = m * chain[i]->transform().localMatrix();
    return m;
}

// Stricter than comparing floats: 0.0 and -0.0 count as different. A cached matrix therefore has
// to come from the same products in the same order, and being merely close is not enough.
bool sameBits(const engine::Mat4& a, const engine::Mat4& b) {
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what is compared
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

// World poses are cached: every change above an object that was read before must show at the next read,
// bit for bit the pose derived through the parents then.
TEST_F(Transforms, ACachedWorldPoseFollowsEveryChangeThatReachesIt) {
    struct Case {
        const char* what;
        std::function<void(Object* top, Object* mid, Object* leaf, Object* other)> change;
    };
    // The rows touch each level of the chain through local setters, world setters and changes of
    // parent. A new row must move the leaf by more than 0.1 and leave it with a parent, because
    // the checks below rely on both.
    const Case cases[] = {
        {"the grandparent's local position",
         [](Object* top, Object*, Object*, Object*) {
             top->transform().setLocalPosition({4, 0, -2});
         }},
        {"the grandparent's world rotation",
         [](Object* top, Object*, Object*, Object*) { top->transform().setRotation(Quat::euler(0, 0, 45)); }},
        {"the grandparent turned to look somewhere",
         [](Object* top, Object*, Object*, Object*) {
             top->transform().lookAt({10, 5, 0});
         }},
        {"the parent's scale",
         [](Object*, Object* mid, Object*, Object*) {
             // An uneven scale above the leaf, which is itself turned by 20 degrees, shears the
             // leaf's world matrix. Its rotation must still be the product of the local rotations
             // alone.
             mid->transform().setLocalScale({1, 3, 0.5f});
         }},
        {"the parent's world position",
         [](Object*, Object* mid, Object*, Object*) {
             mid->transform().setPosition({0, 9, 0});
         }},
        {"the parent re-parented without keeping its pose",
         [](Object*, Object* mid, Object*, Object* other) {
             // The leaf is not touched itself, but its chain changes from Top, Mid, Leaf to Other,
             // Mid, Leaf.
             mid->setParent(other, /*keepWorldPose=*/false);
         }},
        {"the parent made a root without keeping its pose",
         [](Object*, Object* mid, Object*, Object*) { mid->setParent(nullptr, /*keepWorldPose=*/false); }},
        {"the object itself re-parented without keeping its pose",
         [](Object*, Object*, Object* leaf, Object* other) {
             leaf->setParent(other, /*keepWorldPose=*/false);
         }},
        {"the object's own world position",
         [](Object*, Object*, Object* leaf, Object*) {
             leaf->transform().setPosition({-3, 1, 2});
         }},
    };
    for (const Case& c : cases) {
        // New objects for each row, so one row's change cannot leak into the next row's starting
        // pose.
        Object* top = make("Top");
        top->transform().setLocalPosition({1, 2, 3});
        top->transform().setLocalEulerAngles({10, 30, 0});
        Object* mid = make("Mid", top);
        mid->transform().setLocalPosition({0, 1, 0});
        mid->transform().setLocalScale({2, 2, 2});
        Object* leaf = make("Leaf", mid);
        leaf->transform().setLocalPosition({1, 0, 1});
        leaf->transform().setLocalEulerAngles({0, 0, 20});
        Object* other = make("Other");
        other->transform().setLocalPosition({-5, 0, 7});
        other->transform().setLocalEulerAngles({0, 90, 0});
        // Fill every cache on the way.
        const Vec3 before = leaf->transform().position();
        (void)leaf->transform().rotation();
        (void)other->transform().localToWorld();

        // The reads above must come first. With nothing cached, the poses would be worked out
        // afresh afterwards and a missed invalidation would go unseen.
        c.change(top, mid, leaf, other);
        EXPECT_TRUE(sameBits(leaf->transform().localToWorld(), derived(*leaf))) << c.what;
        EXPECT_TRUE(sameBits(mid->transform().localToWorld(), derived(*mid))) << c.what;
        // Dereferenced without a check: each row leaves the leaf under Mid or Other.
        const engine::Mat4 parentWorld = leaf->parent()->transform().localToWorld();
        expectNear(leaf->transform().position(),
                   parentWorld.transformPoint(leaf->transform().localPosition()), c.what);
        // Built from the leaf upwards, each parent multiplied on the left, so it ends as root *
        // ... * leaf. Scales take no part.
        Quat want = leaf->transform().localRotation();
        for (const Object* p = leaf->parent(); p; p = p->parent())
            want = p->transform().localRotation() * want;
        expectSameRotation(leaf->transform().rotation(), want, c.what);
        // Guards the test itself: had the leaf stayed in place, a stale position would equal the
        // right one and the checks above would prove little.
        EXPECT_GT((leaf->transform().position() - before).length(), 0.1f) << c.what << ": the leaf moved";
    }
}

TEST_F(Transforms, StampsChangeOnlyWithWhatTheyCover) {
    Object* top = make("Top");
    Object* leaf = make("Leaf", top);
    Object* other = make("Other");
    const engine::Transform& t = leaf->transform();
    // Stamps are compared only for being equal or not; nothing here relies on how far or which way
    // they move.
    uint64_t world = t.worldStamp(), local = t.localStamp();
    EXPECT_EQ(t.worldStamp(), world) << "nothing changed";

    top->transform().setLocalPosition({0, 1, 0});
    EXPECT_NE(t.worldStamp(), world) << "an ancestor moved";
    // The local stamp ignores ancestors: Top's move changes where the leaf is in the world, not
    // its pose relative to its parent.
    EXPECT_EQ(t.localStamp(), local) << "an ancestor moved";

    // Taken again because the move above already changed it. Against the first value, the next
    // check would pass even if re-parenting left the stamp alone.
    world = t.worldStamp();
    leaf->setParent(other, /*keepWorldPose=*/false);
    EXPECT_NE(t.worldStamp(), world) << "re-parented";
    // The local numbers are the same as before, yet the stamp must differ, so an equal local stamp
    // also means that the parent has not changed.
    EXPECT_NE(t.localStamp(), local) << "re-parented with its local pose kept";
}

// Re-parenting an inactive object under an active one runs its enabled callbacks during the move: what
// they read is already the new world pose, although the old one had been read (and cached) before.
TEST_F(Transforms, CallbacksDuringAMoveToAnotherParentReadTheNewWorldPose) {
    // Moved and Below are created under an inactive parent, so Below is not enabled until the move
    // puts it under Awake.
    Object* asleep = make("Asleep", nullptr, false);
    asleep->transform().setLocalPosition({100, 0, 0});
    Object* awake = make("Awake");
    awake->transform().setLocalPosition({0, 50, 0});
    Object* moved = make("Moved", asleep);
    Object* below = make("Below", moved);
    below->transform().setLocalPosition({0, 0, 1});
    EXPECT_NEAR(below->transform().position().x, 100, 1e-4f);
    Vec3 seen;
    Recorder* r = record(below, "Below");
    // Runs inside setParent and captures by reference, so the position is read in the middle of
    // the move and is already stored when setParent returns.
    r->action = [&](std::string_view callback) {
        if (callback == "enabled") seen = below->transform().position();
    };
    // Drops what the set-up recorded, so that the check below sees the move alone.
    journal.clear();
    moved->setParent(awake, /*keepWorldPose=*/false);
    // Stops here if the callback did not run exactly once, since `seen` would then hold no
    // reading. The right one is (0,50,0) plus (0,0,1); a stale cache would still give x = 100.
    ASSERT_EQ(only(journal, {"enabled"}), Journal{"Below.enabled"});
    expectNear(seen, {0, 50, 1}, "read in enabled");
}

} // namespace
} // namespace coretest
