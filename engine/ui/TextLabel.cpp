// engine/ui/TextLabel.cpp — the text label's scene-data fields and methods.
#include "engine/ui/TextLabel.hpp"

#include "engine/core/BoundedFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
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

void TextLabel::setText(std::string text) {
    text_ = std::move(text);
    bound();
}

void TextLabel::onEnabled() {
    bound();
    Graphic::onEnabled();
}

void TextLabel::bound() {
    if (text_.size() <= kMaxTextBytes) return;
    const size_t was = text_.size();
    size_t cut = kMaxTextBytes;
    // Back off continuation bytes (10xxxxxx) so that the last character stays whole; a UTF-8
    // character has at most three of them.
    for (int i = 0; i < 3 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80; ++i) --cut;
    text_.resize(cut);
    text_.shrink_to_fit();
    Log::warning("ui: the text of \"" + object().name() + "\" is " + std::to_string(was) +
                 " bytes, over the limit of " + BoundedFile::sizeName(kMaxTextBytes) + "; cut to " +
                 std::to_string(cut) + " bytes");
}

} // namespace engine
