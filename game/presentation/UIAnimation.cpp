// game/presentation/UIAnimation.cpp — the shine loop, in single precision.
#include "game/presentation/UIAnimation.hpp"

#include "engine/core/Fault.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/graphics/Materials.hpp"

void UIAnimation::reflect(engine::Reflector<UIAnimation>& r) {
    r.field("EffectImage", &UIAnimation::EffectImage)
        .field("DelayTime", &UIAnimation::DelayTime)
        .field("material", &UIAnimation::material)
        .field("offsetPlus", &UIAnimation::offsetPlus)
        .field("offsetMinus", &UIAnimation::offsetMinus)
        .field("ButtonDisableCheck", &UIAnimation::ButtonDisableCheck)
        .field("button", &UIAnimation::button);
}

void UIAnimation::onFirstFrame() {
    ButtonDisableCheck = true;
    start(shine(), "shine");
}

engine::Sequence UIAnimation::shine() {
    for (;;) {
        offsetPlus = 0.7f;
        // Sampled once per cycle: a button that becomes pressable mid-sweep shines from the next one.
        if (engine::Button* b = button.get()) {
            ButtonDisableCheck = b->isPressable();
            EffectImage->setActive(ButtonDisableCheck);
        }
        // With the defaults: 14 steps, 0.6 down to just below -0.7 in float, which ends the sweep.
        while (offsetPlus >= offsetMinus) {
            co_await wait(0.05);
            offsetPlus -= 0.1f;
            if (ButtonDisableCheck) {
                // An empty name would be the engine's default material, shared by every plain surface.
                if (material.empty()) throw engine::MissingReference("material not set");
                engine::Materials::get(material)->textureOffset = {offsetPlus, 0.0f};
            }
        }
        co_await wait(DelayTime);
    }
}
