// engine/input/Input.hpp — touches, mouse, keys and the game controller of one world, as they stand in
// the current frame.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/input/Touch.hpp"
#include "engine/math/Vec2.hpp"

namespace engine {

class World;

// Where a pushed position is measured: window pixels (converted with Screen at push time) or
// reference pixels already (the scenario runner's taps and drags).
enum class PointerSpace { Window, Reference };

// One per world, owned by whoever runs the world (the app's runner, a test fixture); it must be
// destroyed before its world. Components reach it with Input::current(): the input of the world
// whose frame runs (nullptr when that world has none).
//
// Raw events may be pushed at any time; they wait in a queue and are applied, in order, in the input
// step of the next frame (step 5). What the getters report is the state after that step, unchanged
// until the next one. A transition never hides another: a finger that goes down and up between two
// frames shows Began in one frame and Ended in the next, a key pressed and released between two frames
// is down (and keyDown) in one frame and keyUp in the next; an event that would undo a transition
// made in the same frame waits for the next frame, and so do the later events of that finger or key.
//
// The mouse's left button acts as a touch (finger 0 when nothing else is down) when it goes down while
// no real touch is down; that touch follows the mouse until the button is released.
//
// Game controller buttons follow the rules of keys; an axis holds the last value pushed before the
// input step. Every connected controller counts as the one pad: two pads pressing the same button
// read as one press.
class Input {
public:
    explicit Input(World& world);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    static Input* current();
    static Input* of(const World& world);

    // --- the state in this frame
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // In the order the fingers went down; an index outside 0..touchCount()-1 is a MissingReference fault.
    const Touch& touch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* findTouch(int fingerId) const; // nullptr when that finger is not down

    // Keys by the platform's lowercase names: "a".."z", "0".."9", "left", "right", "up", "down",
    // "space", "escape", "return", "shift", ... (engine/platform/PlatformEvent.hpp lists them).
    bool key(std::string_view name) const;     // held
    bool keyDown(std::string_view name) const; // went down in this frame
    bool keyUp(std::string_view name) const;   // went up in this frame

    // Game controller buttons and axes by SDL's names: buttons "a", "b", "x", "y", "back", "guide",
    // "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft",
    // "dpright", "misc1", "paddle1".."paddle4", "touchpad"; axes "leftx", "lefty", "rightx", "righty"
    // (-1..1, y positive downwards, as SDL reports a stick pushed towards the player) and
    // "lefttrigger", "righttrigger" (0..1).
    static bool isPadButton(std::string_view name);
    static bool isPadAxis(std::string_view name);
    bool padButton(std::string_view name) const;     // held
    bool padButtonDown(std::string_view name) const; // went down in this frame
    bool padButtonUp(std::string_view name) const;   // went up in this frame
    float padAxis(std::string_view name) const;      // as reported; 0 for an axis never moved
    // The axis as a control should read it: 0 inside the dead zone where a resting stick or trigger
    // wanders, then rising to the axis's full value at its end.
    float padStick(std::string_view name) const;

    // Mouse buttons: 0 left, 1 right, 2 middle. The position is in reference pixels.
    Vec2 mousePosition() const { return mousePosition_; }
    bool mouseButton(int button) const;
    bool mouseButtonDown(int button) const;
    bool mouseButtonUp(int button) const;

    // --- raw events. `finger` is the platform's id, stable from down to up; any value will do.
    void pushTouchDown(int64_t finger, Vec2 position, PointerSpace space = PointerSpace::Window);
    void pushTouchMove(int64_t finger, Vec2 position, PointerSpace space = PointerSpace::Window);
    void pushTouchUp(int64_t finger, Vec2 position, PointerSpace space = PointerSpace::Window);
    void pushTouchCancel(int64_t finger);
    void pushMouseDown(int button, Vec2 position, PointerSpace space = PointerSpace::Window);
    void pushMouseUp(int button, Vec2 position, PointerSpace space = PointerSpace::Window);
    void pushMouseMove(Vec2 position, PointerSpace space = PointerSpace::Window);
    void pushKey(std::string name, bool down); // a repeated down while held is ignored
    void pushPadButton(std::string name, bool down);
    void pushPadAxis(std::string name, float value); // brought into the axis's range
    // Lets go of everything held or about to be (the window lost focus): touches are canceled, keys,
    // pad buttons and mouse buttons released, pad axes back at rest, the mouse touch canceled (so no
    // button is pressed by it).
    void releaseAll();
    // Lets go of the pad alone (it was unplugged): its buttons released, its axes back at rest.
    void releasePad();
    // Cancels every touch that is down now, the mouse's touch included (its buttons are released
    // with it): something took the whole screen from the game, as a full-screen ad does. Later moves
    // and the lift of those fingers reach nothing; a touch that begins afterwards is a new one.
    void cancelTouches();

    // A raw event as it was pushed: what the game receives, in the order it receives it.
    struct Raw {
        enum Kind : uint8_t {
            TouchDown,
            TouchMove,
            TouchUp,
            TouchCancel,
            MouseDown,
            MouseUp,
            MouseMove,
            MouseCancel,
            KeyDown,
            KeyUp,
            PadDown,
            PadUp,
            PadAxis
        };
        Kind kind = TouchDown;
        int64_t id = 0;  // finger or mouse button
        Vec2 position;   // reference pixels
        std::string key; // key, pad button or pad axis
        float value = 0; // pad axis
    };

    // Hears every event at the moment it is pushed (before it waits in the queue), the releases that
    // releaseAll() and cancelTouches() push included; one listener, replaced by the next. The
    // recorder of runs listens here, so that a window, the offscreen renderer and a scenario are
    // recorded alike.
    void setPushListener(std::function<void(const Raw&)> listener) { pushListener_ = std::move(listener); }

    // Raised in the input step right after the queued events were applied; the UI dispatches its
    // presses from here, so it always sees this frame's touches.
    Event<>& applied() { return applied_; }

private:
    struct Finger {
        int64_t source = 0;
        bool fromMouse = false;
        bool beganNow = false; // went down in this frame's events
        Vec2 previous;         // position at the end of the previous frame
        Touch touch;
    };
    struct Held {
        bool held = false;
        bool down = false; // this frame
        bool up = false;   // this frame
    };
    // The events of one finger, key, pad button, pad axis or the mouse that must keep their order.
    struct Channel {
        int kind; // 0 finger, 1 mouse, 2 key, 3 pad button, 4 pad axis
        int64_t id;
        std::string key;
        bool operator==(const Channel&) const = default;
    };

    void apply();
    bool applyOne(const Raw& e); // false: it must wait for the next frame
    static Channel channelOf(const Raw& e);
    Finger* findFinger(int64_t source, bool fromMouse);
    bool realTouchDown() const;
    int lowestFreeFingerId() const;
    void push(Raw e);
    using HeldMap = std::map<std::string, Held, std::less<>>;
    static bool press(HeldMap& map, const std::string& name);   // false: it must wait
    static bool release(HeldMap& map, const std::string& name); // false: it must wait

    World* world_;
    int hook_ = 0;
    std::vector<Raw> queue_;
    std::vector<Raw> applying_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    HeldMap keys_;
    HeldMap padButtons_;
    std::map<std::string, float, std::less<>> padAxes_;
    Held mouse_[3];
    Vec2 mousePosition_;
    Event<> applied_;
    std::function<void(const Raw&)> pushListener_;
};

} // namespace engine
