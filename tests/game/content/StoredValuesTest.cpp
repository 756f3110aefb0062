// tests/game/content/StoredValuesTest.cpp — stored values out of range, through the real game: each is
// read as a sound one where it becomes a level, an index or a count, with one line per key per run
// and no fault.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Runtime.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/prefs/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/combat/EnemySpawner.hpp"
#include "game/combat/GameManager.hpp"
#include "game/combat/LevelManager.hpp"
#include "game/mission/Game_Controller.hpp"
#include "game/mission/Level_Controller.hpp"
#include "game/roster/PlayerSelectionScript.hpp"
#include "game/screens/LevelSelection.hpp"
#include "game/screens/ModeSelectionScript.hpp"

namespace {

constexpr int kChase = 0, kFree = 1, kCombat = 2;
constexpr int kLevels = 6; // every mode's list in the game's content

// The real game over its own assets on a store of its own, booted past the splash scene's first frame
// (the services are up); the log is captured from the boot on.
class Game {
public:
    Game() {
        char pattern[] = "/tmp/stored-values-XXXXXX";
        dir_ = mkdtemp(pattern);
        village::Runtime::Config config;
        config.assets = VILLAGE_SOURCE_ASSETS;
        config.prefsPath = dir_;
        config.scenario = true;
        runtime_ = std::make_unique<village::Runtime>(config);
        EXPECT_TRUE(runtime_->boot());
        runtime_->frame();
    }
    ~Game() {
        runtime_->shutdown();
        runtime_.reset();
        std::filesystem::remove_all(dir_);
    }

