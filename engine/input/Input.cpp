// engine/input/Input.cpp — the event queue and the per-frame phase rules.
#include "engine/input/Input.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "engine/core/Fault.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Screen.hpp"

namespace engine {

namespace {
// Few worlds live at once (one in the game, a handful in tests): a flat list is the cheapest lookup.
std::vector<std::pair<const World*, Input*>>& registry() {
    static std::vector<std::pair<const World*, Input*>> inputs;
    return inputs;
}

// Queued events therefore hold reference pixels whatever their source, and the input step can
// compare positions directly.
Vec2 toReference(Vec2 p, PointerSpace space) {
    return space == PointerSpace::Window ? Screen::toReference(p) : p;
}

// Guards the three-element mouse_ array, for the getters and for the events that later index it.
bool validButton(int button) {
    return button >= 0 && button < 3;
}

// An ended finger stays in fingers_ until the next input step so that its last phase can be seen;
// code that wants fingers still down has to test for this.
bool ended(const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}

// SDL's game controller names.
constexpr std::string_view padButtons[] = {"a",
                                           "b",
                                           "x",
                                           "y",
                                           "back",
                                           "guide",
                                           "start",
                                           "leftstick",
                                           "rightstick",
                                           "leftshoulder",
                                           "rightshoulder",
                                           "dpup",
                                           "dpdown",
                                           "dpleft",
                                           "dpright",
                                           "misc1",
                                           "paddle1",
                                           "paddle2",
                                           "paddle3",
                                           "paddle4",
                                           "touchpad"};
constexpr std::string_view padSticks[] = {"leftx", "lefty", "rightx", "righty"};
constexpr std::string_view padTriggers[] = {"lefttrigger", "righttrigger"};

// Any other name counts as a stick, with its range of -1..1 and its dead zone.
bool isTrigger(std::string_view axis) {
    return std::find(std::begin(padTriggers), std::end(padTriggers), axis) != std::end(padTriggers);
}

// Where a resting control wanders (the usual figures for a stick and a trigger of a common pad).
constexpr float kStickDeadZone = 0.24f;
constexpr float kTriggerDeadZone = 0.12f;
} // namespace

bool Input::isPadButton(std::string_view name) {
    return std::find(std::begin(padButtons), std::end(padButtons), name) != std::end(padButtons);
}

bool Input::isPadAxis(std::string_view name) {
    return isTrigger(name) ||
           std::find(std::begin(padSticks), std::end(padSticks), name) != std::end(padSticks);
}

// Registers this input so that of() can find it, and hooks into the world's input phase. The hook
// applies the queue before it raises the event, so listeners read the new state.
Input::Input(World& world) : world_(&world) {
    assert(!of(world) && "Input: this world already has an Input; keep one per world");
    registry().emplace_back(&world, this);
    hook_ = world.addHook(FramePhase::Input, [this] {
        apply();
        applied_.raise();
    });
}

Input::~Input() {
    // The hook captures this object, so it must go while the world still exists.
    world_->removeHook(hook_);
    std::erase_if(registry(), [this](const auto& entry) { return entry.second == this; });
}

Input* Input::current() {
    World* w = World::current();
    return w ? of(*w) : nullptr;
}

Input* Input::of(const World& world) {
    for (auto& [w, input] : registry())
        if (w == &world) return input;
    return nullptr;
}

// ---------------------------------------------------------------- queries

const Touch& Input::touch(int index) const {
    if (index < 0 || index >= touchCount())
        throw MissingReference("touch " + std::to_string(index) + " out of range (" +
                               std::to_string(touchCount()) + " touches)");
    return touches_[static_cast<size_t>(index)];
}

// Takes the id reported in Touch, not the platform's finger id. A touch that ended or was canceled
// in this frame is still found.
const Touch* Input::findTouch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool Input::key(std::string_view name) const {
    // Looks up without inserting: a name never pressed reads as false and leaves no entry behind.
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.held;
}

bool Input::keyDown(std::string_view name) const {
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.down;
}

bool Input::keyUp(std::string_view name) const {
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.up;
}

bool Input::padButton(std::string_view name) const {
    auto it = padButtons_.find(name);
    return it != padButtons_.end() && it->second.held;
}

bool Input::padButtonDown(std::string_view name) const {
    auto it = padButtons_.find(name);
    return it != padButtons_.end() && it->second.down;
}

bool Input::padButtonUp(std::string_view name) const {
    auto it = padButtons_.find(name);
    return it != padButtons_.end() && it->second.up;
}

float Input::padAxis(std::string_view name) const {
    auto it = padAxes_.find(name);
    return it == padAxes_.end() ? 0.0f : it->second;
}

float Input::padStick(std::string_view name) const {
    float v = padAxis(name);
    float zone = isTrigger(name) ? kTriggerDeadZone : kStickDeadZone;
    float beyond = std::fabs(v) - zone;
    if (beyond <= 0.0f) return 0.0f;
    // Rescales what lies beyond the dead zone so that the value starts from 0 at its edge instead
    // of jumping. A stick at -0.62 is 0.38 beyond 0.24, and 0.38 / 0.76 gives -0.5 once the sign
    // is put back.
    return std::copysign(beyond / (1.0f - zone), v);
}

bool Input::mouseButton(int button) const {
    return validButton(button) && mouse_[button].held;
}
bool Input::mouseButtonDown(int button) const {
    return validButton(button) && mouse_[button].down;
}
bool Input::mouseButtonUp(int button) const {
    return validButton(button) && mouse_[button].up;
}

// ---------------------------------------------------------------- pushing

void Input::push(Raw e) {
    // The listener goes first because the next line moves the event's contents into the queue.
    if (pushListener_) pushListener_(e);
    queue_.push_back(std::move(e));
}

void Input::pushTouchDown(int64_t finger, Vec2 position, PointerSpace space) {
    push({Raw::TouchDown, finger, toReference(position, space), {}});
}
void Input::pushTouchMove(int64_t finger, Vec2 position, PointerSpace space) {
    push({Raw::TouchMove, finger, toReference(position, space), {}});
}
void Input::pushTouchUp(int64_t finger, Vec2 position, PointerSpace space) {
    push({Raw::TouchUp, finger, toReference(position, space), {}});
}
void Input::pushTouchCancel(int64_t finger) {
    push({Raw::TouchCancel, finger, {}, {}});
}

void Input::pushMouseDown(int button, Vec2 position, PointerSpace space) {
    // A button outside 0..2 is dropped here, so neither the queue nor the push listener gets it
    // and applyOne can index by id unchecked.
    if (validButton(button)) push({Raw::MouseDown, button, toReference(position, space), {}});
}
void Input::pushMouseUp(int button, Vec2 position, PointerSpace space) {
    if (validButton(button)) push({Raw::MouseUp, button, toReference(position, space), {}});
}
void Input::pushMouseMove(Vec2 position, PointerSpace space) {
    push({Raw::MouseMove, 0, toReference(position, space), {}});
}

void Input::pushKey(std::string name, bool down) {
    push({down ? Raw::KeyDown : Raw::KeyUp, 0, {}, std::move(name)});
}

void Input::pushPadButton(std::string name, bool down) {
    push({down ? Raw::PadDown : Raw::PadUp, 0, {}, std::move(name)});
}

void Input::pushPadAxis(std::string name, float value) {
    // Clamping would let NaN through, since every comparison with it is false, so it becomes rest
    // first.
    if (std::isnan(value)) value = 0.0f;
    // A trigger pushed as -0.3 becomes 0, a stick keeps -0.3. The name is read here, before it is
    // moved into the event.
    value = std::clamp(value, isTrigger(name) ? 0.0f : -1.0f, 1.0f);
    Raw e{Raw::PadAxis, 0, {}, std::move(name)};
    e.value = value;
    push(std::move(e));
}

namespace {
void note(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}
} // namespace

// Changes no state itself: it queues releases, which land behind the downs already waiting and
// take effect in the input step. The names are gathered first because every push appends to
// queue_, which must not grow while it is being walked.
void Input::releaseAll() {
    // Everything that is held now or will be once the queue is applied: the queue may still hold the
    // down of a finger or key that this release must undo.
    std::vector<int64_t> fingers;
    std::vector<std::string> keys;
    for (const Finger& f : fingers_)
        if (!f.fromMouse && !ended(f.touch)) fingers.push_back(f.source);
    for (const auto& [name, state] : keys_)
        if (state.held) keys.push_back(name);
    for (const Raw& e : queue_) {
        // A queued down counts even if its up is queued too; the extra cancel then finds no live
        // finger and does nothing.
        if (e.kind == Raw::TouchDown && std::find(fingers.begin(), fingers.end(), e.id) == fingers.end())
            fingers.push_back(e.id);
        if (e.kind == Raw::KeyDown) note(keys, e.key);
    }
    for (int64_t f : fingers) pushTouchCancel(f);
    for (std::string& k : keys) pushKey(std::move(k), false);
    releasePad();
    // One event covers all three buttons and the mouse's touch, so it is pushed without checking
    // whether any is held.
    push({Raw::MouseCancel, 0, {}, {}});
}

void Input::releasePad() {
    // As releaseAll: a button or an axis move still queued is undone too.
    std::vector<std::string> buttons, axes;
    for (const auto& [name, state] : padButtons_)
        if (state.held) buttons.push_back(name);
    // An axis already at 0 needs no event, unless a queued move is about to change it, which the
    // loop below catches.
    for (const auto& [name, value] : padAxes_)
        if (value != 0.0f) axes.push_back(name);
    for (const Raw& e : queue_) {
        if (e.kind == Raw::PadDown) note(buttons, e.key);
        if (e.kind == Raw::PadAxis) note(axes, e.key);
    }
    for (std::string& b : buttons) pushPadButton(std::move(b), false);
    for (std::string& a : axes) pushPadAxis(std::move(a), 0.0f);
}

void Input::cancelTouches() {
    // Only what is down now: a finger whose down is still queued went down after the screen was
    // taken, and belongs to whatever took it.
    bool mouse = false;
    // Pushing from inside this loop is fine: it grows queue_, while fingers_ changes only in the
    // input step.
    for (const Finger& f : fingers_) {
        if (ended(f.touch)) continue;
        if (f.fromMouse)
            mouse = true;
        else
            pushTouchCancel(f.source);
    }
    // Sent once after the loop, as it releases every held mouse button as well as the touch.
    if (mouse) push({Raw::MouseCancel, 0, {}, {}});
}

// ---------------------------------------------------------------- the input step

Input::Channel Input::channelOf(const Raw& e) {
    // Down and up of one name get equal channels, so holding one back holds back the other. The
    // leading number keeps a key and a pad button both called "a" apart.
    switch (e.kind) {
    case Raw::TouchDown:
    case Raw::TouchMove:
    case Raw::TouchUp:
    case Raw::TouchCancel:
        return {0, e.id, {}};
    case Raw::KeyDown:
    case Raw::KeyUp:
        return {2, 0, e.key};
    case Raw::PadDown:
    case Raw::PadUp:
        return {3, 0, e.key};
    case Raw::PadAxis:
        return {4, 0, e.key};
    default:
        return {1, 0, {}}; // every mouse event shares one channel: a move must not overtake a down
    }
}

Input::Finger* Input::findFinger(int64_t source, bool fromMouse) {
    // The source is ignored for the mouse, which has at most one finger in the list.
    for (Finger& f : fingers_)
        if (f.fromMouse == fromMouse && (fromMouse || f.source == source)) return &f;
    return nullptr;
}

bool Input::realTouchDown() const {
    for (const Finger& f : fingers_)
        if (!f.fromMouse && !ended(f.touch)) return true;
    return false;
}

// Counts fingers that ended in this frame as well, so an id isn't reused while its last phase
// still shows. With 0 and 2 taken the answer is 1.
int Input::lowestFreeFingerId() const {
    for (int id = 0;; ++id) {
        bool used = false;
        for (const Finger& f : fingers_) used = used || f.touch.fingerId == id;
        if (!used) return id;
    }
}

// Runs once per input step: retires ended fingers, clears last frame's transitions, applies what
// the queue allows, then rebuilds the public touch list. Clearing has to come before applying,
// because the transition flags are what make applyOne hold an event back.
void Input::apply() {
    // Fingers that ended in the previous frame leave now, freeing their ids.
    std::erase_if(fingers_, [](const Finger& f) { return ended(f.touch); });
    for (Finger& f : fingers_) {
        // Taken before any event is applied, so the delta covers all of this frame's moves
        // together.
        f.previous = f.touch.position;
        f.beganNow = false;
        f.touch.phase = TouchPhase::Stationary; // until an event or the position says otherwise
    }
    for (auto& [name, state] : keys_) state.down = state.up = false;
    for (auto& [name, state] : padButtons_) state.down = state.up = false;
    for (Held& b : mouse_) b.down = b.up = false;

    // The swap leaves queue_ empty to collect the events that must wait, while the loop walks the
    // other buffer undisturbed.
    applying_.swap(queue_);       // both keep their buffers from frame to frame
    std::vector<Channel> waiting; // channels with an event held back: the rest of them waits too
    for (Raw& e : applying_) {
        Channel channel = channelOf(e);
        bool blocked = std::find(waiting.begin(), waiting.end(), channel) != waiting.end();
        // With "a" down, up, down in the queue, the first frame applies the down and holds the up,
        // which blocks the second down. The next frame applies the up and holds the down, and the
        // third applies the down.
        if (!blocked && applyOne(e)) continue;
        if (!blocked) waiting.push_back(std::move(channel));
        queue_.push_back(std::move(e)); // ahead of anything pushed after this step
    }
    applying_.clear();

    // Rebuilt in each step, so references and pointers got from touch() or findTouch() must not be
    // kept past it.
    touches_.clear();
    for (Finger& f : fingers_) {
        Touch& t = f.touch;
        // A move that arrives in the same frame as the down changes the position but shows neither
        // as Moved nor as a delta.
        if (f.beganNow) {
            t.phase = TouchPhase::Began;
            t.deltaPosition = {};
        } else {
            t.deltaPosition = t.position - f.previous;
            // Compares only where the frame started and finished: a finger that moves away and
            // back reads as Stationary. An ended or canceled finger keeps its phase but still gets
            // its delta.
            if (!ended(t)) t.phase = t.position == f.previous ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        touches_.push_back(t);
    }
}

// Returns false to have the event offered again in the next step. Each such return must come
// before the event changes any visible state, or its effect would be applied twice.
bool Input::applyOne(const Raw& e) {
    switch (e.kind) {
    case Raw::TouchDown: {
        if (Finger* f = findFinger(e.id, false)) {
            if (ended(f->touch)) return false; // lifted this frame: the new touch begins in the next
            f->touch.position = e.position;    // a repeated down reads as a move
            return true;
        }
        Finger f;
        f.source = e.id;
        f.beganNow = true;
        f.previous = e.position;
        // The finger isn't in the list yet, so its own default id doesn't count as taken.
        f.touch.fingerId = lowestFreeFingerId();
        f.touch.position = e.position;
        fingers_.push_back(f);
        return true;
    }
    case Raw::TouchMove:
        // A move for a finger that is unknown or already ended is consumed without effect, which
        // is how the later moves of a canceled touch vanish.
        if (Finger* f = findFinger(e.id, false); f && !ended(f->touch)) f->touch.position = e.position;
        return true;
    case Raw::TouchUp:
    case Raw::TouchCancel: {
        Finger* f = findFinger(e.id, false);
        if (!f || ended(f->touch)) return true;
        if (f->beganNow) return false; // Began must show for a whole frame first
        // A cancel carries no position, so the touch stays at its last known place.
        if (e.kind == Raw::TouchUp) f->touch.position = e.position;
        f->touch.phase = e.kind == Raw::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
        return true;
    }
    case Raw::MouseDown: {
        Held& b = mouse_[e.id];
        // The button was released in this frame, so the new press waits; otherwise down and up
        // would both be set.
        if (b.up) return false;
        mousePosition_ = e.position;
        // A repeated down moves the pointer but gives no second press.
        if (b.held) return true;
        b.held = b.down = true;
        // The button counts as pressed either way; only the touch depends on these tests. The last
        // one keeps to the single mouse finger that findFinger relies on.
        if (e.id == 0 && !realTouchDown() && !findFinger(0, true)) {
            Finger f;
            f.fromMouse = true;
            f.beganNow = true;
            f.previous = e.position;
            f.touch.fingerId = lowestFreeFingerId();
            f.touch.position = e.position;
            fingers_.push_back(f);
        }
        return true;
    }
    case Raw::MouseUp: {
        Held& b = mouse_[e.id];
        // Also protects the mouse's touch: it begins together with the button's down flag, so this
        // wait lets Began show for a frame before Ended.
        if (b.down) return false;
        mousePosition_ = e.position;
        if (!b.held) return true;
        b.held = false;
        b.up = true;
        // Only the left button ends the touch. There may be none, if a real touch was down when
        // the button was pressed.
        if (Finger* f = e.id == 0 ? findFinger(0, true) : nullptr) {
            f->touch.position = e.position;
            f->touch.phase = TouchPhase::Ended;
        }
        return true;
    }
    case Raw::MouseMove:
        mousePosition_ = e.position;
        // Without a mouse touch this is hovering, and only the pointer moves.
        if (Finger* f = findFinger(0, true); f && !ended(f->touch)) f->touch.position = e.position;
        return true;
    case Raw::MouseCancel: {
        // All buttons are checked before any is changed: one fresh press delays the whole cancel,
        // and then they are released together.
        for (const Held& b : mouse_)
            if (b.down) return false;
        for (Held& b : mouse_)
            if (b.held) {
                b.held = false;
                b.up = true;
            }
        // Canceled rather than Ended, so listeners can tell it from a real release.
        if (Finger* f = findFinger(0, true); f && !ended(f->touch)) f->touch.phase = TouchPhase::Canceled;
        return true;
    }
    case Raw::KeyDown:
        return press(keys_, e.key);
    case Raw::KeyUp:
        return release(keys_, e.key);
    case Raw::PadDown:
        return press(padButtons_, e.key);
    case Raw::PadUp:
        return release(padButtons_, e.key);
    case Raw::PadAxis:
        // Axes have no transitions to protect, so nothing waits: pushes of 0.2 and then 0.7 before
        // one step leave 0.7.
        padAxes_[e.key] = e.value;
        return true;
    }
    return true;
}

bool Input::press(HeldMap& map, const std::string& name) {
    // Creates the entry on the first press. A new one has no flags set, so it goes straight on to
    // being held.
    Held& k = map[name];
    if (k.up) return false;
    if (k.held) return true; // auto-repeat
    k.held = k.down = true;
    return true;
}

bool Input::release(HeldMap& map, const std::string& name) {
    auto it = map.find(name);
    // A name that was never pressed has nothing to release, and no entry is made for it.
    if (it == map.end()) return true;
    Held& k = it->second;
    // Pressed in this frame: the release waits so that the press is seen as held for a whole
    // frame.
    if (k.down) return false;
    if (!k.held) return true;
    k.held = false;
    k.up = true;
    return true;
}

} // namespace engine
