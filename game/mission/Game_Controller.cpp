// game/mission/Game_Controller.cpp — the mission flow: level start, completion, unlock and buttons.
#include "game/mission/Game_Controller.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/ads/MaxSdkManager.hpp"
#include "game/mission/Enemy_Filler.hpp"
#include "game/mission/Level_Controller.hpp"
#include "game/profile/Preferences.hpp"
#include "game/roster/CharacterSelection.hpp"
#include "game/screens/LevelProgress.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "game/screens/VideoLevel.hpp"
#include "kit/minimap/Minimap.hpp"

// Runs a mission from the placing of the vehicle to the result panels, with the stored profile's
// Level and the chosen mode deciding which objects are used. A chase ends in a loop through other
// components: the collision report empties the chase bar, which calls back here to freeze both
// vehicles and activate the end cut-scene, and that cut-scene calls LevelComplete after its wait.
// Delayed steps are sequences that wait in game time, so they stand still while the pause button
// holds the time scale at 0. Buttons are bound by the method names registered in reflect.
engine::Ref<Game_Controller> Game_Controller::instance;

void Game_Controller::reflect(engine::Reflector<Game_Controller>& r) {
    r.field("pnLevelComplete", &Game_Controller::pnLevelComplete)
        .field("pnGamePlay", &Game_Controller::pnGamePlay)
        .field("pnGameOver", &Game_Controller::pnGameOver)
        .field("pnPause", &Game_Controller::pnPause)
        .field("nextButton", &Game_Controller::nextButton)
        .field("replayButtons", &Game_Controller::replayButtons)
        .field("animated_lvl_complete", &Game_Controller::animated_lvl_complete)
        .field("isCompleted", &Game_Controller::isCompleted)
        .field("isOver", &Game_Controller::isOver)
        .field("player", &Game_Controller::player)
        .field("_levelManager", &Game_Controller::_levelManager)
        .field("end_cutscene", &Game_Controller::end_cutscene)
        .field("minimap", &Game_Controller::minimap)
        .field("minimap_enable", &Game_Controller::minimap_enable)
        .field("enemy", &Game_Controller::enemy)
        .field("coin_txt", &Game_Controller::coin_txt)
        .field("coinTxt", &Game_Controller::coinTxt)
        .field("player_spawnpoints", &Game_Controller::player_spawnpoints)
        .field("freeMode", &Game_Controller::freeMode)
        .field("mission_log", &Game_Controller::mission_log)
        .staticField("instance", &Game_Controller::instance)
        .method("LevelComplete", &Game_Controller::LevelComplete)
        .method("CondiotionChkGameComplete", &Game_Controller::CondiotionChkGameComplete)
        .method("NextBtn", &Game_Controller::NextBtn)
        .method("btn_Replay", &Game_Controller::btn_Replay)
        .method("btn_MainMenu", &Game_Controller::btn_MainMenu)
        .method("btn_pause", &Game_Controller::btn_pause)
        .method("btn_resume", &Game_Controller::btn_resume)
        .method("Ads", &Game_Controller::Ads)
        .method("GameOver", &Game_Controller::GameOver)
        .method("DamgeCarInsatance", &Game_Controller::DamgeCarInsatance)
        .method("FreezeEmeny", &Game_Controller::FreezeEmeny)
        .method("FreezePlayer", &Game_Controller::FreezePlayer)
        .method("End_cutscene", &Game_Controller::End_cutscene);
}

// Set at creation, ahead of the first frame, because other components reach the controller through
// it.
void Game_Controller::onCreated() {
    instance = this;
}

// Level start.
void Game_Controller::onFirstFrame() {
    minimap->setActive(true);
    minimap_enable->requireComponent<kit::Minimap>().setEnabled(true);
    if (!_levelManager) _levelManager = world().findFirst<Level_Controller>();

    int level = VideoLevel::LevelToPlay(levelCount());
    engine::Object& vehicle = *player[CharacterSelection::CurrentPlayer];
    vehicle.setActive(true);
    engine::Object& spawn = *player_spawnpoints[level];
    vehicle.transform().setPosition(spawn.transform().position());
    vehicle.transform().setRotation(spawn.transform().rotation());

    std::string coins = std::to_string(Preferences::Instance().coins());
    coin_txt->setText(coins);
    coinTxt->setText(coins);

    if (ModeSelectionScript::ModeNum == ModeSelectionScript::kFreeRideMode) {
        mission_log->setActive(false);
        InAppPurchaseScript::_instance->CoinBar();
        freeMode->setActive(true);
    }
    if (VideoLevel::Granted()) hideNextAndReplay();
    MaxSdkManager::Instance()->ShowInterstitial();
}

// A level granted through a video is played once: no panel offers another go at it, nor a way on that
// the profile has not unlocked.
void Game_Controller::hideNextAndReplay() {
    nextButton->setActive(false);
    for (int i = 0; i < replayButtons.count(); ++i) replayButtons[i]->setActive(false);
}

