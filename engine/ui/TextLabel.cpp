// engine/ui/TextLabel.cpp — the text label's scene-data fields and methods.
#include "engine/ui/TextLabel.hpp"

#include "engine/data/Reflector.hpp"

namespace engine {

// Binds scene-data names to a label's members. The inherited `color` is cast to a TextLabel member
// pointer, so its owner type matches that of the other fields.
void TextLabel::reflect(Reflector<TextLabel>& r) {
    r.field("text", &TextLabel::text_)
        .field("color", static_cast<Color TextLabel::*>(&Graphic::color))
        .field("fontSize", &TextLabel::fontSize)
        .field("alignment", &TextLabel::alignment)
        .field("bold", &TextLabel::bold)
        .field("wrap", &TextLabel::wrap)
        .method("setText", &TextLabel::setText);
}

} // namespace engine
