// engine/input/Screen.cpp — the process-wide screen size, its safe area and the interface's scale.
#include "engine/input/Screen.hpp"

#include <algorithm>

namespace engine {

namespace {
// Holds the window size and insets for the whole process and derives each scale and conversion
// from them on every call, so a resize takes effect at once. Results that depend on the safe area
// read the insets through effectiveInsets, and conversions get their factor from uiScale.
int g_width = static_cast<int>(Screen::referenceWidth);
int g_height = static_cast<int>(Screen::referenceHeight);
SafeInsets g_insets;

// The insets in force: those set, unless they would leave no safe area on this window.
SafeInsets effectiveInsets() {
    // Tested on each read because the size can change after the insets are set: 100 left and 100
    // right are dropped, with the top and bottom, at width 200 and apply again at 201.
    if (g_width - g_insets.left - g_insets.right < 1 || g_height - g_insets.top - g_insets.bottom < 1)
        return {};
    return g_insets;
}
} // namespace

void Screen::setSize(int width, int height) {
    // Keeping both sides positive keeps uiScale above zero, so toReference and toScenario never
    // divide by zero.
    if (width <= 0 || height <= 0) return;
    g_width = width;
    g_height = height;
}

int Screen::width() {
    return g_width;
}
int Screen::height() {
    return g_height;
}

void Screen::setSafeInsets(SafeInsets insets) {
    g_insets = {std::max(insets.left, 0), std::max(insets.top, 0), std::max(insets.right, 0),
                std::max(insets.bottom, 0)};
}

SafeInsets Screen::safeInsets() {
    return effectiveInsets();
}

void Screen::reset() {
    g_width = static_cast<int>(referenceWidth);
    g_height = static_cast<int>(referenceHeight);
    g_insets = {};
}

float Screen::uiScale() {
    SafeInsets i = effectiveInsets();
    float w = static_cast<float>(g_width - i.left - i.right);
    float h = static_cast<float>(g_height - i.top - i.bottom);
    // A 2400 x 1080 window with a left inset of 100 gives min(2300 / 1920, 1080 / 1080) = 1.
    return std::min(w / referenceWidth, h / referenceHeight);
}

Vec2 Screen::scale() {
    float s = uiScale();
    return {s, s};
}

Vec2 Screen::layoutSize() {
    return toReference({static_cast<float>(g_width), static_cast<float>(g_height)});
}

Vec2 Screen::safeOrigin() {
    SafeInsets i = effectiveInsets();
    return toReference({static_cast<float>(i.left), static_cast<float>(i.top)});
}

Vec2 Screen::safeSize() {
    SafeInsets i = effectiveInsets();
    return toReference(
        {static_cast<float>(g_width - i.left - i.right), static_cast<float>(g_height - i.top - i.bottom)});
}

Vec2 Screen::toReference(Vec2 p) {
    float s = uiScale();
    return {p.x / s, p.y / s};
}

Vec2 Screen::toWindow(Vec2 p) {
    float s = uiScale();
    return {p.x * s, p.y * s};
}

Vec2 Screen::fromScenario(Vec2 p) {
    // Each axis scales by its own window side before the uniform division: at 2400 x 1080 without
    // insets, x = 960 becomes 1200.
    return toReference({p.x / referenceWidth * static_cast<float>(g_width),
                        p.y / referenceHeight * static_cast<float>(g_height)});
}

Vec2 Screen::toScenario(Vec2 p) {
    Vec2 w = toWindow(p);
    return {w.x / static_cast<float>(g_width) * referenceWidth,
            w.y / static_cast<float>(g_height) * referenceHeight};
}

} // namespace engine
