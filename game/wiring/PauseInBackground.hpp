// game/wiring/PauseInBackground.hpp — a scene-data helper: a game in play pauses, as its pause button
// would, while the application is out of sight.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
template <class T>
class Reflector;
class Button;
class World;
} // namespace engine

// Placed on each play flow's pause button, beside its BackKey. The runtime calls pauseInPlay() when the
// window is hidden or minimised or the application goes to the background, and again after every frame
// while it stays there, so that play that resumes or begins out of sight (the end of a resume delay,
// a level that finished loading) is paused as well.
//
// The button is pressed only where a player's touch at its centre would press it (pressable, and the
// topmost thing there): a game already paused, one whose play has ended (a complete or game-over panel
// over the button), or a menu with no such helper is left as it is.
class PauseInBackground : public engine::Component {
public:
    engine::Ref<engine::Button> button;

    static void reflect(engine::Reflector<PauseInBackground>& r);

    // Presses the live helper's button when play is on; true when it did.
    static bool pauseInPlay(engine::World& world);
    // The same, as a call of the scene data: how a recorded run writes the pause that going out of
    // sight made (`call PauseInBackground.PressIfInPlay` names the same live helper).
    void PressIfInPlay() { pressIfInPlay(); }

private:
    bool pressIfInPlay();
};
