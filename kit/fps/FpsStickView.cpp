// kit/fps/FpsStickView.cpp — places the stick's base and knob each frame.
#include "kit/fps/FpsStickView.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/ui/RectTransform.hpp"
#include "kit/fps/FpsController.hpp"

namespace kit {

// Copies the touch stick's state from the controller onto two UI rectangles each late update, and
// hides both whenever the stick is not held.
void FpsStickView::reflect(engine::Reflector<FpsStickView>& r) {
    r.field("controller", &FpsStickView::controller)
        .field("base", &FpsStickView::base)
        .field("knob", &FpsStickView::knob);
}

void FpsStickView::onEnabled() {
    show(false);
}

void FpsStickView::show(bool shown) {
    // setActive is called only on a change, though show runs every frame.
    for (engine::RectTransform* rect : {base.get(), knob.get()})
        if (rect && rect->object().activeSelf() != shown) rect->object().setActive(shown);
}

void FpsStickView::onLateUpdate() {
    const FpsController* stick = controller.get();
    // A controller switched off mid-drag keeps its finger until enabled again, so stickHeld alone
    // would leave the stick drawn.
    const bool held = stick && stick->isLive() && stick->stickHeld();
    show(held);
    if (!held) return;
    if (base) base->position = stick->stickOrigin();
    if (knob) knob->position = stick->stickOrigin() + stick->stickOffset();
}

} // namespace kit
