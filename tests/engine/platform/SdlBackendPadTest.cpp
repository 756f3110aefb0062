// tests/engine/platform/SdlBackendPadTest.cpp — a virtual game controller through the SDL backend into
// the input layer: buttons and axes by SDL's names, and an unplugged pad let go.
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Window.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

using namespace engine;

// Leak checking is off in this binary for the GL driver's sake (WindowTest.cpp says why).

namespace {
// Feeds the backend's pad events to the input as the window loop does, and applies them in a frame.
void pumpInto(Window& window, Input& input, World& world) {
    PlatformEvent e;
    for (int i = 0; i < 1000 && window.pollEvent(e); ++i) {
        if (e.kind == PlatformEventKind::padDown || e.kind == PlatformEventKind::padUp)
            input.pushPadButton(e.key, e.kind == PlatformEventKind::padDown);
        else if (e.kind == PlatformEventKind::padAxis)
            input.pushPadAxis(e.key, e.value);
        else if (e.kind == PlatformEventKind::padRemoved)
            input.releasePad();
    }
    world.frame();
}
} // namespace

TEST(SdlBackendPad, AVirtualControllersButtonsAndAxesReachTheInputByTheirNames) {
    WindowSettings ws;
    ws.width = 64;
    ws.height = 64;
    ws.offscreen = true;
    // SDL drops a pad's events while no window of the program has the focus, as an offscreen one never
    // does.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::unique_ptr<Window> window = Window::open(ws);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    // A standard layout: buttons and axes in the order of SDL's controller enums.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();

    World world;
    Input input{world};
    pumpInto(*window, input, world); // the "added" event: the backend opens the pad

    struct Case {
        int button;
        const char* name;
    };
    for (const Case c :
         {Case{SDL_CONTROLLER_BUTTON_A, "a"}, Case{SDL_CONTROLLER_BUTTON_B, "b"},
          Case{SDL_CONTROLLER_BUTTON_Y, "y"}, Case{SDL_CONTROLLER_BUTTON_START, "start"},
          Case{SDL_CONTROLLER_BUTTON_BACK, "back"}, Case{SDL_CONTROLLER_BUTTON_DPAD_UP, "dpup"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, c.button, SDL_PRESSED), 0) << SDL_GetError();
        pumpInto(*window, input, world);
        EXPECT_TRUE(input.padButtonDown(c.name));
        EXPECT_TRUE(input.padButton(c.name));
        SDL_JoystickSetVirtualButton(stick, c.button, SDL_RELEASED);
        pumpInto(*window, input, world);
        EXPECT_TRUE(input.padButtonUp(c.name));
        EXPECT_FALSE(input.padButton(c.name));
    }

    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTY, 16384);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pumpInto(*window, input, world);
    EXPECT_FLOAT_EQ(input.padAxis("leftx"), -1.0f) << "the low end one step past -1 reads as -1";
    EXPECT_NEAR(input.padAxis("righty"), 0.5f, 0.001f);
    EXPECT_FLOAT_EQ(input.padAxis("righttrigger"), 1.0f);

    // Unplugged while held: the button and the axes are let go.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    pumpInto(*window, input, world);
    ASSERT_TRUE(input.padButton("a"));
    SDL_JoystickClose(stick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    pumpInto(*window, input, world);
    pumpInto(*window, input, world);
    EXPECT_FALSE(input.padButton("a"));
    EXPECT_FLOAT_EQ(input.padAxis("righttrigger"), 0.0f);
    EXPECT_FLOAT_EQ(input.padAxis("leftx"), 0.0f);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}