    engine::World& world() { return runtime_->world(); }
    void seconds(double s) {
        for (int f = 0; f < int(s * 60); ++f) runtime_->frame();
    }
    void open(const std::string& scene, double s = 3.0) {
        world().loadScene(scene);
        seconds(s);
    }
    void restart() {
        runtime_->restart();
        runtime_->frame();
    }
    // Lines about one stored key (or the video grant), and fault lines.
    int linesAbout(const std::string& key) const { return log_.count("stored \"" + key + "\""); }
    int grantLines() const { return log_.count("the level granted through a video"); }
    std::vector<std::string> faults() const {
        std::vector<std::string> found;
        for (const std::string& line : log_.lines())
            if (line.find("engine: error:") != std::string::npos) found.push_back(line);
        return found;
    }

private:
    std::string dir_;
    engine::LogCapture log_;
    std::unique_ptr<village::Runtime> runtime_;
};

// Which object of the mode's level list the play scene switched on; -1 for none, -2 for several.
int activeLevel(engine::World& world, int mode) {
    const engine::List<engine::Ref<engine::Object>>* levels = nullptr;
    if (auto* mission = world.findFirst<Level_Controller>(); mission && mission->object().activeInHierarchy())
        levels = &mission->_Levels[mode].Levels;
    if (auto* combat = world.findFirst<LevelManager>(); combat && combat->object().activeInHierarchy())
        levels = &combat->LevelClassArray[mode].Levels;
    if (!levels) return -1;
    int found = -1;
    for (int i = 0; i < levels->count(); ++i)
        if ((*levels)[i]->activeSelf()) found = found == -1 ? i : -2;
    return found;
}

TEST(StoredValues, AStoredLevelOutsideTheModesListPlaysTheNearestLevelWithOneLinePerRun) {
    struct Case {
        int mode;
        int level;
        int played;
    } cases[] = {
        {kChase, 999, kLevels - 1},  {kChase, -1, 0},  {kFree, 999, kLevels - 1}, {kFree, INT_MIN, 0},
        {kCombat, 999, kLevels - 1}, {kCombat, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", level " + std::to_string(c.level));
        Game game;
        engine::Prefs::setInt("level", c.level);
        engine::Prefs::flush(); // for the restart below
        ModeSelectionScript::ModeNum = c.mode;
        game.open("GamePlayVillage");
        EXPECT_EQ(activeLevel(game.world(), c.mode), c.played);
        if (c.mode != kCombat) {
            EXPECT_EQ(game.world().findFirst<Level_Controller>()->curLevel, c.played);
        }
        // Replay: the same bad key read again in the same run writes nothing more.
        game.open("GamePlayVillage");
        EXPECT_EQ(activeLevel(game.world(), c.mode), c.played);
        EXPECT_EQ(game.linesAbout("level"), 1);
        EXPECT_EQ(game.faults(), std::vector<std::string>{});
        // Read soundly, not rewritten: nothing the game would write was written.
        EXPECT_EQ(engine::Prefs::getInt("level", 0), c.level);
        // A new run says it again, once.
        game.restart();
        ModeSelectionScript::ModeNum = c.mode;
        game.open("GamePlayVillage");
        EXPECT_EQ(game.linesAbout("level"), 2);
    }
}

TEST(StoredValues, ALevelGrantedThroughAVideoOutsideTheModesListPlaysTheNearestLevelWithOneLine) {
    struct Case {
        int mode;
        int granted;
        int played;
    } cases[] = {
        {kChase, 99, kLevels - 1}, {kChase, -4, 0}, {kCombat, kLevels, kLevels - 1}, {kCombat, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", granted " + std::to_string(c.granted));
        Game game;
        engine::Prefs::setInt("level", 2); // sound: the grant, not the stored level, is played
        ModeSelectionScript::ModeNum = c.mode;
        LevelSelection::LevelToPLayOnVideo = c.granted;
        GameManager::IFRewardVedioLevel = true;
        game.open("GamePlayVillage");
        EXPECT_EQ(activeLevel(game.world(), c.mode), c.played);
        EXPECT_EQ(game.grantLines(), 1);
        EXPECT_EQ(game.linesAbout("level"), 0);
        EXPECT_EQ(game.faults(), std::vector<std::string>{});
    }
}

TEST(StoredValues, AStoredUnlockOutsideTheModesListOpensNoneToAllOfItsLevelsWithOneLine) {
    struct Case {
        int mode;
        int levelUnlock;
        int open; // levels 0..open − 1 are pressable
    } cases[] = {{kChase, 999, kLevels}, {kChase, -5, 1}, {kCombat, 999, kLevels}, {kCombat, -5, 1}};
    for (const Case& c : cases) {
        const std::string key = "levelUnlock" + std::to_string(c.mode);
        SCOPED_TRACE(key + " " + std::to_string(c.levelUnlock));
        Game game;
        engine::Prefs::setInt(key, c.levelUnlock);
        ModeSelectionScript::ModeNum = c.mode;
        game.open("LevelSelection", 0.5);
        LevelSelection& screen = *game.world().findFirst<LevelSelection>();
        ASSERT_EQ(screen.levels.count(), kLevels);
        for (int i = 0; i < kLevels; ++i) EXPECT_EQ(screen.levels[i]->enabled(), i < c.open) << "level " << i;
        // Back and in again: read again, said once.
        game.open("LevelSelection", 0.5);
        EXPECT_EQ(game.linesAbout(key), 1);
        EXPECT_EQ(game.faults(), std::vector<std::string>{});
        EXPECT_EQ(engine::Prefs::getInt(key, 0), c.levelUnlock);
    }
}

// The unlock rule reads the same sound values: completing level 0 with an unlock below 0 opens level 1;
// an unlock past the list opens nothing more and is left as stored.
TEST(StoredValues, TheUnlockRuleCountsFromTheSoundUnlock) {
    struct Case {
        int levelUnlock;
        int stored; // after the completion
    } cases[] = {{-5, 1}, {999, 999}};
    for (const Case& c : cases) {
        SCOPED_TRACE("levelUnlock0 " + std::to_string(c.levelUnlock));
        Game game;
        engine::Prefs::setInt("levelUnlock0", c.levelUnlock);
        ModeSelectionScript::ModeNum = kChase;
        game.open("GamePlayVillage", 0.5);
        Game_Controller::instance->CondiotionChkGameComplete();
        EXPECT_EQ(engine::Prefs::getInt("levelUnlock0", 0), c.stored);
        EXPECT_EQ(game.linesAbout("levelUnlock0"), 1);
        EXPECT_EQ(game.faults(), std::vector<std::string>{});
    }
}

TEST(StoredValues, ANegativeBalanceIsReadAsNoCoinsWithOneLine) {
    Game game;
    engine::Prefs::setInt("Userfirst", 1); // no first-run gift to write the balance
    engine::Prefs::setInt("coins", -32068);
    game.open("MainMenu", 1.0);
    EXPECT_EQ(InAppPurchaseScript::_instance->CoinsText->text(), "0");
    EXPECT_EQ(engine::Prefs::getInt("coins", 0), -32068); // a read changes nothing stored
    game.open("PlayerSelection", 1.0);
    EXPECT_EQ(game.linesAbout("coins"), 1);
    // The next payment starts from no coins, and stores the sound balance with it.
    InAppPurchaseScript::_instance->Coin_reward();
    EXPECT_EQ(engine::Prefs::getInt("coins", 0), 5);
    EXPECT_EQ(game.linesAbout("coins"), 1);
    EXPECT_EQ(game.faults(), std::vector<std::string>{});
}

// "Pl" + n holds n when entry n is owned, and that value picks the combat player object; any other
// value owns nothing and rides object 0, as the roster screens read it.
TEST(StoredValues, ARosterValueThatOwnsNothingRidesTheFreePlayerObject) {
    struct Case {
        int shown;
        int value;
        int object;
        int lines;
    } cases[] = {{1, 1, 1, 0}, {2, 2, 2, 0}, {1, 7, 0, 1}, {2, 1, 0, 1}, {1, -1, 0, 1}, {0, 2, 0, 1}};
    for (const Case& c : cases) {
        const std::string key = "Pl" + std::to_string(c.shown);
        SCOPED_TRACE(key + " " + std::to_string(c.value));
        Game game;
        engine::Prefs::setInt(key, c.value);
        ModeSelectionScript::ModeNum = kCombat;
        PlayerSelectionScript::previus = c.shown; // as the garage leaves it
        game.open("GamePlayVillage", 0.5);
        GameManager& manager = *GameManager::Instance;
        EXPECT_EQ(manager.PlayerToStore.get(), manager.PlTrMans[c.object].get());
        EXPECT_TRUE(manager.PlTrMans[c.object]->activeSelf());
        EXPECT_EQ(game.linesAbout(key), c.lines);
        EXPECT_EQ(game.faults(), std::vector<std::string>{});
    }
}

// "ModeSimple" picks one of four enemy sets; a value that picks none spawns nothing, with one line.
TEST(StoredValues, AnEnemySetOutsideTheFourSpawnsNothingWithOneLine) {
    for (int value : {5, -1, INT_MAX}) {
        SCOPED_TRACE("ModeSimple " + std::to_string(value));
        Game game;
        engine::Prefs::setInt("ModeSimple", value);
        ModeSelectionScript::ModeNum = kCombat;
        game.open("GamePlayVillage", 0.5);
        EnemySpawner& spawner = *EnemySpawner::Instance;
        spawner.SpawnEnemy();
        spawner.SpawnEnemy();
        spawner.BombSpawnFunction();
        EXPECT_EQ(spawner.i, 0);
        EXPECT_EQ(spawner.j, 0);
        EXPECT_EQ(game.linesAbout("ModeSimple"), 1);
        EXPECT_EQ(game.faults(), std::vector<std::string>{});
    }
}

// A ladder count below 0 is read as no advance yet; the last count there is stays (no wrap to a
// negative count).
TEST(StoredValues, ALadderCountAdvancesFromItsSoundValue) {
    struct Case {
        int slot;
        int stored;
        int after;
        int lines;
    } cases[] = {{1, -3, 1, 1}, {2, INT_MAX, INT_MAX, 0}, {3, INT_MIN, 1, 1}, {1, 0, 1, 0}};
    for (const Case& c : cases) {
        const std::string key = "RTC" + std::to_string(c.slot);
        SCOPED_TRACE(key + " " + std::to_string(c.stored));
        Game game;
        engine::Prefs::setInt(key, c.stored);
        game.open("MainMenu", 0.5);
        InAppPurchaseScript::_instance->Purchase(c.slot);
        EXPECT_EQ(engine::Prefs::getInt(key, 0), c.after);
        InAppPurchaseScript::_instance->RewardButtonDeActive();
        EXPECT_EQ(game.linesAbout(key), c.lines);
        EXPECT_EQ(game.faults(), std::vector<std::string>{});
    }
}

} // namespace
