// game/presentation/UIAnimation.hpp — a shine sweeping across a button by shifting the horizontal main
// texture offset of a material, drawn only while the button can be pressed.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/data/AssetRef.hpp"
#include "engine/ui/Button.hpp"

namespace engine {
template <class T>
class Reflector;
}

// Begins its loop on its first frame; the loop runs in game time for as long as the object stays
// active, and is not begun again when the object comes back. The material is shared: every image
// using it shifts with it.
class UIAnimation : public engine::Component {
public:
    engine::Ref<engine::Object> EffectImage; // shown while the button is pressable
    float DelayTime = 3.0f;                  // seconds between two sweeps
    engine::MaterialAsset material;          // its main texture ("_MainTex") is shifted
    float offsetPlus = 0.7f;                 // the sweep's current offset; 0.7 at the start of each sweep
    float offsetMinus = -0.7f;               // the sweep ends once offsetPlus falls below this
    bool ButtonDisableCheck = true;          // whether the sweep is drawn: the button's pressable state
    engine::Ref<engine::Button> button;      // optional: the button that gates the shine

    static void reflect(engine::Reflector<UIAnimation>& r);

protected:
    void onFirstFrame() override;

private:
    engine::Sequence shine();
};
