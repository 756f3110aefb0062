// engine/input/Touch.hpp — one finger on the screen as the game sees it during one frame.
#pragma once
#include "engine/math/Vec2.hpp"

namespace engine {

// Began and Ended (or Canceled) each last exactly one frame; in between a finger is Moved in a frame
// where its position changed since the previous frame and Stationary otherwise.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

constexpr const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        return "Began";
    case TouchPhase::Moved:
        return "Moved";
    case TouchPhase::Stationary:
        return "Stationary";
    case TouchPhase::Ended:
        return "Ended";
    case TouchPhase::Canceled:
        return "Canceled";
    }
    return "?";
}

struct Touch {
    int fingerId = 0; // the lowest index free when the finger went down; the mouse touch is 0
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;      // reference pixels (see Screen; origin top-left, y down)
    Vec2 deltaPosition; // movement since the previous frame; zero in the Began frame
};

} // namespace engine
