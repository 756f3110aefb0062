// game/mission/level_start.hpp — a mission level's intro: the cut-scene with its instruction, the
// vehicle camera and controls off, then control handed to the player.
#pragma once
#include <string>

#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
class Object;
class TextLabel;
} // namespace engine

class level_start : public engine::Component {
public:
    engine::Ref<engine::Object> vehicle_cam;
    engine::Ref<engine::Object> vehicle_canvas;
    engine::Ref<engine::Object> cutscene;
    engine::Ref<engine::TextLabel> Instruction;
    std::string instruction_txt;
    float cutsceneTime = 0.0f; // seconds of game time; 0 ends the intro on the next frame
    engine::Ref<engine::Object> Task_pnl;

    static void reflect(engine::Reflector<level_start>& r);

protected:
    void onFirstFrame() override;

private:
    engine::Sequence waitCutscene();
};
