// tests/game/mission/ContentTests.cpp — the mission play content of the game's assets: it builds, its
// lists cover every level and character play can reach, and a chase and a free ride play in it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioSource.hpp"
#include "engine/graphics/MeshRenderer.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/mission/End_cutscene.hpp"
#include "game/mission/Game_Controller.hpp"
#include "game/mission/Level_Controller.hpp"
#include "game/profile/SoundManager.hpp"
#include "game/roster/CharacterSelection.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "game/wiring/CoinFlight.hpp"
#include "game/wiring/ParkApart.hpp"
#include "kit/vehicle/VehicleController.hpp"
#include "kit/vehicle/VehicleControls.hpp"
#include "kit/vehicle/VehicleFeedback.hpp"
#include "tests/game/mission/MissionRig.hpp"

namespace {

using missiontest::MissionRig;

const std::string kPlay = std::string(MISSION_FIXTURES) + "/content/play.json";

// Every error line the content wrote (bad references, unknown meshes or materials, faults).
std::vector<std::string> errors(const MissionRig& rig) {
    std::vector<std::string> out;
    for (const auto& line : rig.log.lines())
        if (line.find("error") != std::string::npos) out.push_back(line);
    return out;
}

TEST(MissionContent, EveryLevelOfBothModesAndEveryCharacterStartsWithoutAnError) {
    for (int mode : {0, 1})
        for (int level = 0; level < 6; ++level) {
            MissionRig rig(true);
            ModeSelectionScript::ModeNum = mode;
            CharacterSelection::CurrentPlayer = level % 4;
            rig.setPref("level", level);
            rig.loadFile(kPlay, "GamePlayVillage");
            rig.seconds(5.0); // through the intro
            EXPECT_EQ(errors(rig), std::vector<std::string>{}) << "mode " << mode << " level " << level;
            auto& levels = rig.component<Level_Controller>("LevelSetup");
            ASSERT_EQ(levels._Levels.count(), 2);
            EXPECT_EQ(levels._Levels[0].Levels.count(), 6);
            EXPECT_EQ(levels._Levels[1].Levels.count(), 6);
            EXPECT_TRUE(levels._Levels[mode].Levels[level]->activeInHierarchy());
            auto& gc = rig.component<Game_Controller>("GameController");
            EXPECT_EQ(gc.player.count(), 4);
            EXPECT_EQ(gc.enemy.count(), 6);
            EXPECT_EQ(gc.end_cutscene.count(), 6);
            EXPECT_EQ(gc.player_spawnpoints.count(), 6);
            engine::Object& vehicle = *gc.player[level % 4];
            EXPECT_TRUE(vehicle.activeInHierarchy());
            EXPECT_TRUE(vehicle.compareTag("Player"));
            EXPECT_TRUE(rig.active("ChaseCamera"));
            EXPECT_TRUE(rig.active("VehicleControls"));
            EXPECT_FALSE(rig.active("TaskPanel"));
        }
}

TEST(MissionContent, TheTractorWearsTheSharedTractorMaterial) {
    MissionRig rig(true);
    ModeSelectionScript::ModeNum = 0;
    CharacterSelection::CurrentPlayer = 0; // the farmer, first in the garage, drives the tractor
    rig.loadFile(kPlay, "GamePlayVillage");
    engine::Object& tractor = *rig.component<Game_Controller>("GameController").player[0];
    EXPECT_EQ(tractor.name(), "Tractor");
    // Its painted parts: the bonnet, the cab's floor and roof, the fenders over the rear wheels.
    for (const char* part :
         {"Model/Bonnet", "Model/CabFloor", "Model/Roof", "Model/FenderLeft", "Model/FenderRight"}) {
        engine::Object* o = tractor.findPath(part);
        ASSERT_NE(o, nullptr) << part;
        EXPECT_EQ(o->requireComponent<engine::MeshRenderer>().material.name, "tractor_body") << part;
    }
}

// Driving into the runaway with the vehicle's own physics: the whole chase of level 1.
TEST(MissionContent, AChaseIsWonByDrivingIntoTheRunaway) {
    MissionRig rig(true);
    ModeSelectionScript::ModeNum = 0;
    CharacterSelection::CurrentPlayer = 1; // the car
    rig.setPref("level", 0);
    rig.setPref("levelUnlock0", 0);
    rig.loadFile(kPlay, "GamePlayVillage");
    rig.seconds(4.5);
    auto& gc = rig.component<Game_Controller>("GameController");
    engine::Object& car = *gc.player[1];
    engine::Object& runaway = *gc.enemy[0];
    // Close behind the runaway and faster than it, at full throttle: the bump is the physics system's.
    rig.component<kit::VehicleControls>("VehicleControls").setEnabled(false);
    rig.find("Chase1").findChild("Coins")->setActive(false); // this is about the chase, not the coins
    engine::Vec3 at = runaway.transform().position() - runaway.transform().forward() * 7.0f;
    car.transform().setPosition({at.x, 0.8f, at.z});
    car.transform().setRotation(runaway.transform().rotation());
    auto& drive = car.requireComponent<kit::VehicleController>();
    car.requireComponent<engine::Rigidbody>().setVelocity(runaway.transform().forward() * 20.0f);
    drive.throttle = 1.0f;
    for (int i = 0; i < 300 && !rig.log.has("Collision________"); ++i) rig.frames(1);
    ASSERT_TRUE(rig.log.has("Collision________"));
    EXPECT_TRUE(runaway.requireComponent<engine::Rigidbody>().freezeAll);
    EXPECT_TRUE(car.requireComponent<engine::Rigidbody>().freezeAll);
    rig.frames(2);
    // The end cut-scene parked the pair apart: the boxes of the frozen two never stand in each other.
    engine::Vec3 apart = car.transform().position() - runaway.transform().position();
    apart.y = 0;
    const float clear = apart.length() - ParkApart::reach(runaway, apart.normalized()) -
                        ParkApart::reach(car, -apart.normalized());
    EXPECT_GT(clear, 1.0f);
    const std::vector<std::string> played = rig.played();
    EXPECT_NE(std::find(played.begin(), played.end(), "Victory"), played.end());
    rig.seconds(3.5);
    EXPECT_TRUE(gc.isCompleted);
    EXPECT_EQ(rig.pref("levelUnlock0"), 1);
    rig.seconds(8.5);
    EXPECT_TRUE(rig.active("LevelCompletePanel"));
    EXPECT_TRUE(rig.active("Next"));
    EXPECT_EQ(errors(rig), std::vector<std::string>{});
    // Next takes a player's tap above everything the sequence left on screen, the ad box included.
    rig.tap(*rig.find("LevelCompletePanel").findChild("Next"));
    EXPECT_EQ(rig.pref("level"), 1);
}

// The counter shows a payment at once; the sprites are only a picture of it, in game time.
TEST(MissionContent, PaidCoinsFlyToTheCounterAFewSpritesAtATimeAndAPauseHoldsThem) {
    MissionRig rig(true);
    ModeSelectionScript::ModeNum = 0;
    rig.setPref("coins", 100);
    rig.loadFile(kPlay, "GamePlayVillage");
    rig.seconds(4.5); // past the intro: the level's counter is on screen
    auto& flight = rig.component<CoinFlight>("CoinFlight");
    EXPECT_EQ(flight.flying(), 0);
    InAppPurchaseScript::_instance->CoinsCollectionFunction(); // +10: five sprites, one per two coins
    rig.frames(1);
    engine::Object& counter = *rig.find("CoinCounter").findChild("Coins");
    EXPECT_EQ(counter.requireComponent<engine::TextLabel>().text(), "110");
    EXPECT_EQ(flight.flying(), 5);
    rig.world.setTimeScale(0);
    rig.seconds(3);
    EXPECT_EQ(flight.flying(), 5);
    rig.world.setTimeScale(1);
    rig.seconds(1.5);
    EXPECT_EQ(flight.flying(), 0);
    for (const auto& sprite : flight.sprites()) EXPECT_FALSE(sprite->activeSelf());
    for (int i = 0; i < 4; ++i) InAppPurchaseScript::_instance->CoinsCollectionFunction(); // +40 in a frame
    rig.frames(1);
    EXPECT_EQ(flight.flying(), flight.maxSprites);
    EXPECT_EQ(flight.sprites().size(), static_cast<std::size_t>(flight.maxSprites)); // reused, not remade
}

TEST(MissionContent, TheSoundSwitchHoldsForTheVehiclesOwnSounds) {
    for (int soundOn : {1, 0}) {
        MissionRig rig(true);
        ModeSelectionScript::ModeNum = 0;
        CharacterSelection::CurrentPlayer = 1; // the car
        rig.setPref(SoundManager::KEY_isSoundON, soundOn);
        rig.loadFile(kPlay, "GamePlayVillage");
        rig.frames(2);
        auto& feedback = rig.component<Game_Controller>("GameController")
                             .player[1]
                             ->requireComponent<kit::VehicleFeedback>();
        SCOPED_TRACE(soundOn);
        EXPECT_EQ(feedback.engineSound->volume > 0, soundOn == 1);
        EXPECT_EQ(feedback.crashSound->volume > 0, soundOn == 1);
    }
}

TEST(MissionContent, ThePausePanelsButtonsTakeAPlayersTap) {
    struct Case {
        const char* button;
        const char* scene; // what it loads
    };
    for (Case c :
         {Case{"Replay", "LoadingScene"}, Case{"MainMenu", "MainMenu"}, Case{"Resume", "GamePlayVillage"}}) {
        MissionRig rig(true);
        ModeSelectionScript::ModeNum = 0;
        rig.loadFile(kPlay, "GamePlayVillage");
        rig.seconds(5.0);
        rig.tap(*rig.find("GamePlay").findChild("PauseButton"));
        EXPECT_EQ(rig.world.timeScale(), 0.0) << c.button;
        rig.tap(*rig.find("PausePanel").findChild(c.button));
        rig.seconds(1.2);
        EXPECT_EQ(rig.world.sceneName(), c.scene) << c.button;
        if (std::string(c.button) == "Resume") {
            EXPECT_EQ(rig.world.timeScale(), 1.0);
            EXPECT_FALSE(rig.active("PausePanel"));
            EXPECT_TRUE(rig.active("GamePlay"));
        }
    }
}

} // namespace
