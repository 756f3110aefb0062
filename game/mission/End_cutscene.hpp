// game/mission/End_cutscene.hpp — on a level's end cut-scene object: hides the player's controls, waits
// and reports the level complete.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
class Object;
} // namespace engine

// Acts on the first frame after its object becomes active, so the end cut-scene objects stay inactive
// in the scene data until the mission flow controller activates one.
class End_cutscene : public engine::Component {
public:
    float time = 0.0f; // seconds of game time; 0 completes the level on the next frame
    engine::Ref<engine::Object> currentControls;

    static void reflect(engine::Reflector<End_cutscene>& r);

protected:
    void onFirstFrame() override;

private:
    engine::Sequence waitCutscene();
};
