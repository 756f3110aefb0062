// game/wiring/SoundSwitch.hpp — a scene-data helper: a press switches the audio service's sound
// effects or its music on or off, and two icons show the stored state.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
template <class T>
class Reflector;
class Object;
} // namespace engine

// The audio service lives in the splash scene's surviving object, where a menu's bound calls cannot
// reach; this helper calls it through SoundManager::Instance(). The switch is stored and flushed at
// once, so a kill right after the press keeps it and the next run shows the same state. Turning the
// music off stops the playing music now; turning it on starts the menu music again (the only screen
// that shows the switches is the main menu, whose music that is).
class SoundSwitch : public engine::Component {
public:
    bool sound = true; // true: the sound effects; false: the music
    engine::Ref<engine::Object> onIcon;
    engine::Ref<engine::Object> offIcon;

    static void reflect(engine::Reflector<SoundSwitch>& r);

    void Toggle();

protected:
    void onFirstFrame() override;

private:
    bool isOn() const;
    void showState();
};