int Game_Controller::levelCount() const {
    return _levelManager->levelCount();
}

void Game_Controller::LevelComplete() {
    isCompleted = true;
    engine::Log::write("Level Complete Fun");
    if (isOver) return;
    if (!VideoLevel::Granted()) CondiotionChkGameComplete(); // a granted level unlocks nothing
    start(waitlevelComplete(), "waitlevelComplete");
}

// The unlock rule: only completing the highest unlocked level opens the next one, and never past the
// mode's level count.
void Game_Controller::CondiotionChkGameComplete() {
    const int level = LevelProgress::Level(levelCount());
    const int unlocked = LevelProgress::LevelUnlock(levelCount());
    engine::Log::write("Level Complete");
    engine::Log::write("LevelValue==" + std::to_string(level));
    engine::Log::write("LevelUnlockValue==" + std::to_string(unlocked));
    if (level == unlocked && unlocked < levelCount()) Preferences::Instance().LevelUnlock(unlocked + 1);
}

engine::Sequence Game_Controller::waitlevelComplete() {
    co_await wait(1.0);
    pnGamePlay->setActive(false);
    animated_lvl_complete->setActive(true);
    co_await wait(5.0);
    animated_lvl_complete->setActive(false);
    pnLevelComplete->setActive(true);
    if (LevelProgress::Level(levelCount()) + 1 >= levelCount()) nextButton->setActive(false);
    MaxSdkManager::Instance()->ShowInterstitial();
    MaxSdkManager::Instance()->ShowABanner();
    co_await wait(2.0);
    // Only the main menu switches the global audio pause off again.
    if (engine::AudioSystem* audio = engine::AudioSystem::current()) audio->setPaused(true);
}

// Nothing in mission play fails a level by itself; scene data may bind this (a fall out of the world,
// a timer) to end the mission in failure. Setting isOver makes a later LevelComplete do nothing more.
void Game_Controller::GameOver() {
    // Set before the sequence starts, so a LevelComplete during the 2 s wait is already turned
    // away.
    isOver = true;
    start(waitGameOver(), "waitGameOver");
}

engine::Sequence Game_Controller::waitGameOver() {
    pnGameOver->setActive(true);
    pnGamePlay->setActive(false);
    co_await wait(2.0);
    MaxSdkManager::Instance()->ShowInterstitial();
    MaxSdkManager::Instance()->ShowABanner();
}

// Next and Replay leave the time scale and the audio pause as they are: the loading screen restores
// the time scale. Every way out of the level ends a video grant, so that no later start plays the
// granted level again; Next, hidden on such a level, would not move the profile on from it either.
void Game_Controller::NextBtn() {
    const bool granted = VideoLevel::Granted();
    VideoLevel::End();
    if (!granted) Preferences::Instance().Level(LevelProgress::Level(levelCount()) + 1);
    world().loadScene("LoadingScene");
}

void Game_Controller::btn_Replay() {
    VideoLevel::End();
    world().loadScene("LoadingScene");
}

void Game_Controller::btn_MainMenu() {
    VideoLevel::End();
    world().setTimeScale(1);
    MaxSdkManager::Instance()->HideABanner();
    start(LoadNextSceneTimeDelay(), "LoadNextSceneTimeDelay");
}

engine::Sequence Game_Controller::LoadNextSceneTimeDelay() {
    co_await wait(1.0);
    world().loadScene("MainMenu");
}

void Game_Controller::btn_pause() {
    MaxSdkManager::Instance()->ShowInterstitial();
    MaxSdkManager::Instance()->ShowABanner();
    world().setTimeScale(0);
    pnGamePlay->setActive(false);
    pnPause->setActive(true);
}

void Game_Controller::btn_resume() {
    world().setTimeScale(1);
    MaxSdkManager::Instance()->HideABanner();
    start(DelayInResume(), "DelayInResume");
}

// The game already runs during this half second, while the pause panel is still showing and the
// gameplay panel is hidden.
engine::Sequence Game_Controller::DelayInResume() {
    co_await wait(0.5);
    pnGamePlay->setActive(true);
    pnPause->setActive(false);
}

void Game_Controller::Ads() {
    MaxSdkManager::Instance()->ShowInterstitial();
    MaxSdkManager::Instance()->ShowABanner();
}

void Game_Controller::DamgeCarInsatance() {
    Enemy_Filler::_instance->DamageFiller();
}

// Neither freeze is lifted later in the level.
void Game_Controller::FreezeEmeny() {
    enemy[VideoLevel::LevelToPlay(levelCount())]->requireComponent<engine::Rigidbody>().setFreezeAll(true);
}

void Game_Controller::FreezePlayer() {
    player[CharacterSelection::CurrentPlayer]->requireComponent<engine::Rigidbody>().setFreezeAll(true);
}

// Activating an end cut-scene that is already active changes nothing: it completes the level once.
void Game_Controller::End_cutscene() {
    end_cutscene[VideoLevel::LevelToPlay(levelCount())]->setActive(true);
}
