// game/wiring/OncePerShowing.hpp — a scene-data helper: the button beside it answers one press per
// showing of its panel.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
}

// For a button that pays by itself (Continue, a level's reward): bound first among the button's calls,
// Spend makes the button not interactable, so a second tap on a panel that is still up pays nothing.
// A showing starts when the helper becomes live, that is when the panel (or the button) becomes active
// in the hierarchy: the button is pressable again then. Buttons that start a rewarded video do not
// carry it: they pay once per video watched, however many in a row.
class OncePerShowing : public engine::Component {
public:
    static void reflect(engine::Reflector<OncePerShowing>& r);

    void Spend();

protected:
    void onEnabled() override;

private:
    bool spent_ = false; // this helper took the button's interactable flag away
};
