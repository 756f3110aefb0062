// tests/engine/physics/StaticGeometryTests.cpp — many static colliders share the simulation's objects,
// yet every contact, trigger entry and ray names its own collider, through removals and moves.
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.hpp"

namespace physicstest {
namespace {

using engine::Object;
using engine::Vec3;

// A field of static pads, more than share one simulation object and spread over several ground
// cells, with a dynamic ball above chosen ones.
class StaticGeometryTest : public PhysicsTest {
protected:
    static constexpr int kRows = 10;
    static constexpr int kColumns = 12; // 120 pads, 3 m apart: 36 m by 30 m
    std::vector<Object*> pads;

    void SetUp() override {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                pads.push_back(box(padName(r, c), padPlace(r, c), {2, 1, 2}, Kind::Static,
                                   /*trigger=*/(r + c) % 2 == 1));
                listen(pads.back());
            }
    }
    static std::string padName(int r, int c) { return "Pad" + std::to_string(r) + "_" + std::to_string(c); }
    static Vec3 padPlace(int r, int c) { return {3.0f * float(c), -0.5f, 3.0f * float(r)}; }

    // Drops a ball onto (x, z) and returns what it heard of solids and triggers.
    std::vector<Heard> dropOnto(Vec3 place) {
        Object* ball = sphere("Ball", {place.x, 2.0f, place.z}, 0.3f, Kind::Dynamic);
        Listener* heard = listen(ball);
        frames(90);
        std::vector<Heard> out = heard->heard;
        world.destroy(ball);
        frames(1);
        return out;
    }
    static std::vector<std::string> names(const std::vector<Heard>& heard, bool trigger) {
        std::vector<std::string> out;
        for (const Heard& h : heard)
            if (h.trigger == trigger) out.push_back(h.other);
        return out;
    }
};

TEST_F(StaticGeometryTest, EachStaticColliderIsNamedInItsOwnContactsTriggerEntriesAndRays) {
    frames(1);
    // Remove a scattered third of the pads: their places in the shared objects are taken by others,
    // which must still be named as themselves.
    std::vector<bool> gone(pads.size(), false);
    for (std::size_t i = 0; i < pads.size(); i += 3) {
        world.destroy(pads[i]);
        gone[i] = true;
    }
    frames(1);
    struct Case {
        int row, column;
    };
    const Case cases[] = {{0, 1}, {0, 2}, {1, 1}, {4, 7}, {5, 7}, {9, 11}, {9, 10}, {3, 0}};
    for (const Case& k : cases) {
        const std::size_t i = std::size_t(k.row * kColumns + k.column);
        const std::string name = padName(k.row, k.column);
        const bool trigger = (k.row + k.column) % 2 == 1;
        SCOPED_TRACE(name + (gone[i] ? " (removed)" : trigger ? " (trigger)" : " (solid)"));
        const Vec3 place = padPlace(k.row, k.column);
        auto ray = physics->raycast({place.x, 3.0f, place.z}, {0, -1, 0}, 10.0f, true);
        std::vector<Heard> heard = dropOnto(place);
        if (gone[i]) {
            EXPECT_FALSE(ray) << "a removed pad is still hit, named " << ray->object->name();
            EXPECT_TRUE(heard.empty());
            continue;
        }
        ASSERT_TRUE(ray);
        EXPECT_EQ(ray->object->name(), name);
        EXPECT_NEAR(ray->point.y, 0.0f, 1e-3f);
        // A collision is told to both sides, a trigger entry to the trigger's object.
        const std::vector<Heard>& padHeard = pads[i]->getComponent<Listener>()->heard;
        EXPECT_EQ(names(padHeard, trigger), std::vector<std::string>{"Ball"});
        EXPECT_EQ(names(heard, false), trigger ? std::vector<std::string>{} : std::vector<std::string>{name});
    }
}

TEST_F(StaticGeometryTest, AStaticColliderMovedByAScriptIsMetAtItsNewPlace) {
    frames(1);
    Object* pad = pads[std::size_t(2 * kColumns + 2)]; // a solid one, (2, 2)
    const Vec3 from = at(pad);
    const Vec3 to{60.0f, -0.5f, 60.0f}; // far outside the field, in another ground cell
    pad->transform().setPosition(to);
    frames(1);
    EXPECT_FALSE(physics->raycast({from.x, 3.0f, from.z}, {0, -1, 0}, 10.0f, true));
    auto ray = physics->raycast({to.x, 3.0f, to.z}, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(ray);
    EXPECT_EQ(ray->object.get(), pad);
    EXPECT_TRUE(dropOnto(from).empty());
    EXPECT_EQ(names(dropOnto(to), false), std::vector<std::string>{pad->name()});
    // A ball resting on it wakes and falls when it moves away again.
    Object* ball = sphere("Resting", {to.x, 0.3f, to.z}, 0.3f, Kind::Dynamic);
    frames(120);
    EXPECT_NEAR(at(ball).y, 0.3f, 0.05f);
    pad->transform().setPosition({to.x, -20.0f, to.z});
    frames(60);
    EXPECT_LT(at(ball).y, -1.0f);
}

} // namespace
} // namespace physicstest
