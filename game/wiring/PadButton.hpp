// game/wiring/PadButton.hpp — a scene-data helper: a game controller's button presses one control.
#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
template <class T>
class Reflector;
class Button;
} // namespace engine

// Placed beside a control that play needs on the pad (the on-foot RIDE, say): when the pad button
// `pad` (SDL's name: "y", "x", ...) goes down while a touch at the control's centre would press it
// (pressable, and the topmost thing there), the control's onClick runs as a press would. A hidden or
// covered control ignores the pad, as it would a thumb.
class PadButton : public engine::Component {
public:
    engine::Ref<engine::Button> button;
    std::string pad;

    static void reflect(engine::Reflector<PadButton>& r);

protected:
    void onCreated() override; // a name that is no pad button is reported once
    void onUpdate() override;
};
