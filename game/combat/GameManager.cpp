// game/combat/GameManager.cpp — the combat flow controller.
#include "game/combat/GameManager.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/prefs/Prefs.hpp"
#include "game/combat/LevelManager.hpp"
#include "game/profile/Preferences.hpp"
#include "game/profile/SoundManager.hpp"
#include "game/profile/StoredKeys.hpp"
#include "game/profile/StoredValue.hpp"
#include "game/roster/PlayerSelectionScript.hpp"
#include "game/screens/LevelProgress.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "game/screens/VideoLevel.hpp"

// Drives one combat scene from start to exit. On creation it publishes itself through Instance and
// picks the bike body, which other components read on their first frames. Completion has two entry
// points: LevelComplete opens the victory panel, while FinalComplete pays coins and starts a
// sequence that moves the unlock mark and swaps the play panel for the end panel. The button
// handlers change the stored level, the time scale or the panels, or load a scene. The stored
// level is a zero-based index that LevelManager also uses to pick the level object.
engine::Ref<GameManager> GameManager::Instance;
bool GameManager::IFRewardVedioLevel = false;

void GameManager::reflect(engine::Reflector<GameManager>& r) {
    r.field("pnLevelComplete", &GameManager::pnLevelComplete)
        .field("pnGamePlay", &GameManager::pnGamePlay)
        .field("pnGameOver", &GameManager::pnGameOver)
        .field("pnPause", &GameManager::pnPause)
        .field("nextButton", &GameManager::nextButton)
        .field("MoreGameButton", &GameManager::MoreGameButton)
        .field("levelManager", &GameManager::levelManager)
        .field("PlTrMans", &GameManager::PlTrMans)
        .field("Storeintvalue1", &GameManager::Storeintvalue1)
        .field("PlayerToStore", &GameManager::PlayerToStore)
        .field("FpsAimCanvas", &GameManager::FpsAimCanvas)
        .field("VictoryPanel", &GameManager::VictoryPanel)
        .field("LevelFader", &GameManager::LevelFader)
        .field("EnemiesSpawner", &GameManager::EnemiesSpawner)
        .field("replayButtons", &GameManager::replayButtons);
    r.method("LevelComplete", &GameManager::LevelComplete)
        .method("openvictoryPanel", &GameManager::openvictoryPanel)
        .method("FinalComplete", &GameManager::FinalComplete)
        .method("GameOver", &GameManager::GameOver)
        .method("ShowAimCanvas", &GameManager::ShowAimCanvas)
        .method("btn_Next", &GameManager::btn_Next)
        .method("btn_Replay", &GameManager::btn_Replay)
        .method("btn_MainMenu", &GameManager::btn_MainMenu)
        .method("btn_pause", &GameManager::btn_pause)
        .method("btn_resume", &GameManager::btn_resume);
    r.staticField("Instance", &GameManager::Instance);
    r.staticField("IFRewardVedioLevel", &GameManager::IFRewardVedioLevel, false);
}

void GameManager::onCreated() {
    Instance = this;
    Storeintvalue1 = PlayerSelectionScript::previus;
    // The stored value is itself the index: an entry that is not owned reads 0 and rides bike 0. A
    // value other than 0 and the entry's own index owns nothing (the roster screens read it so too)
    // and is read as 0 rather than reaching another entry's player object.
    const std::string key = StoredKeys::withIndex(StoredKeys::plPrefix, Storeintvalue1);
    int owned = engine::Prefs::getInt(key, 0);
    if (owned != 0 && owned != Storeintvalue1)
        owned = StoredValue::readAs(key, owned, 0, "0 or " + std::to_string(Storeintvalue1));
    PlayerToStore = PlTrMans[owned];
}

// A level granted through a video is played once: no panel offers another go at it (its completion
// hides Next as well).
void GameManager::onFirstFrame() {
    PlayerToStore->setActive(true);
    if (!levelManager) levelManager = world().findFirst<LevelManager>();
    if (IFRewardVedioLevel)
        for (int i = 0; i < replayButtons.count(); ++i) replayButtons[i]->setActive(false);
}

// Needs levelManager, so it must not be called before the first frame unless the scene data has
// set that field.
int GameManager::levelCount() const {
    return levelManager->LevelClassArray[ModeSelectionScript::ModeNum].Levels.count();
}

