// game/combat/GameManager.hpp — the combat flow controller: the player object in use, the victory
// report, coins and unlock on completion, game over, and the in-play, pause and end panels' buttons.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"

namespace engine {
template <class T>
class Reflector;
}
class LevelManager;

class GameManager : public engine::Component {
public:
    engine::Ref<engine::Object> pnLevelComplete;
    engine::Ref<engine::Object> pnGamePlay;
    engine::Ref<engine::Object> pnGameOver;
    engine::Ref<engine::Object> pnPause;
    engine::Ref<engine::Object> nextButton;
    engine::Ref<engine::Object> MoreGameButton;         // shown in place of Next when there is no next level
    engine::Ref<LevelManager> levelManager;             // found by type on the first frame when not set
    engine::List<engine::Ref<engine::Object>> PlTrMans; // one bike body per roster player
    int Storeintvalue1 = 0;
    engine::Ref<engine::Object> PlayerToStore; // the PlTrMans entry in use, picked when created
    engine::Ref<engine::Object> FpsAimCanvas;
    engine::Ref<engine::Object> VictoryPanel;
    engine::Ref<engine::Object> LevelFader;
    engine::Ref<engine::Object> EnemiesSpawner; // carries the enemy-group ChildCounter
    // The Replay buttons of every panel, hidden on a level granted through a video.
    engine::List<engine::Ref<engine::Object>> replayButtons;

    // The controller of the loaded combat scene; replaced by each new one, never cleared.
    static engine::Ref<GameManager> Instance;
    // True while the level to be played was opened through a rewarded video: either flow then plays
    // LevelToPLayOnVideo of LevelSelection, and its completion unlocks nothing. Set by the wallet's
    // slot 6; ended as VideoLevel says (the level left by any way, a level picked through the level
    // buttons, level selection left), so such a level is played once instead of for the rest of the
    // run.
    static bool IFRewardVedioLevel;

    static void reflect(engine::Reflector<GameManager>& r);

    void LevelComplete();
    void openvictoryPanel();
    void FinalComplete();
    void GameOver();
    void ShowAimCanvas();
    void btn_Next();
    void btn_Replay();
    void btn_MainMenu();
    void btn_pause();
    void btn_resume();

protected:
    void onCreated() override;
    void onFirstFrame() override;

private:
    int levelCount() const; // entries in the current mode's level list
    engine::Sequence waitlevelComplete();
    engine::Sequence waitGameOver();
    engine::Sequence LoadMainMenuTimeDelay();

    bool victoryReported_ = false; // the victory panel opens once per victory
};
