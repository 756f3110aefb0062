// engine/ui/UiOverlay.hpp — a layer above every canvas (ads, system panels), given as callbacks.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/input/Touch.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/ui/UiDrawItem.hpp"

namespace engine {

// Overlays draw after every canvas and are hit before any, in ascending `order` (higher on top;
// equal orders in the order they were added). A touch that begins where an overlay's hitTest says
// true is the overlay's from then on: no canvas sees it, and every phase of it, Began to Ended or
// Canceled, goes to `touch`. A full-screen overlay returns true everywhere and so takes all input.
struct UiOverlay {
    std::string name; // for messages: `overlay "interstitial ad"`
    int order = 0;
    std::function<bool(Vec2 reference)> hitTest;            // required
    std::function<void(std::vector<UiDrawItem>& out)> draw; // optional: appends its items
    std::function<void(const Touch& touch)> touch;          // optional
};

} // namespace engine
