// engine/render/TextLayout.hpp — UTF-8 text broken into lines and placed in a rectangle, glyph by glyph.
#pragma once
#include "engine/math/Color.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/render/Fonts.hpp"
#include "engine/render/PixelRect.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class HorizontalAlign { left, center, right };
enum class VerticalAlign { top, middle, bottom };

struct TextStyle {
    float size = 24.0f; // pixels (the em size), rounded to whole pixels
    Color color = Color::white();
    HorizontalAlign horizontal = HorizontalAlign::left;
    VerticalAlign vertical = VerticalAlign::top;
    bool wrap = false;        // break lines at spaces to fit the rectangle's width ("\n" always breaks)
    bool bold = false;        // DejaVu Sans Bold instead of DejaVu Sans
    float lineSpacing = 1.0f; // times the face's line height
};

// A glyph at its pen position: `x` on the line, `baseline` the line's baseline, both in pixels.
struct PlacedGlyph {
    char32_t codepoint = 0;
    float x = 0.0f;
    float baseline = 0.0f;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs; // spaces and control characters are not listed
    Vec2 size;                       // the text's extent: widest line by the lines' total height
    int lineCount = 0;
    FontWeight weight = FontWeight::regular;
    int sizePx = 0;
};

// Places `utf8` in `rect` as `style` says. Text that does not fit overflows the rectangle (it is
// never cut); a word longer than a wrapped line is broken between characters. Line origins land on
// whole pixels so glyphs stay crisp. Invalid UTF-8 bytes show as U+FFFD.
TextLayout layoutText(Fonts& fonts, std::string_view utf8, const TextStyle& style, const PixelRect& rect);

// The size the text takes, wrapped to `wrapWidth` when the style wraps and it is above zero.
Vec2 measureText(Fonts& fonts, std::string_view utf8, const TextStyle& style, float wrapWidth = 0.0f);

// Code points of `utf8`; each invalid or truncated sequence becomes one U+FFFD.
std::u32string decodeUtf8(std::string_view utf8);

} // namespace engine
