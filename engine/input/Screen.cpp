// engine/input/Screen.cpp — the process-wide screen size.
#include "engine/input/Screen.hpp"

namespace engine {

namespace {
// Keeps one window size for the whole process, starting at the reference size so that both spaces
// match until setSize() changes it, and converts points between them with each axis scaled on its
// own.
int g_width = static_cast<int>(Screen::referenceWidth);
int g_height = static_cast<int>(Screen::referenceHeight);
} // namespace

void Screen::setSize(int width, int height) {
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

void Screen::reset() {
    g_width = static_cast<int>(referenceWidth);
    g_height = static_cast<int>(referenceHeight);
}

Vec2 Screen::scale() {
    return {static_cast<float>(g_width) / referenceWidth, static_cast<float>(g_height) / referenceHeight};
}

Vec2 Screen::toReference(Vec2 p) {
    // setSize() lets no zero or negative side through, so the divisor stays positive. In a 960 x
    // 540 window, x 480 becomes 960.
    return {p.x * referenceWidth / static_cast<float>(g_width),
            p.y * referenceHeight / static_cast<float>(g_height)};
}

Vec2 Screen::toWindow(Vec2 p) {
    return {p.x * static_cast<float>(g_width) / referenceWidth,
            p.y * static_cast<float>(g_height) / referenceHeight};
}

} // namespace engine
