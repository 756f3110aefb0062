// engine/ui/Graphic.hpp — the base of what a canvas draws (images, text labels): colour and registration.
#pragma once
#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"
#include "engine/ui/UiRegistration.hpp"

namespace engine {

// Drawn while live and under a shown canvas, in the canvas order (see Canvas). A button targeting a
// graphic multiplies its colour by the button's current tint; `color` itself is never changed by
// the button, so game code may set it freely.
class Graphic : public Component {
public:
    Color color = Color::white();

    // Whether it takes the touches that land on it (and so blocks what is below).
    virtual bool takesTouches() const { return false; }

    ~Graphic() override;

protected:
    // Derived classes that override these must call them.
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class UiSystem;
    UiRegistration registration_;
    Color tint_ = Color::white();
    uint64_t tintStamp_ = 0; // the draw list build that set tint_
};

} // namespace engine
