// game/wiring/ShownWhileText.hpp — a scene-data helper: a backing shown exactly while a label shows text.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
template <class T>
class Reflector;
class Object;
class TextLabel;
} // namespace engine

// For a label that others write and fade by its colour alone (a cut-scene subtitle): the plate behind
// it must be there whenever a letter shows, and gone between lines, or it would stand empty over the
// view. Checked in every late frame, after the timelines of the frame have written the label, so the
// plate changes in the same frame as the text. Put it on an object that stays live (the label's canvas).
class ShownWhileText : public engine::Component {
public:
    engine::Ref<engine::TextLabel> label;
    engine::Ref<engine::Object> backing;

    static void reflect(engine::Reflector<ShownWhileText>& r);

protected:
    void onEnabled() override;
    void onLateUpdate() override;
};
