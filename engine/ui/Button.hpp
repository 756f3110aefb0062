// engine/ui/Button.hpp — a pressable UI rectangle that runs its bound calls on a press.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/data/BoundCall.hpp"
#include "engine/math/Color.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UiRegistration.hpp"

namespace engine {

template <class T>
class Reflector;

// A press: a touch that begins over the button and ends over it, the button being the one that
// takes the touch at both points (see UiSystem), and pressable at both moments. While live, the
// button takes touches over its object's rectangle like an image does; a touch that lands on an
// image of a child (an icon, say) goes to the button as well. A live button that is not interactable
// still takes touches (it blocks what is below) but does nothing with them.
//
// The tint multiplies its target graphic's colour: disabledColor while not interactable,
// pressedColor while a touch that began on it is held over it or while a game controller's focus is
// on it, normalColor otherwise; none while the button is not live.
class Button : public Component {
public:
    bool interactable = true;
    CallList onClick; // run in order on a press
    Color normalColor = Color::white();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    Ref<Graphic> targetGraphic; // empty: the Image on this object

    static void reflect(Reflector<Button>& r);

    void setInteractable(bool on) { interactable = on; }
    // Live (enabled, object active in the hierarchy) and interactable.
    bool isPressable() const { return isLive() && interactable; }
    // A touch that began on it is held and is over it now.
    bool isHeld() const { return held_; }
    // A controller's focus is on it (set by whatever moves that focus; the button only shows it).
    void setFocused(bool on) { focused_ = on; }
    bool isFocused() const { return focused_; }
    Graphic* graphic() const;
    Color currentTint() const;

    ~Button() override;

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class UiSystem;
    UiRegistration registration_;
    bool held_ = false;
    bool focused_ = false;
};

} // namespace engine
