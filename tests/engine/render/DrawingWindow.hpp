// tests/engine/render/DrawingWindow.hpp — the window settings of tests that draw with the real renderer.
#pragma once
#include "engine/platform/Window.hpp"

#include <cstdlib>
#include <string_view>

// A fixed-size window, offscreen unless the environment chose a display (xvfb-run with
// SDL_VIDEODRIVER=x11 is kept). Careful: it sets SDL_VIDEODRIVER for the whole process when unset.
inline engine::WindowSettings drawingWindowSettings(int width, int height) {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (!chosen || !*chosen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::WindowSettings ws;
    ws.width = width;
    ws.height = height;
    ws.resizable = false;
    ws.offscreen = std::string_view(std::getenv("SDL_VIDEODRIVER")) == "offscreen";
    return ws;
}
