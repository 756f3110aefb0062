// engine/ui/UiHit.hpp — what takes a touch at a point: a button, an image or an overlay.
#pragma once
#include <string>

namespace engine {

class Button;
class Component;

struct UiHit {
    enum class Kind { None, Button, Image, Overlay };
    Kind kind = Kind::None;
    // Button: the live button the touch goes to (pressable or not); `element` is what was hit: the
    // button itself, an image on its object, or an image of a child.
    Button* button = nullptr;
    Component* element = nullptr; // Button or Image: the topmost touch-taking component at the point
    int overlay = 0;              // Overlay: its id
    std::string overlayName;

    explicit operator bool() const { return kind != Kind::None; }
    // `button "Play" (/Canvas/Menu/Play)`, `image "Fader" (/Canvas/Fader)`, `overlay "ad"`, `nothing`.
    // For a button hit through a child image: `button "Play" (/Canvas/Play) through image "Icon" (...)`.
    std::string describe() const;
};

} // namespace engine
