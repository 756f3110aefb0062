// engine/ui/TextLabel.hpp — a UTF-8 text in a UI rectangle. It never takes touches.
#pragma once
#include <cstddef>
#include <string>

#include "engine/ui/Graphic.hpp"
#include "engine/ui/TextAlignment.hpp"

namespace engine {

template <class T>
class Reflector;

// Defaults are the usual ones of UI text: dark grey, 14 px, upper left, wrapped at the rectangle's
// width. The renderer scales the size with the screen like everything else in reference pixels.
class TextLabel : public Graphic {
public:
    float fontSize = 14.0f; // pixels at the reference resolution
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool bold = false;
    bool wrap = true;

    TextLabel() { color = Color(0.196f, 0.196f, 0.196f, 1.0f); }

    static void reflect(Reflector<TextLabel>& r);

    // A label is read by people: far past a screenful, its layout and glyph quads would cost
    // gigabytes. A longer text is cut to this (at a UTF-8 character boundary) with one line, when it
    // is set and when the label is enabled (which covers the scene data's "text").
    static constexpr size_t kMaxTextBytes = size_t(64) << 10;

    const std::string& text() const { return text_; }
    void setText(std::string text);

protected:
    void onEnabled() override;

private:
    void bound();

    std::string text_; // the scene data's "text"
};

} // namespace engine
