// tests/game/combat/CombatRootTests.cpp — the game's combat root template: it loads whole, holds the
// hierarchy the level activation expects, and plays a level from the spawn to the bike start.
#include <string>

#include "CombatFixture.hpp"
#include "engine/anim/AnimLibrary.hpp"
#include "engine/anim/AnimTypes.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/graphics/GraphicsTypes.hpp"
#include "engine/graphics/Materials.hpp"
#include "engine/particles/ParticleTypes.hpp"
#include "engine/tween/TweenTypes.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/combat/EneimesTemplate.hpp"
#include "game/combat/EnemySpawner.hpp"
#include "game/combat/LevelManager.hpp"
#include "game/profile/Preferences.hpp"
#include "kit/KitTypes.hpp"
#include "kit/anim/LocomotionAnimation.hpp"

namespace combattest {
namespace {

class CombatRootTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        engine::registerGraphicsTypes();
        kit::registerKitTypes();
        engine::registerParticleTypes();
        engine::registerTweenTypes();
        engine::registerAnimTypes(); // the people's limbs
        engine::AnimLibrary::setAssetRoot(VILLAGE_SOURCE_ASSETS);
        engine::Materials::load(VILLAGE_SOURCE_ASSETS);
        loader.reset();
        loader = std::make_unique<engine::SceneLoader>(*world, VILLAGE_SOURCE_ASSETS);
    }
    void place(int level) {
        ModeSelectionScript::ModeNum = 2;
        Preferences::Instance().Level(level);
        bool loaded = loader->loadFileNow(std::string(COMBAT_FIXTURES) + "/scenes/combat_root_placed.json",
                                          "GamePlayVillage");
        std::string lines;
        for (const auto& line : capture.lines()) lines += line + "\n";
        ASSERT_TRUE(loaded) << lines;
        frames(2);
    }
};

TEST_F(CombatRootTest, EveryLevelOfTheCombatModeStartsOnItsBike) {
    for (int level = 0; level < 6; ++level) {
        // The six rounds share one log, so it is emptied to make faults() at the end count this
        // level alone.
        capture.clear();
        place(level);
        // Level index 0 belongs to the object "Level1", index 5 to "Level6".
        const std::string name = "/CombatRoot/Levels/Level" + std::to_string(level + 1);
        EXPECT_TRUE(obj(name).activeSelf());
        engine::Object& bike = *GameManager::Instance->PlayerToStore;
        EXPECT_EQ(bike.parent()->name(), "BikeRoot");
        EXPECT_TRUE(near(bike.transform().position(), obj(name + "/SpawnPoint").transform().position()));
        auto& lm = comp<LevelManager>("/CombatRoot/LevelManager");
        EXPECT_EQ(lm.PlyerFps->parent()->parent()->name(), "FpsRoot");
        EXPECT_NE(comp<engine::TextLabel>("/CombatRoot/CombatCanvas/GamePlay/Instruction").text(), "");
        // These 96 frames take the level past its spawn, after which the player must be on the
        // bike with the on-foot root switched off.
        seconds(1.6);
        EXPECT_TRUE(active("/CombatRoot/Player/BikeRoot/Bike0"));
        EXPECT_FALSE(active("/CombatRoot/Player/FpsRoot"));
        // Index 2 is the mode number set in place(), and the count of 6 has to agree with the loop
        // bound above.
        EXPECT_EQ(GameManager::Instance->levelManager->LevelClassArray[2].Levels.count(), 6);
        EXPECT_EQ(faults(), 0) << level << "\n" << errorLines();
    }
}

// The start fade covers the level's set-up for its 4 s by fading from black, not by holding black and
// vanishing: its picture's alpha goes down from the start, slowly at first (the level's camera comes
// on with the bike at 1.5 s, out of a nearly black screen), to 0 at 4 s, when the fade is hidden.
TEST_F(CombatRootTest, TheStartFadeFadesFromBlackOverItsFourSeconds) {
    place(0); // two frames: 2/60 s into the fade
    auto& lm = comp<LevelManager>("/CombatRoot/LevelManager");
    engine::Object& fade = *lm.FadeImage;
    auto alpha = [&] { return fade.getComponent<engine::Graphic>()->color.a; };
    ASSERT_TRUE(fade.activeInHierarchy());
    float last = alpha();
    EXPECT_GT(last, 0.95f) << "black at the start";
    struct Row {
        double at; // seconds since the scene was built
        float alpha;
    } rows[] = {{1.0, 0.9375f}, {1.5, 0.859f}, {2.0, 0.75f}, {3.0, 0.4375f}, {3.9, 0.049f}}; // 1 - (t/4)²
    double now = 2.0 / 60.0;
    for (const Row& r : rows) {
        seconds(r.at - now);
        now = r.at;
        EXPECT_NEAR(alpha(), r.alpha, 0.02f) << "at " << r.at << " s";
        EXPECT_LT(alpha(), last) << "going down at " << r.at << " s";
        last = alpha();
        EXPECT_TRUE(fade.activeInHierarchy()) << "shown for its 4 s";
    }
    seconds(0.2);
    EXPECT_FALSE(fade.activeInHierarchy()) << "hidden at 4 s";
    EXPECT_EQ(faults(), 0) << errorLines();
}

// The people of the combat flow are jointed: every enemy of every set binds the joints its clips move
// (a joint missing from a look would say so in an error line), the riders sit in the ride pose, and
// the on-foot player's pace reaches the animators of its three guns.
TEST_F(CombatRootTest, EveryEnemyRiderAndGunOfTheCombatRootBindsItsClips) {
    place(0);
    auto& spawner = comp<EnemySpawner>("/CombatRoot/EnemiesSpawner");
    int enemies = 0;
    for (const EneimesTemplate& set : spawner.eneimesTemplateClass)
        for (const engine::TemplateRef& t : set.EnemesTemplateObjects) {
            engine::Object* enemy =
                engine::instantiate(t, engine::Vec3{0, 0, 200.0f + 5.0f * enemies}, engine::Quat::identity());
            ASSERT_TRUE(enemy) << t.name;
            engine::Object* look = enemy->findChild("Look");
            ASSERT_TRUE(look) << t.name;
            ASSERT_TRUE(look->findChild("Head")) << t.name << ": scenarios look for Look/Head";
            auto* animator = look->getComponent<engine::Animator>();
            ASSERT_TRUE(animator) << t.name;
            EXPECT_TRUE(animator->bound()) << t.name;
            EXPECT_EQ(animator->current(), "idle") << t.name;
            ++enemies;
        }
    EXPECT_EQ(enemies, 7);
    for (int b = 0; b < 3; ++b) {
        const std::string rider =
            "/CombatRoot/Player/BikeRoot/Bike" + std::to_string(b) + "/Look/RiderLean/Rider";
        EXPECT_EQ(comp<engine::Animator>(rider).current(), "ride") << rider;
    }
    auto& pace = comp<kit::LocomotionAnimation>("/CombatRoot/Player/FpsRoot/FpsRig/FpsPlayer");
    ASSERT_EQ(pace.animators.size(), 3u);
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(pace.animators[g].get(),
                  &comp<engine::Animator>("/CombatRoot/Player/FpsRoot/FpsRig/FpsPlayer/Head/Gun" +
                                          std::to_string(g)));
    seconds(0.5);
    EXPECT_EQ(errorLines().find("anim:"), std::string::npos) << errorLines();
}

} // namespace
} // namespace combattest
