// tests/game/combat/LevelTests.cpp — level activation, the spawn before the bike start, and the
// switches between bike and foot with their fades and the minimap.
#include <string>

#include "CombatFixture.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/combat/LevelManager.hpp"
#include "game/profile/Preferences.hpp"
#include "game/screens/LevelSelection.hpp"

namespace combattest {
namespace {

// Tests how the level manager sets up a combat level and moves the player between bike and foot.
// startAt stores the mode and level and loads the Combat scene, which activates one level object
// and places the player at its spawn point. The bike takes over at 1.5 s, so tests of the switches
// first run past that moment. They then compare poses, active roots, fades and the object the
// minimap follows.
class LevelTest : public CombatTest {
protected:
    void startAt(int level) {
        ModeSelectionScript::ModeNum = 2;
        Preferences::Instance().Level(level);
        load("Combat");
        frames(1); // the level object became live in the first frame: its own first frame is the next
    }
    LevelManager& lm() { return comp<LevelManager>("/LevelManager"); }
    // Reads the target from the fixture's probe, so a test can tell which body the map was last
    // given.
    engine::Object* mapTarget() { return comp<MapProbe>("/Minimap").target.get(); }
    int activeLevels() {
        int n = 0;
        for (const auto& l : obj("/Levels").children()) n += l->activeSelf();
        return n;
    }
};

TEST_F(LevelTest, TheModesListActivatesTheLevelOfTheProfileAndNoOther) {
    startAt(3);
    EXPECT_TRUE(obj("/Levels/M2L3").activeSelf());
    EXPECT_EQ(activeLevels(), 1);
    EXPECT_TRUE(capture.has("level 3"));
    EXPECT_TRUE(capture.has("ModeNum 2"));
    EXPECT_FALSE(capture.contains("LEvelOnPlayVideo__"));
    EXPECT_EQ(comp<engine::TextLabel>("/Panels/Instruction").text(), "Clear the camp");
}

TEST_F(LevelTest, AVideoOpenedLevelIsPlayedWhateverTheProfileHolds) {
    GameManager::IFRewardVedioLevel = true;
    LevelSelection::LevelToPLayOnVideo = 1;
    startAt(3);
    EXPECT_TRUE(obj("/Levels/M2L1").activeSelf());
    EXPECT_EQ(activeLevels(), 1);
    // The log still names the profile's level 3, though M2L1 is the one activated; the video level
    // has a line of its own.
    EXPECT_TRUE(capture.has("level 3"));
    EXPECT_TRUE(capture.has("LEvelOnPlayVideo__1"));
}

TEST_F(LevelTest, ThePlayerStandsAtTheSpawnPointBeforeTheBikeStartsAtOneAndAHalfSeconds) {
    startAt(1);
    engine::Object& bike = obj("/BikeRoot/Bike0");
    const engine::Object& spawn = obj("/Levels/M2L1/Spawn");
    EXPECT_TRUE(near(bike.transform().position(), spawn.transform().position()));
    EXPECT_TRUE(near(bike.transform().rotation(), spawn.transform().rotation()));
    EXPECT_TRUE(active("/Panels/Fade")) << "the start fade shows from creation";
    seconds(1.45);
    EXPECT_FALSE(obj("/BikeRoot").activeSelf());
    // Until the bike starts, the on-foot root is the active one, so the switch at 1.5 s changes
    // both roots.
    EXPECT_TRUE(obj("/FpsRoot").activeSelf());
    seconds(0.1);
    EXPECT_TRUE(obj("/BikeRoot").activeSelf());
    EXPECT_FALSE(obj("/FpsRoot").activeSelf());
    EXPECT_TRUE(active("/BikeRoot/Bike0"));
    EXPECT_FALSE(active("/Panels/AimCanvas"));
    EXPECT_EQ(mapTarget(), &bike);
    EXPECT_TRUE(active("/Panels/Fade"));
    // 1.45 + 0.1 + 2.5 = 4.05 s, just past the end of the start fade.
    seconds(2.5);
    EXPECT_FALSE(active("/Panels/Fade")) << "hidden 4 s after creation";
}

TEST_F(LevelTest, GettingOffAndOnTheBikeKeepsTheExactPose) {
    startAt(0);
    seconds(1.6);
    engine::Object& bike = obj("/BikeRoot/Bike0");
    engine::Object& foot = obj("/FpsRoot/FpsRig/FpsBody");
    // An odd pose away from the spawn point, so a match can come only from copying it at the
    // switch.
    bike.transform().setPosition({12.5f, 0.75f, -33.25f});
    bike.transform().setEulerAngles({0, 123.0f, 0});
    obj("/BikeRoot").setActive(false); // what the encounter does first
    lm().SpwnFunctionPlayerFps();
    EXPECT_TRUE(near(foot.transform().position(), bike.transform().position()));
    EXPECT_TRUE(near(foot.transform().rotation(), bike.transform().rotation()));
    EXPECT_TRUE(obj("/FpsRoot").activeSelf());
    EXPECT_TRUE(active("/Panels/AimCanvas"));
    EXPECT_TRUE(active("/Panels/FadeForLevel"));
    EXPECT_EQ(mapTarget(), &foot);

    seconds(1.0);
    // The on-foot body is moved before mounting, so the bike must take this new pose and not keep
    // the one it was left in.
    foot.transform().setPosition({-4.0f, 0.0f, 7.5f});
    foot.transform().setEulerAngles({0, -40.0f, 0});
    lm().SpwnFuncionBike();
    EXPECT_TRUE(near(bike.transform().position(), foot.transform().position()));
    EXPECT_TRUE(near(bike.transform().rotation(), foot.transform().rotation()));
    EXPECT_TRUE(obj("/BikeRoot").activeSelf());
    EXPECT_TRUE(obj("/FpsRoot").activeSelf()) << "the ride control hides the on-foot root itself";
    EXPECT_FALSE(active("/Panels/AimCanvas"));
    EXPECT_EQ(mapTarget(), &bike);
}

TEST_F(LevelTest, ASwitchDuringTheStartFadeHidesItOneAndAHalfSecondsLater) {
    startAt(0);
    seconds(1.6);
    ASSERT_TRUE(active("/Panels/Fade"));
    obj("/BikeRoot").setActive(false);
    lm().SpwnFunctionPlayerFps();
    // The switch came at 1.6 s, so this is 3.05 s and both fades still show. At 3.15 s both are
    // gone, although the start fade alone would have lasted until 4 s.
    seconds(1.45);
    EXPECT_TRUE(active("/Panels/Fade"));
    EXPECT_TRUE(active("/Panels/FadeForLevel"));
    seconds(0.1);
    EXPECT_FALSE(active("/Panels/Fade"));
    EXPECT_FALSE(active("/Panels/FadeForLevel"));
}

} // namespace
} // namespace combattest
