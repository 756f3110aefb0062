// tests/game/combat/CombatRootTests.cpp — the game's combat root template: it loads whole, holds the
// hierarchy the level activation expects, and plays a level from the spawn to the bike start.
#include <string>

#include "CombatFixture.hpp"
#include "engine/graphics/GraphicsTypes.hpp"
#include "engine/graphics/Materials.hpp"
#include "engine/particles/ParticleTypes.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/combat/LevelManager.hpp"
#include "game/profile/Preferences.hpp"
#include "kit/KitTypes.hpp"

namespace combattest {
namespace {

// Swaps the fixture loader for one rooted at the game's own assets and adds the graphics, kit and
// particle types the full template uses.
class CombatRootTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        engine::registerGraphicsTypes();
        kit::registerKitTypes();
        engine::registerParticleTypes();
        engine::Materials::load(VILLAGE_SOURCE_ASSETS);
        // Released first on purpose: a bare assignment would build the new loader while the old
        // one still exists on the same world.
        loader.reset();
        loader = std::make_unique<engine::SceneLoader>(*world, VILLAGE_SOURCE_ASSETS);
    }
    // Mode and level are set before the load, so the scene's first frames already see them. Level
    // is zero-based.
    void place(int level) {
        ModeSelectionScript::ModeNum = 2;
        Preferences::Instance().Level(level);
        // Loaded by file path, because the placing scene lies with the fixtures while the loader's
        // root is the asset directory.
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

} // namespace
} // namespace combattest
