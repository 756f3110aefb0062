// tests/engine/platform/WindowTest.cpp — the offscreen window and what a windowed request gets with no
// display.
#include "engine/platform/Window.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace engine;

// Mesa and libdbus keep allocations alive past their unloading at exit, which LeakSanitizer reports
// with stacks it cannot symbolise; in a binary that makes a GL context those drown out any real
// leak, so sanitizer builds of it check memory errors and undefined behaviour only.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Clears a variable for one test and puts it back afterwards.
class WithoutVariable {
public:
    explicit WithoutVariable(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) saved_ = v;
        unsetenv(name);
    }
    ~WithoutVariable() {
        if (saved_) setenv(name_, saved_->c_str(), 1);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};
} // namespace

TEST(Window, AnOffscreenWindowHasTheAskedSizeAndAGlContext) {
    WindowSettings ws;
    ws.width = 320;
    ws.height = 200;
    ws.offscreen = true;
    std::unique_ptr<Window> w = Window::open(ws);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->offscreen());
    EXPECT_EQ(w->videoDriver(), "offscreen");
    EXPECT_EQ(w->size().width, 320);
    EXPECT_EQ(w->size().height, 200);
    EXPECT_EQ(w->drawableSize().width, 320);
    EXPECT_EQ(w->drawableSize().height, 200);
    EXPECT_FALSE(w->vsync()) << "nothing to wait for offscreen: the loop must pace itself";
    EXPECT_NE(w->glLoader()("glGetString"), nullptr);
    PlatformEvent e;
    int events = 0;
    while (w->pollEvent(e) && events < 100) ++events;
    EXPECT_LT(events, 100) << "the event pump ends each frame";
}

TEST(Window, AWindowedRequestWithNoDisplayIsOneErrorLineAndNoWindow) {
    if (envSet("DISPLAY") || envSet("WAYLAND_DISPLAY")) GTEST_SKIP() << "this machine has a display";
    WithoutVariable driver("SDL_VIDEODRIVER"); // an earlier offscreen window set it
    EXPECT_FALSE(Window::displayAvailable());
    LogCapture log;
    EXPECT_EQ(Window::open(WindowSettings{}), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("engine: error: platform: no display to open a window on", 0), 0u)
        << log.lines()[0];
}
