// engine/input/Screen.hpp — the window size and the mapping between window and reference pixels.
#pragma once
#include "engine/math/Vec2.hpp"

namespace engine {

// Window pixels hidden by a notch, rounded corners or system bars on each edge.
struct SafeInsets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr bool operator==(const SafeInsets&) const = default;
};

// One screen per process, set by whoever runs the game (headless: 1920 x 1080).
//
// The interface keeps its aspect: the 1920 x 1080 reference is fitted into the safe area of the
// window by the smaller of the two scales, s = min(safeWidth / 1920, safeHeight / 1080), the same
// on both axes, so a reference pixel is s window pixels wide and tall and nothing drawn in it
// stretches. The root canvas covers the safe area, which in reference pixels is 1920 wide and at
// least 1080 tall, or 1080 tall and at least 1920 wide: anchors share out the rest (a control
// anchored to the right edge follows the right edge of a wide screen). Reference pixels keep their
// origin at the window's top-left corner; the safe area starts at (left / s, top / s).
//
// Input positions and UI layout are in reference pixels. Scenario coordinates are screen fractions
// instead (x of 1920 across the width, y of 1080 down the height, whatever the aspect): see
// fromScenario / toScenario.
class Screen {
public:
    static constexpr float referenceWidth = 1920.0f;
    static constexpr float referenceHeight = 1080.0f;

    // Window pixels. A size with a zero or negative side (a minimised window reports one) is ignored:
    // the last real size stays in force.
    static void setSize(int width, int height);
    static int width();
    static int height();
    // Zero unless a platform reports insets (a browser page's safe-area insets); negative sides read
    // as zero, and insets that leave less than one pixel of safe area are ignored.
    static void setSafeInsets(SafeInsets insets);
    static SafeInsets safeInsets();
    static void reset(); // back to the headless 1920 x 1080 with no insets

    static float uiScale(); // window pixels per reference pixel, on both axes
    static Vec2 scale();    // {uiScale(), uiScale()}
    // The whole window and the safe area, in reference pixels.
    static Vec2 layoutSize();
    static Vec2 safeOrigin();
    static Vec2 safeSize();

    static Vec2 toReference(Vec2 windowPixels);
    static Vec2 toWindow(Vec2 referencePixels);
    // A scenario point (x / 1920 of the width, y / 1080 of the height) in reference pixels, and back.
    static Vec2 fromScenario(Vec2 scenarioPoint);
    static Vec2 toScenario(Vec2 referencePixels);
};

} // namespace engine
