// engine/input/Input.cpp — the event queue and the per-frame phase rules.
#include "engine/input/Input.hpp"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/core/Fault.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Screen.hpp"

namespace engine {

namespace {
// Few worlds live at once (one in the game, a handful in tests): a flat list is the cheapest lookup.
std::vector<std::pair<const World*, Input*>>& registry() {
    // A function-local static is built on first use, so the list exists whenever the first Input
    // is constructed.
    static std::vector<std::pair<const World*, Input*>> inputs;
    return inputs;
}

Vec2 toReference(Vec2 p, PointerSpace space) {
    // The conversion uses the window size at the time of the push, so a later resize does not
    // shift a position already in the queue.
    return space == PointerSpace::Window ? Screen::toReference(p) : p;
}

bool validButton(int button) {
    // The mouse pushes check this before queueing, which lets applyOne() index mouse_ with the
    // event's id directly.
    return button >= 0 && button < 3;
}

bool ended(const Touch& t) {
    // Such a finger stays in fingers_ for the rest of its frame so that its last phase can be
    // seen; the next apply() removes it.
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}
} // namespace

Input::Input(World& world) : world_(&world) {
    assert(!of(world) && "Input: this world already has an Input; keep one per world");
    registry().emplace_back(&world, this);
    hook_ = world.addHook(FramePhase::Input, [this] {
        // Must come before the event is raised, since listeners read the touches_ that this call
        // rebuilds.
        apply();
        applied_.raise();
    });
}

Input::~Input() {
    // The hook's lambda holds a pointer to this object, so it has to be removed before the object
    // goes.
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

const Touch* Input::findTouch(int fingerId) const {
    // A finger that ended in this frame is still found, with phase Ended or Canceled.
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool Input::key(std::string_view name) const {
    // find() instead of operator[], so asking about a key that was never pressed adds no entry.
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
    // Carries no position: the canceled touch keeps its last one.
    push({Raw::TouchCancel, finger, {}, {}});
}

void Input::pushMouseDown(int button, Vec2 position, PointerSpace space) {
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

void Input::releaseAll() {
    // Everything that is held now or will be once the queue is applied: the queue may still hold the
    // down of a finger or key that this release must undo.
    std::vector<int64_t> fingers;
    std::vector<std::string> keys;
    // The mouse's touch is skipped because the MouseCancel pushed at the end deals with it.
    for (const Finger& f : fingers_)
        if (!f.fromMouse && !ended(f.touch)) fingers.push_back(f.source);
    for (const auto& [name, state] : keys_)
        if (state.held) keys.push_back(name);
    // Only downs are looked for. If the matching up is queued too, the extra release does no harm:
    // applyOne() consumes releases for fingers and keys that are no longer down.
    for (const Raw& e : queue_) {
        if (e.kind == Raw::TouchDown && std::find(fingers.begin(), fingers.end(), e.id) == fingers.end())
            fingers.push_back(e.id);
        if (e.kind == Raw::KeyDown && std::find(keys.begin(), keys.end(), e.key) == keys.end())
            keys.push_back(e.key);
    }
    // Pushing starts only after the scan, because it appends to the queue_ that the loop above
    // walks.
    for (int64_t f : fingers) pushTouchCancel(f);
    for (std::string& k : keys) pushKey(std::move(k), false);
    // One event releases all three buttons and cancels the mouse touch; with nothing held it
    // changes nothing.
    push({Raw::MouseCancel, 0, {}, {}});
}

// ---------------------------------------------------------------- the input step

Input::Channel Input::channelOf(const Raw& e) {
    switch (e.kind) {
    case Raw::TouchDown:
    case Raw::TouchMove:
    case Raw::TouchUp:
    case Raw::TouchCancel:
        return {0, e.id, {}};
    case Raw::KeyDown:
    case Raw::KeyUp:
        return {2, 0, e.key};
    default:
        return {1, 0, {}}; // every mouse event shares one channel: a move must not overtake a down
    }
}

Input::Finger* Input::findFinger(int64_t source, bool fromMouse) {
    // There is at most one mouse touch, so source is not compared for it. The flag must match as
    // well, which keeps a real finger with id 0 apart from the mouse.
    for (Finger& f : fingers_)
        if (f.fromMouse == fromMouse && (fromMouse || f.source == source)) return &f;
    return nullptr;
}

bool Input::realTouchDown() const {
    for (const Finger& f : fingers_)
        if (!f.fromMouse && !ended(f.touch)) return true;
    return false;
}

int Input::lowestFreeFingerId() const {
    // With ids 0 and 2 in use this gives 1. A finger that ended in this frame still occupies its
    // id.
    for (int id = 0;; ++id) {
        bool used = false;
        for (const Finger& f : fingers_) used = used || f.touch.fingerId == id;
        if (!used) return id;
    }
}

// Runs once per input step: drop ended fingers, reset what lasts one frame, apply the queue, then
// rebuild touches_ from fingers_. The reset has to precede the events, or it would wipe the
// transitions they make.
void Input::apply() {
    // Fingers that ended in the previous frame leave now, freeing their ids.
    std::erase_if(fingers_, [](const Finger& f) { return ended(f.touch); });
    for (Finger& f : fingers_) {
        // Saved before any event moves the finger, so the delta covers the whole frame however
        // many moves arrive.
        f.previous = f.touch.position;
        f.beganNow = false;
        f.touch.phase = TouchPhase::Stationary; // until an event or the position says otherwise
    }
    for (auto& [name, state] : keys_) state.down = state.up = false;
    for (Held& b : mouse_) b.down = b.up = false;

    // applying_ was emptied at the end of the last step, so queue_ is empty after the swap and can
    // take held-back events while the loop walks applying_.
    applying_.swap(queue_);       // both keep their buffers from frame to frame
    std::vector<Channel> waiting; // channels with an event held back: the rest of them waits too
    for (Raw& e : applying_) {
        Channel channel = channelOf(e);
        // Once an event is refused, the later ones of its channel are not even tried, which keeps
        // their order. With finger 7 down, finger 7 up and finger 8 down queued, 7 begins, its up
        // waits for the next frame, and 8 still begins now.
        bool blocked = std::find(waiting.begin(), waiting.end(), channel) != waiting.end();
        if (!blocked && applyOne(e)) continue;
        if (!blocked) waiting.push_back(std::move(channel));
        queue_.push_back(std::move(e)); // ahead of anything pushed after this step
    }
    applying_.clear();

    // New fingers are appended and erasing keeps the order, so the touches come out in the order
    // they went down.
    touches_.clear();
    for (Finger& f : fingers_) {
        Touch& t = f.touch;
        if (f.beganNow) {
            t.phase = TouchPhase::Began;
            // A down at x 10 and a move to x 30 in one frame show as Began at 30 with no delta;
            // the next frame measures from 30.
            t.deltaPosition = {};
        } else {
            t.deltaPosition = t.position - f.previous;
            // The phase follows the net change: a finger that moves away and back within one frame
            // is Stationary. An Ended or Canceled phase set by an event is kept.
            if (!ended(t)) t.phase = t.position == f.previous ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        touches_.push_back(t);
    }
}

// A false return must leave the state untouched, because the same event is tried again next frame;
// every refusal therefore comes before the changes. Events with nothing to act on return true, so
// they are used up and do not block their channel.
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
        f.touch.fingerId = lowestFreeFingerId();
        f.touch.position = e.position;
        fingers_.push_back(f);
        return true;
    }
    case Raw::TouchMove:
        // Moves of a finger that is unknown or already ended are dropped.
        if (Finger* f = findFinger(e.id, false); f && !ended(f->touch)) f->touch.position = e.position;
        return true;
    case Raw::TouchUp:
    case Raw::TouchCancel: {
        Finger* f = findFinger(e.id, false);
        if (!f || ended(f->touch)) return true;
        if (f->beganNow) return false; // Began must show for a whole frame first
        if (e.kind == Raw::TouchUp) f->touch.position = e.position;
        f->touch.phase = e.kind == Raw::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
        return true;
    }
    case Raw::MouseDown: {
        Held& b = mouse_[e.id];
        // Released earlier in this frame: pressing now would show the button up and held at once,
        // so the press waits.
        if (b.up) return false;
        mousePosition_ = e.position;
        if (b.held) return true;
        b.held = b.down = true;
        // Other buttons never make a touch, nor does the left one while a real finger is down. A
        // real finger that ended in this frame does not prevent it but still holds its id, so the
        // mouse touch may get 1.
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
        // Pressed in this frame. Waiting also lets the mouse touch show Began for a full frame,
        // since it starts together with the left button's down.
        if (b.down) return false;
        mousePosition_ = e.position;
        if (!b.held) return true;
        b.held = false;
        b.up = true;
        // There may be no mouse touch to end, as when the button went down while a real finger was
        // on the screen.
        if (Finger* f = e.id == 0 ? findFinger(0, true) : nullptr) {
            f->touch.position = e.position;
            f->touch.phase = TouchPhase::Ended;
        }
        return true;
    }
    case Raw::MouseMove:
        mousePosition_ = e.position;
        if (Finger* f = findFinger(0, true); f && !ended(f->touch)) f->touch.position = e.position;
        return true;
    case Raw::MouseCancel: {
        // One button pressed in this frame delays the whole cancel, even for buttons held longer,
        // so the release is not split over two frames.
        for (const Held& b : mouse_)
            if (b.down) return false;
        for (Held& b : mouse_)
            if (b.held) {
                b.held = false;
                b.up = true;
            }
        if (Finger* f = findFinger(0, true); f && !ended(f->touch)) f->touch.phase = TouchPhase::Canceled;
        return true;
    }
    case Raw::KeyDown: {
        Held& k = keys_[e.key];
        // A release in this frame has to be seen first; the new press waits for the next one.
        if (k.up) return false;
        if (k.held) return true; // auto-repeat
        k.held = k.down = true;
        return true;
    }
    case Raw::KeyUp: {
        auto it = keys_.find(e.key);
        if (it == keys_.end()) return true;
        Held& k = it->second;
        if (k.down) return false;
        if (!k.held) return true;
        k.held = false;
        k.up = true;
        return true;
    }
    }
    return true;
}

} // namespace engine
