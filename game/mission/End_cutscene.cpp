// game/mission/End_cutscene.cpp — the end cut-scene's wait, then the level's completion.
#include "game/mission/End_cutscene.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "game/mission/Game_Controller.hpp"

void End_cutscene::reflect(engine::Reflector<End_cutscene>& r) {
    r.field("time", &End_cutscene::time).field("currentControls", &End_cutscene::currentControls);
}

void End_cutscene::onFirstFrame() {
    currentControls->setActive(false);
    start(waitCutscene(), "waitCutscene");
}

// Runs to the end although both vehicles are frozen.
engine::Sequence End_cutscene::waitCutscene() {
    co_await wait(time);
    Game_Controller::instance->LevelComplete();
}
