// game/mission/level_start.cpp — the intro, timed in game time (a pause holds it).
#include "game/mission/level_start.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/ui/TextLabel.hpp"

// Runs a mission level's opening: onFirstFrame sets the scene up for the cut-scene and starts
// waitCutscene, which waits and then swaps it for the vehicle view. The object references are used
// without a null check, so each must be set beforehand.
void level_start::reflect(engine::Reflector<level_start>& r) {
    r.field("vehicle_cam", &level_start::vehicle_cam)
        .field("vehicle_canvas", &level_start::vehicle_canvas)
        .field("cutscene", &level_start::cutscene)
        .field("Instruction", &level_start::Instruction)
        .field("instruction_txt", &level_start::instruction_txt)
        .field("cutsceneTime", &level_start::cutsceneTime)
        .field("Task_pnl", &level_start::Task_pnl);
}

void level_start::onFirstFrame() {
    vehicle_cam->setActive(false);
    vehicle_canvas->setActive(false);
    cutscene->setActive(true);
    Instruction->setText(instruction_txt);
    start(waitCutscene(), "waitCutscene");
}

// All four switches follow the wait with no pause between them, so no frame shows a half-finished
// swap.
engine::Sequence level_start::waitCutscene() {
    co_await wait(cutsceneTime);
    Task_pnl->setActive(false);
    vehicle_canvas->setActive(true);
    vehicle_cam->setActive(true);
    cutscene->setActive(false);
}