// Only the first report of the scene counts. The counter repeats its report every frame while its
// group is empty (and the finish may report the same win): a later report that opened the panel again
// would bring Continue back after Continue had hidden it, and pay the win twice.
void GameManager::LevelComplete() {
    if (victoryReported_) return;
    victoryReported_ = true;
    FpsAimCanvas->setActive(false);
    schedule([this] { openvictoryPanel(); }, 0.5, "openvictoryPanel");
}

void GameManager::openvictoryPanel() {
    VictoryPanel->setActive(true);
}

// The 50 coins are added at once on each call, for video-opened levels too; only the unlock and
// the panels are left to the sequence.
void GameManager::FinalComplete() {
    Preferences profile = Preferences::Instance();
    profile.coins(Preferences::AddCoinsClamped(profile.coins(), 50));
    start(waitlevelComplete(), "waitlevelComplete");
}

engine::Sequence GameManager::waitlevelComplete() {
    if (IFRewardVedioLevel) {
        co_await wait(0.8);
        LevelFader->setActive(true);
        co_await wait(1.0);
        pnLevelComplete->setActive(true);
        pnGamePlay->setActive(false);
        nextButton->setActive(false);
        MoreGameButton->setActive(true);
        co_return;
    }
    const int count = levelCount();
    int level = LevelProgress::Level(count);
    int unlocked = LevelProgress::LevelUnlock(count);
    engine::Log::write("LevelVal--" + std::to_string(level));
    engine::Log::write("UnlockVal--" + std::to_string(unlocked));
    engine::Log::write("LevelManClasArr--" + std::to_string(count));
    if (level == unlocked && unlocked < count) {
        engine::Log::write("---LevelComp----");
        Preferences::Instance().LevelUnlock(unlocked + 1);
        engine::Log::write("UnlockVal--" + std::to_string(Preferences::Instance().LevelUnlock()));
    }
    co_await wait(0.8);
    LevelFader->setActive(true);
    co_await wait(0.2);
    pnGamePlay->setActive(false);
    pnLevelComplete->setActive(true);
    if (LevelProgress::Level(count) >= count - 1) {
        nextButton->setActive(false);
        MoreGameButton->setActive(true);
    }
    co_await wait(2.0);
}

void GameManager::GameOver() {
    start(waitGameOver(), "waitGameOver");
}

engine::Sequence GameManager::waitGameOver() {
    co_await wait(1.0);
    pnGameOver->setActive(true);
    co_await wait(3.0);
}

void GameManager::ShowAimCanvas() {
    FpsAimCanvas->setActive(true);
    engine::Log::write("CanvasTest");
}

// Every way out of the level ends a video grant, so that no later start plays the granted level again;
// Next, hidden on such a level, would not move the profile on from it either.
void GameManager::btn_Next() {
    SoundManager::Instance()->PlayBtnClickSound();
    const bool granted = VideoLevel::Granted();
    VideoLevel::End();
    int level = LevelProgress::Level(levelCount());
    if (!granted && level < levelCount() - 1) Preferences::Instance().Level(level + 1);
    world().loadScene("LoadingScene");
}

void GameManager::btn_Replay() {
    SoundManager::Instance()->PlayBtnClickSound();
    VideoLevel::End();
    world().loadScene("LoadingScene");
}

void GameManager::btn_MainMenu() {
    SoundManager::Instance()->PlayBtnClickSound();
    VideoLevel::End();
    world().setTimeScale(1);
    start(LoadMainMenuTimeDelay(), "LoadMainMenuTimeDelay");
}

engine::Sequence GameManager::LoadMainMenuTimeDelay() {
    co_await wait(0.5);
    world().loadScene("MainMenu");
}

void GameManager::btn_pause() {
    SoundManager::Instance()->PlayBtnClickSound();
    pnGamePlay->setActive(false);
    pnPause->setActive(true);
    world().setTimeScale(0);
}

void GameManager::btn_resume() {
    SoundManager::Instance()->PlayBtnClickSound();
    world().setTimeScale(1);
    pnGamePlay->setActive(true);
    pnPause->setActive(false);
}
