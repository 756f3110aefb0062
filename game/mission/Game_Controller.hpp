// game/mission/Game_Controller.hpp — the mission flow controller: player placement, the level-complete
// sequence, the unlock rule and the buttons of the gameplay, pause and level-complete panels.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"

namespace engine {
template <class T>
class Reflector;
class Object;
class TextLabel;
} // namespace engine

class Level_Controller;

// Indices: the level played (the profile's Level, or the level granted through a video) indexes
// player_spawnpoints, enemy and end_cutscene in every mode (free mode too);
// CharacterSelection::CurrentPlayer indexes player. The lists are scene data and must hold
// an entry for every index play can reach; a missing one faults the step that asked (engine::List).
class Game_Controller : public engine::Component {
public:
    engine::Ref<engine::Object> pnLevelComplete;
    engine::Ref<engine::Object> pnGamePlay;
    engine::Ref<engine::Object> pnGameOver;
    engine::Ref<engine::Object> pnPause;
    engine::Ref<engine::Object> nextButton;
    // The Replay buttons of every panel, hidden on a level granted through a video.
    engine::List<engine::Ref<engine::Object>> replayButtons;
    engine::Ref<engine::Object> animated_lvl_complete;
    bool isCompleted = false;
    bool isOver = false;
    engine::List<engine::Ref<engine::Object>> player; // one vehicle per character, each with a Rigidbody
    engine::Ref<Level_Controller> _levelManager;      // found by type on the first frame when not set
    engine::List<engine::Ref<engine::Object>> end_cutscene;
    engine::Ref<engine::Object> minimap;
    engine::Ref<engine::Object> minimap_enable;      // carries the minimap component
    engine::List<engine::Ref<engine::Object>> enemy; // one vehicle per level, each with a Rigidbody
    engine::Ref<engine::TextLabel> coin_txt;
    engine::Ref<engine::TextLabel> coinTxt;
    engine::List<engine::Ref<engine::Object>> player_spawnpoints;
    engine::Ref<engine::Object> freeMode;
    engine::Ref<engine::Object> mission_log;

    // The controller of the play scene loaded last; set when created, never cleared (it reads empty
    // once that scene is gone).
    static engine::Ref<Game_Controller> instance;

    static void reflect(engine::Reflector<Game_Controller>& r);

    void LevelComplete();
    void CondiotionChkGameComplete();
    void NextBtn();
    void btn_Replay();
    void btn_MainMenu();
    void btn_pause();
    void btn_resume();
    void Ads();
    void GameOver();
    void DamgeCarInsatance();
    void FreezeEmeny();
    void FreezePlayer();
    void End_cutscene();

protected:
    void onCreated() override;
    void onFirstFrame() override;

private:
    int levelCount() const; // entries in the current mode's level list
    void hideNextAndReplay();
    engine::Sequence waitlevelComplete();
    engine::Sequence waitGameOver();
    engine::Sequence LoadNextSceneTimeDelay();
    engine::Sequence DelayInResume();
};
