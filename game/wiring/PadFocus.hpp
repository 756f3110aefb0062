// game/wiring/PadFocus.hpp — a scene-data helper: a game controller moves a focus over a screen's
// buttons with the d-pad, and A presses the focused one.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vec2.hpp"

#include <vector>

namespace engine {
template <class T>
class Reflector;
class Button;
class UiSystem;
class World;
} // namespace engine

// Placed on a menu screen's root (or a panel such as the pause panel), it reaches the buttons in its
// own subtree that a touch at their centre would press: pressable, and the topmost thing there, so a
// dialog on top takes the focus as it would take a thumb. Nothing shows until the pad is used.
//
// The d-pad moves the focus to the nearest reachable button within 60 degrees of that direction
// (nowhere when there is none). A presses the focused button, running its onClick as a press would. With no
// focus yet, the first d-pad press or A focuses `first` (the screen's primary control: PLAY, NEXT) when it is
// reachable, else the top-left reachable button; an A that focuses `first` also presses it, so a
// single A on the main menu plays. A focused button that stops being reachable loses the focus.
//
// Not placed in play: there A and the d-pad are the vehicle's and the rider's. One pad press is
// handled by one helper: the first live one in scene order that reaches any button.
class PadFocus : public engine::Component {
public:
    engine::Ref<engine::Button> first;

    static void reflect(engine::Reflector<PadFocus>& r);

    // A helper is live in that world: the pad's B then acts as the back key (see BackKey).
    static bool anyLive(const engine::World& world);

    engine::Button* focused() const; // nullptr while nothing is focused

protected:
    void onDisabled() override;
    void onUpdate() override;

private:
    std::vector<engine::Button*> reachable(const engine::UiSystem& ui) const;
    void focus(engine::Button* b);
    static engine::Button* nearestToward(const std::vector<engine::Button*>& among,
                                         const engine::UiSystem& ui, engine::Vec2 from,
                                         engine::Vec2 direction, const engine::Button* skip);

    engine::Ref<engine::Button> focus_;
};
