// game/wiring/TypeOnEnable.hpp — a scene-data helper: each time its object becomes live, a text label
// types itself out through an AutoType.
#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/TextLabel.hpp"

namespace engine {
template <class T>
class Reflector;
}

class AutoType;

// The game writes its instruction texts itself, whole, in the same call that shows their panel or in
// the level's first frame. So the typing begins one frame after this helper becomes live, when that
// write has happened, and types `message` or, when it is empty, the text the label holds by then. Until
// it begins, the label is hidden, so the whole text never shows for a frame before being retyped;
// leaving (panel closed, level over) shows the label again, whatever it holds.
class TypeOnEnable : public engine::Component {
public:
    engine::Ref<engine::TextLabel> label;
    std::string message;         // empty: the label's own text, as the game wrote it
    engine::Ref<AutoType> typer; // optional: the AutoType on this object when empty

    static void reflect(engine::Reflector<TypeOnEnable>& r);

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    engine::Sequence typeNextFrame();
    bool hid_ = false; // the label was hidden by this helper and not shown again yet
};
