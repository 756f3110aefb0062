// game/screens/ModeSelectionScript.hpp — the mode selection screen; ModeNum is the run's chosen mode.
#pragma once
#include <string>

#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
class Button;
} // namespace engine

class ModeSelectionScript : public engine::Component {
public:
    // The chosen game mode for the rest of the run, one of the three below. Also the index of the mode's
    // entry in the play scenes' per-mode level lists and part of the profile's unlock key.
    static int ModeNum;
    static constexpr int kChaseMode = 0;    // mission levels, through level selection
    static constexpr int kFreeRideMode = 1; // the mission flow, straight to the play scene
    static constexpr int kCombatMode = 2;   // combat levels, through level selection

    engine::Ref<engine::Button> next_btn; // non-interactable in the scene data until a mode is chosen
    std::string NextScenName;             // what Next loads for every mode but the free one

    static void reflect(engine::Reflector<ModeSelectionScript>& r);

    void ModeSelection(int a);
    void NextScen();
    void Back();
    void InappFunction();
    void watchvideo();
};
