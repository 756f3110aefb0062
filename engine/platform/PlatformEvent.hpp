// engine/platform/PlatformEvent.hpp — one input or window event, free of any library type.
#pragma once
#include "engine/math/Vec2.hpp"

#include <cstdint>
#include <string>

namespace engine {

enum class PlatformEventKind {
    quit,        // the window was closed or the system asks the program to end
    resized,     // the drawable changed size: `width`, `height` in framebuffer pixels
    focusLost,   // the window lost the keyboard focus (another window came in front)
    focusGained, // it came back
    background,  // hidden or minimised, or the whole application sent to the background (a phone's
                 // home button, another browser tab): the player cannot see the game
    foreground,  // shown again (a repeat, or one with no background before it, may come)
    mouseDown,
    mouseUp,
    mouseMove,
    touchDown,
    touchUp,
    touchMove,
    keyDown,
    keyUp,
    padDown, // a game controller's button: `key` names it
    padUp,
    padAxis,    // a game controller's axis moved: `key` names it, `value` is where it is now
    padRemoved, // a game controller was unplugged: what it held is let go
};

// Mouse buttons as the input layer numbers them.
enum class MouseButton { none = -1, left = 0, right = 1, middle = 2 };

struct PlatformEvent {
    PlatformEventKind kind = PlatformEventKind::quit;

    // Pointer events (mouse and touch) fill both positions: `position` in window pixels with the
    // origin top-left and y down, `normalized` the same point in 0..1 of the window.
    Vec2 position;
    Vec2 normalized;
    MouseButton button = MouseButton::none; // mouseDown/mouseUp; none for moves and touches
    std::int64_t fingerId = 0;              // touch events: stable from touchDown to touchUp

    // Key events: the physical key's name on a US layout ("w" stays under the left hand on any
    // layout): "a".."z", "0".."9", "left", "right", "up", "down", "space", "escape", "return",
    // "backspace", "tab", "shift", "ctrl", "alt", "delete", "home", "end", "pageup", "pagedown",
    // "f1".."f12", "minus", "equals", "comma", "period", "slash", "keypad0".."keypad9".
    // Keys without a name are not reported.
    std::string key;
    bool repeat = false; // keyDown sent again while the key is held

    // Pad events: `key` holds SDL's name of the button ("a", "start", "dpup", ...) or axis ("leftx",
    // "righttrigger", ...); an axis `value` is -1..1 for a stick (y positive downwards), 0..1 for a
    // trigger.
    float value = 0.0f;

    int width = 0; // resized
    int height = 0;
};

} // namespace engine
