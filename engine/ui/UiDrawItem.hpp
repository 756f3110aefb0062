// engine/ui/UiDrawItem.hpp — one thing the UI asks the renderer to draw: an image or a text, engine-neutral.
#pragma once
#include <string>

#include "engine/math/Color.hpp"
#include "engine/ui/FillMethod.hpp"
#include "engine/ui/Rect.hpp"
#include "engine/ui/TextAlignment.hpp"

namespace engine {

class Component;

// Items come in draw order (first drawn first, so later ones cover earlier ones). Rectangles and
// sizes are in reference pixels; the renderer maps them to the window with Screen::scale().
struct UiDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    Rect rect;
    Color color;                       // final: the graphic's colour times its button tint
    const Component* source = nullptr; // the Image or TextLabel (nullptr for overlay items); valid this frame

    // Image
    std::string sprite;      // a SpriteAsset name; empty: a plain rectangle of `color`
    float fillAmount = 1.0f; // 0..1
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float cornerRadius = 0.0f;
    bool preserveAspect = false;
    std::string material; // a MaterialAsset name; empty: none (see Image::material)

    // Text
    std::string text; // UTF-8
    float fontSize = 14.0f;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool bold = false;
    bool wrap = true;
};

} // namespace engine
