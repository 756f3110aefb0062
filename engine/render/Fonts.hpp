// engine/render/Fonts.hpp — the game's two typefaces at any pixel size: metrics and glyph coverage bitmaps.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class FontWeight { regular, bold };

// Pixel metrics of one face at one size.
struct FontMetrics {
    int ascent = 0;     // baseline to the top of the tallest glyphs
    int descent = 0;    // baseline to the bottom of the deepest ones (positive)
    int lineHeight = 0; // baseline to baseline
};

// One glyph's coverage (0 transparent .. 255 covered), cropped to its ink. `left` and `top` place
// the bitmap's top-left relative to the pen on the baseline, y down (so `top` is usually negative).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<std::uint8_t> coverage; // width * height, rows top first
};

// Each font file is read once, whole, through the platform's asset files (so a packed build reads it
// like any other asset); faces open from it lazily, one per weight and size, and stay open. A font
// file that cannot be read or opened writes one error line; bold then falls back to regular, and text
// in a missing regular face measures as nothing and draws nothing. A code point the face lacks is
// drawn as U+FFFD (or "?"). Needs no window or GL context.
class Fonts {
public:
    // The two faces' files in a font folder: the build copies them from the system's DejaVu package
    // into its asset pack (see the top-level CMakeLists), so that no run reads the system's fonts.
    static constexpr const char* regularFile = "DejaVuSans.ttf";
    static constexpr const char* boldFile = "DejaVuSans-Bold.ttf";
    static constexpr int minSize = 1;
    static constexpr int maxSize = 512;

    explicit Fonts(const std::string& folder); // regularFile and boldFile in `folder`
    Fonts(std::string regularPath, std::string boldPath);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // A requested size in pixels, rounded and clamped to minSize..maxSize.
    static int pixelSize(float size);

    bool available(FontWeight weight, int sizePx);
    FontMetrics metrics(FontWeight weight, int sizePx);
    int advance(FontWeight weight, int sizePx, char32_t codepoint);
    int kerning(FontWeight weight, int sizePx, char32_t left, char32_t right);
    GlyphBitmap rasterize(FontWeight weight, int sizePx, char32_t codepoint);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace engine
