// tests/game/combat/EncounterTests.cpp — the enemy encounter at 20 units and the enemy-group counter.
#include "CombatFixture.hpp"
#include "game/combat/ChildCounter.hpp"
#include "game/combat/EnemyScript.hpp"
#include "game/profile/Preferences.hpp"

namespace combattest {
namespace {

// The fixture's fourth combat level holds an encounter at (200, 0, 0) with two spawn points.
class EncounterTest : public CombatTest {
protected:
    // Mode and level must be set before the load because it already runs the first frame. The 96
    // frames that follow finish the start sequence, so each test begins with the bike root active.
    void SetUp() override {
        CombatTest::SetUp();
        ModeSelectionScript::ModeNum = 2;
        Preferences::Instance().Level(3);
        load("Combat");
        seconds(1.6); // on the bike
    }
    engine::Object& bike() { return obj("/BikeRoot/Bike0"); }
    engine::Object& foot() { return obj("/FpsRoot/FpsRig/FpsBody"); }
    // The level object's name carries the mode number 2 and the zero-based level index 3 chosen in
    // SetUp.
    EnemyScript& encounter() { return comp<EnemyScript>("/Levels/M2L3/Encounter"); }
    int enemies() { return obj("/EnemiesSpawner").childCount(); }
    bool counterOn() { return comp<ChildCounter>("/EnemiesSpawner").enabled(); }
};

// The limit is inclusive: the bike at x = 220 is exactly 20 units from the encounter at x = 200,
// and a single frame does the switch to foot, the spawning and the start of the counter.
TEST_F(EncounterTest, TheBikeAtTwentyUnitsGetsThePlayerOffAndSpawnsTheEncounterOnce) {
    bike().transform().setPosition({220.0f, 0.0f, 0.0f});
    frames(1);
    EXPECT_TRUE(encounter().OneTIme);
    EXPECT_FLOAT_EQ(encounter().dist, 20.0f);
    EXPECT_FALSE(obj("/BikeRoot").activeSelf());
    EXPECT_TRUE(obj("/FpsRoot").activeSelf());
    // The on-foot body takes over the place where the bike was.
    EXPECT_TRUE(near(foot().transform().position(), {220.0f, 0.0f, 0.0f}));
    ASSERT_EQ(enemies(), 2);
    EXPECT_EQ(obj("/EnemiesSpawner").child(0)->name(), "Grunt");
    EXPECT_EQ(obj("/EnemiesSpawner").child(1)->name(), "Brute");
    EXPECT_TRUE(near(obj("/EnemiesSpawner").child(0)->transform().position(), {205, 0, 0}));
    EXPECT_TRUE(near(obj("/EnemiesSpawner").child(1)->transform().position(), {195, 0, 0}));
    // The field ends up with the enemy spawned last, not with the group object its name suggests.
    EXPECT_EQ(encounter().EnemiesParentObj.get(), obj("/EnemiesSpawner").child(1));
    EXPECT_TRUE(capture.has("index=0"));
    EXPECT_TRUE(capture.has("index=1"));
    EXPECT_TRUE(counterOn());
    EXPECT_TRUE(active("/Panels/AimCanvas"));

    // Later frames inside the circle spawn nothing more.
    frames(10);
    EXPECT_EQ(enemies(), 2);
    EXPECT_EQ(capture.count("index=0"), 1);
}

// At x = 220.01 the bike is 20.01 units away. OneTIme stays false, so the distance is measured
// again on later frames.
TEST_F(EncounterTest, JustOutsideTwentyUnitsNothingHappens) {
    bike().transform().setPosition({220.01f, 0.0f, 0.0f});
    frames(5);
    EXPECT_FALSE(encounter().OneTIme);
    EXPECT_GT(encounter().dist, 20.0f) << "the on-foot body's distance, measured last";
    EXPECT_TRUE(obj("/BikeRoot").activeSelf());
    EXPECT_EQ(enemies(), 0);
    EXPECT_FALSE(counterOn());
}

// At x = 185 the on-foot body is 15 units away while the bike is out of range. The enemies appear,
// but neither the root switch nor the fade takes place.
TEST_F(EncounterTest, TheOnFootPlayerWithinTwentyUnitsSpawnsWithoutASwitch) {
    foot().transform().setPosition({185.0f, 0.0f, 0.0f});
    frames(1);
    EXPECT_TRUE(encounter().OneTIme);
    EXPECT_EQ(enemies(), 2);
    EXPECT_TRUE(obj("/BikeRoot").activeSelf()) << "the bike stays where it is";
    EXPECT_FALSE(active("/Panels/FadeForLevel"));
}

TEST_F(EncounterTest, TheCounterReportsTheVictoryOnceTheGroupIsEmpty) {
    // Ten units from the encounter, well inside the range, so both enemies appear in the next
    // frame.
    bike().transform().setPosition({210.0f, 0.0f, 0.0f});
    frames(1);
    ASSERT_EQ(enemies(), 2);
    world->destroy(obj("/EnemiesSpawner").child(0));
    // Twice the half-second delay of the victory panel, so a report made too early would have
    // become visible.
    seconds(1.0);
    EXPECT_FALSE(active("/Panels/Victory")) << "one enemy is left";
    // The remaining enemy has moved up to index 0 after the first one went.
    world->destroy(obj("/EnemiesSpawner").child(0));
    frames(1); // destroyed at the end of this frame
    frames(1); // the counter sees the empty group
    // The aim goes in the same frame as the report, while the panel needs another half second.
    EXPECT_FALSE(active("/Panels/AimCanvas"));
    seconds(0.5);
    EXPECT_TRUE(active("/Panels/Victory"));
    EXPECT_TRUE(counterOn()) << "it stays on and repeats the report";
    EXPECT_EQ(faults(), 0);
}

} // namespace
} // namespace combattest
