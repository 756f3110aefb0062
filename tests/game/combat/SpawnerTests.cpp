// tests/game/combat/SpawnerTests.cpp — the timed spawner: its stored mode, the set it draws from, the
// retry-until-different draw, the caps, bombs only in set 3, and the counter it switches on.
#include <set>
#include <string>
#include <vector>

#include "CombatFixture.hpp"
#include "game/combat/ChildCounter.hpp"
#include "game/combat/EnemySpawner.hpp"

namespace combattest {
namespace {

// The fixture's sets: set 0 points P0 P1 P2 (grunts); set 1 points A B (brutes and grunts); set 2
// two points both named "Same"; set 3 a single point "Only". Bomb points BombA and BombB; the first
// values of tempPoint and TemPointForBombObj are P0 and BombA.
class SpawnerTest : public CombatTest {
protected:
    // No mode is stored here. Tests that want spawns call mode() themselves, and the "without a
    // mode" test relies on starting with none.
    void SetUp() override {
        CombatTest::SetUp();
        load("Spawner");
    }
    EnemySpawner& spawner() { return comp<EnemySpawner>("/EnemiesSpawner"); }
    engine::Object& group() { return obj("/EnemiesSpawner"); }
    // Looks at direct children only, which is where spawned objects are put, and tells enemies
    // from bombs by name.
    int named(const std::string& name) {
        int n = 0;
        for (auto& c : group().children()) n += c->name() == name;
        return n;
    }
    // Can be called after the scene has loaded, as the spawner reads the stored value when it is
    // asked to spawn or draw. Mode m draws from set m - 1: mode 2 uses set 1, with points A and B.
    void mode(int m) { engine::Prefs::setInt("ModeSimple", m); }
};

TEST_F(SpawnerTest, TheFirstFrameSetsTheCapAndTheInterval) {
    EXPECT_EQ(spawner().noOfEnemies, 200);
    EXPECT_EQ(spawner().spawnTime, 8);
    EXPECT_EQ(spawner().i, 0);
    EXPECT_EQ(spawner().j, 0);
    EXPECT_EQ(spawner().NumOfBombsInLevel, 5) << "keeps its scene value";
    EXPECT_EQ(EnemySpawner::Instance.get(), &spawner());
}

TEST_F(SpawnerTest, WithoutAModeNothingIsSpawnedOrScheduled) {
    // -1 stands for "store nothing" and has to come first, since later rounds leave a value
    // behind. 0 and 5 lie just outside the modes 1 to 4.
    for (int m : {-1, 0, 5}) {
        if (m >= 0) mode(m);
        spawner().SpawnEnemy();
        spawner().BombSpawnFunction();
        EXPECT_EQ(group().childCount(), 0) << "mode " << m;
    }
    // Longer than two 8 s intervals, so a repeat scheduled by one of the refused calls would show
    // up here.
    seconds(20);
    EXPECT_EQ(group().childCount(), 0);
}

TEST_F(SpawnerTest, ModeTwoSpawnsFromTheSecondSetEveryEightSeconds) {
    mode(2);
    spawner().SpawnEnemy();
    EXPECT_EQ(group().childCount(), 1);
    EXPECT_TRUE(capture.has("mode for obj instantiate 2"));
    seconds(7.9);
    EXPECT_EQ(group().childCount(), 1);
    seconds(0.2);
    EXPECT_EQ(group().childCount(), 2);
    // The clock goes from 8.1 s to 32.1 s, past the spawns due at 16, 24 and 32 s: two objects
    // plus three make five.
    seconds(8.0 * 3);
    EXPECT_EQ(group().childCount(), 5);
    EXPECT_EQ(spawner().i, 5);
    EXPECT_EQ(named("Grunt") + named("Brute"), 5);
    for (auto& c : group().children()) {
        const engine::Vec3 p = c->transform().position();
        EXPECT_TRUE(near(p, {10, 0, 0}) || near(p, {20, 0, 0})) << "only the points of the second set";
    }
}

TEST_F(SpawnerTest, TheCapCountsSpawnsAndStopsForGood) {
    mode(2);
    // Two below the cap of 200: the direct call makes 199 and the repeat at 8 s makes 200. The 20
    // s that follow would hold two more spawns if the repeat went on.
    spawner().i = 198;
    spawner().SpawnEnemy();
    seconds(8.1);
    EXPECT_EQ(spawner().i, 200);
    EXPECT_EQ(group().childCount(), 2);
    seconds(20);
    EXPECT_EQ(group().childCount(), 2);
}

TEST_F(SpawnerTest, TwoPointsNamedAAndBAlternate) {
    mode(2);
    std::vector<std::string> drawn;
    // Draws points without spawning anything, so neither the cap nor the timer plays a part.
    for (int k = 0; k < 10; ++k) drawn.push_back(spawner().getSPawnPoint()->name());
    for (size_t k = 1; k < drawn.size(); ++k) EXPECT_NE(drawn[k], drawn[k - 1]) << k;
    EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()), (std::set<std::string>{"A", "B"}));
    // The shorter text also matches the lines that end in a mode number, so equal counts mean that
    // no draw was logged under another mode.
    EXPECT_EQ(capture.count("mode for obj instantiate 2"), capture.count("mode for obj instantiate"));
}

