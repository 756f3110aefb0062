// engine/platform/Window.hpp — the game's window with its OpenGL ES 3.0 context, on a display or offscreen.
#pragma once
#include "engine/platform/PlatformEvent.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

struct WindowSettings {
    std::string title = "Village Rush";
    int width = 1280; // window pixels
    int height = 720;
    bool fullscreen = false; // desktop-sized borderless fullscreen
    bool resizable = true;
    // No display needed: the window and its context live in memory (SDL's offscreen video driver,
    // chosen by setting SDL_VIDEODRIVER=offscreen before video starts). Rendering and readPixels
    // work as on screen; nothing is shown and no input arrives.
    bool offscreen = false;
    bool vsync = true; // where the driver offers it; see Window::vsync()
    // Samples per pixel for smooth 3D edges; 0 for none. A driver without them gives none.
    int multisamples = 4;
};

struct PixelSize {
    int width = 0;
    int height = 0;
};

// One window at a time: it owns the video subsystem while it lives.
class Window {
public:
    using GlLoader = void* (*)(const char* name);

    // Opens the window and makes its GL ES 3.0 context current on the calling thread.
    // Returns null, with one error line saying why, when no window or context can be made; a
    // windowed request on a machine with no display is refused the same way (the caller may then
    // ask for offscreen). Asking for offscreen sets SDL_VIDEODRIVER=offscreen for the process.
    static std::unique_ptr<Window> open(const WindowSettings& settings);

    // True when a real display is reachable: DISPLAY or WAYLAND_DISPLAY is set and an x11 or
    // wayland window actually opens. Probes once per process; call it before open().
    static bool displayAvailable();

    // Monotonic seconds (same clock as engine::Clock::now()).
    static double now();

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    PixelSize size() const;         // window pixels: the space of pointer events
    PixelSize drawableSize() const; // framebuffer pixels: the renderer's viewport (larger on high-DPI)
    bool vsync() const; // false offscreen or when the driver refused a swap interval: pace frames yourself
    bool offscreen() const;
    int multisamples() const;               // what the driver gave: 0 when not multisampled
    const std::string& videoDriver() const; // "x11", "wayland", "offscreen", ...

    // The icon the desktop shows for the window: `rgba` holds width*height pixels of 4 bytes
    // (r, g, b, a), rows top to bottom; copied, so the caller may free it at once.
    void setIcon(int width, int height, const std::uint8_t* rgba);

    // GL function lookup for the renderer (valid while the window lives).
    GlLoader glLoader() const;

    // Presents the frame drawn since the last swap.
    void swap();

    // Takes the next pending event; false when none is left for this frame.
    bool pollEvent(PlatformEvent& event);

private:
    Window();
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace engine
