// engine/input/Screen.hpp — the window size and the mapping between window and reference pixels.
#pragma once
#include "engine/math/Vec2.hpp"

namespace engine {

// One screen per process, set by whoever runs the game (headless: 1920 x 1080). The reference space
// (1920 x 1080, origin top-left, y down) always covers the whole screen: input positions, UI layout
// and scenario coordinates are in it, whatever the window size. On a screen of another aspect than
// 16:9 the reference space stretches to fit (x and y scale separately) rather than cropping or
// letterboxing, so that a point given in reference pixels is always on screen and means the same
// place of the layout.
class Screen {
public:
    static constexpr float referenceWidth = 1920.0f;
    static constexpr float referenceHeight = 1080.0f;

    // Window pixels. A size with a zero or negative side (a minimised window reports one) is ignored:
    // the last real size stays in force.
    static void setSize(int width, int height);
    static int width();
    static int height();
    static void reset(); // back to the headless 1920 x 1080

    static Vec2 scale(); // window pixels per reference pixel, per axis
    static Vec2 toReference(Vec2 windowPixels);
    static Vec2 toWindow(Vec2 referencePixels);
};

} // namespace engine