TEST_F(SpawnerTest, EveryPointOfTheModesOwnSetCanBeDrawn) {
    // Set 0 has three points while sets 1 and 2 have two and set 3 one.
    mode(1);
    std::set<std::string> seen;
    // Starts at P0 because the scene gives tempPoint that value, so even the first draw must
    // differ from it.
    std::string last = "P0";
    // Each draw rules out only the previous point, so both others stay possible. Sixty draws are
    // far more than needed to see all three, and a draw limited to the length of a shorter set
    // would miss P2.
    for (int k = 0; k < 60; ++k) {
        std::string name = spawner().getSPawnPoint()->name();
        EXPECT_NE(name, last);
        last = name;
        seen.insert(name);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"P0", "P1", "P2"}));
}

TEST_F(SpawnerTest, AListWithoutTwoDifferentNamesTakesTheDrawWithOneErrorLine) {
    struct Case {
        int mode;
        std::string point;
    };
    // Points are compared by name, not by object: the two points called "Same" are as good as one.
    // The first draw differs from P0 and passes quietly; the second can find no other name, so it
    // takes the point and writes the error once.
    for (const Case& c : std::vector<Case>{{3, "Same"}, {4, "Only"}}) {
        mode(c.mode);
        // Cleared for each case, so the counts of one error and two draws belong to this mode
        // alone.
        capture.clear();
        EXPECT_EQ(spawner().getSPawnPoint()->name(), c.point) << "first draw differs from P0";
        EXPECT_EQ(capture.count("engine: error: combat: EnemySpawner:"), 0);
        EXPECT_EQ(spawner().getSPawnPoint()->name(), c.point) << "would retry for ever";
        EXPECT_EQ(capture.count("engine: error: combat: EnemySpawner:"), 1);
        EXPECT_EQ(capture.count("mode for obj instantiate " + std::to_string(c.mode)), 2);
        spawner().tempPoint = &obj("/Points/P0"); // as the scene gave it
    }
}

TEST_F(SpawnerTest, BombsFallOnlyInModeThreeUpToTheirCap) {
    for (int m : {1, 2, 4}) {
        mode(m);
        spawner().BombSpawnFunction();
        EXPECT_EQ(named("Bomb"), 0) << "mode " << m;
    }
    // More than one 8 s interval, so a refused call that still set up a repeat would drop its bomb
    // by now.
    seconds(10);
    EXPECT_EQ(named("Bomb"), 0) << "and nothing scheduled";
    mode(3);
    spawner().BombSpawnFunction();
    EXPECT_EQ(named("Bomb"), 1);
    // Time for ten more bombs, but the scene's cap of 5 ends it after four repeats, 32 s after the
    // first bomb.
    seconds(8.0 * 10);
    EXPECT_EQ(named("Bomb"), 5);
    EXPECT_EQ(spawner().j, 5);
    seconds(20);
    EXPECT_EQ(named("Bomb"), 5);
    EXPECT_EQ(group().childCount(), 5) << "no enemies: only bombs were asked for";
    EXPECT_EQ(spawner().CurretBomb->parent(), &group());
}

TEST_F(SpawnerTest, BombPointsAlternateBetweenTheirTwoNames) {
    std::vector<std::string> drawn;
    // The scene starts TemPointForBombObj at BombA, so the first draw must be BombB. With only two
    // names and no repeats allowed, the whole order is fixed even though the draw is random.
    for (int k = 0; k < 6; ++k) drawn.push_back(spawner().BombInstantiatePoint()->name());
    EXPECT_EQ(drawn, (std::vector<std::string>{"BombB", "BombA", "BombB", "BombA", "BombB", "BombA"}));
}

TEST_F(SpawnerTest, TheCounterReportsAtItsFirstStepOnAnEmptyGroupAndNotWhileOneIsLeft) {
    mode(2);
    spawner().SpawnEnemy();
    spawner().ChildCounterActivation();
    EXPECT_TRUE(comp<ChildCounter>("/EnemiesSpawner").enabled());
    // The counter is already enabled here, but one enemy remains, so its steps during this second
    // must not report a victory.
    seconds(1.0);
    EXPECT_FALSE(active("/Victory"));
    spawner().i = spawner().noOfEnemies; // no more spawns
    world->destroy(group().child(0));
    frames(2);
    // The counter works in timed steps rather than at the moment of removal, so the victory is
    // given half a second to appear.
    seconds(0.5);
    EXPECT_TRUE(active("/Victory"));
}

} // namespace
} // namespace combattest
