// engine/ui/UiSystem.hpp — the UI of one world: live canvases, layout, hit tests, presses, the draw list.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/ui/Rect.hpp"
#include "engine/ui/UiDrawItem.hpp"
#include "engine/ui/UiHit.hpp"
#include "engine/ui/UiOverlay.hpp"

namespace engine {

class Button;
class Canvas;
class Graphic;
class Input;
class Object;
class RectTransform;
class World;

// One per world, like Input, and owned by the same runner; it must be destroyed before its Input and
// its world. Components find it with UiSystem::of(world()) (or current(): the UI of the world whose
// frame runs).
//
// Cost: canvases, graphics and buttons put themselves in (and take themselves out of) the live lists
// here as they become live and stop being live, so nothing searches the scene. A frame with no touch
// down costs nothing; hit tests (touch transitions, scenario queries) and the draw list walk only the
// active subtrees of the live root canvases, which is the work of drawing them anyway. Nothing is
// cached between calls: a rectangle moved or an object re-parented since the last call is seen.
//
// Presses are dispatched in the input step, right after Input applied this frame's events (it
// raises Input::applied). For each touch: at Began, the topmost touch-taking element at its point
// decides where it goes (an overlay, a live button, an image that just blocks, or nothing); at Ended,
// a button that took the Began gets onClick run when it is pressable and is again the button the
// touch goes to at the end point. A touch that begins on one button and ends on another presses
// neither; a canceled touch presses nothing.
class UiSystem {
public:
    UiSystem(World& world, Input& input);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* of(const World& world);
    static UiSystem* current();

    // --- queries for game code and the scenario runner (reference pixels)
    // Every live button under a shown canvas, in draw order (bottom first).
    std::vector<Button*> buttons() const;
    Rect rectOf(const Object& object) const;
    Vec2 center(const RectTransform& rect) const;
    Vec2 center(const Object& object) const;
    // What takes a touch at the point: the topmost overlay that wants it, else the topmost live image
    // with raycastTarget or live button of the shown canvases (text labels never). A hit on an image
    // whose object or an ancestor (up to the canvas) has a live button resolves to that button.
    // A button takes touches in its rectangle grown about its centre to minimumTouchSize when it draws
    // smaller (as phones let a control's touch target exceed what it draws).
    UiHit topmostAt(Vec2 reference) const;
    // At least this size (reference pixels) where buttons take touches; zero (the default): as drawn.
    void setMinimumTouchSize(Vec2 size) { minTouch_ = size; }
    Vec2 minimumTouchSize() const { return minTouch_; }
    // Where a button on `object` takes touches: its rectangle, grown to the minimum touch size.
    Rect touchRectOf(const Object& object) const;
    bool isPressable(const Button& button) const;

    // Clears `out` and fills it in draw order: canvases, then overlays. Applies the button tints.
    void buildDrawList(std::vector<UiDrawItem>& out);

    // Returns an id for removeOverlay. An overlay added or removed mid-touch is safe: a touch it had
    // taken simply ends there.
    int addOverlay(UiOverlay overlay);
    void removeOverlay(int id);

    // --- the live lists (unordered)
    const std::vector<Canvas*>& liveCanvases() const { return canvases_; }
    const std::vector<Graphic*>& liveGraphics() const { return graphics_; }
    const std::vector<Button*>& liveButtons() const { return buttons_; }
    // Called by the components as they become live and stop being live.
    void add(Canvas& canvas);
    void remove(Canvas& canvas);
    void add(Graphic& graphic);
    void remove(Graphic& graphic);
    void add(Button& button);
    void remove(Button& button);

private:
    // One live graphic or button of a shown canvas, with its laid-out rectangle.
    struct Element {
        Component* component = nullptr;
        Graphic* graphic = nullptr;
        Button* button = nullptr;
        const Object* canvasObject = nullptr; // its root canvas's object: presses bubble up to it
        Rect rect;
    };
    struct OverlayEntry {
        int id = 0;
        UiOverlay overlay;
    };
    // A touch taken at its Began: by a button (pressable then), by an overlay, or by nothing that
    // reacts (an image, a non-pressable button, empty space): then both are empty.
    struct Capture {
        int fingerId = 0;
        Ref<Button> button;
        int overlay = 0;
    };

    void collect(std::vector<Element>& out) const;
    void collectObject(Object& object, const Rect& parent, const Object* canvasObject, bool rootCanvas,
                       std::vector<Element>& out) const;
    UiHit hitAmong(const std::vector<Element>& elements, Vec2 point) const;
    const OverlayEntry* overlayAt(Vec2 point) const;
    void sendToOverlay(int id, const Touch& touch);
    void dispatch();
    template <class T>
    void enlist(std::vector<T*>& list, T& item);
    template <class T>
    void delist(std::vector<T*>& list, T& item);

    World* world_;
    Input* input_;
    Event<>::Token applied_ = 0;
    std::vector<Canvas*> canvases_;
    std::vector<Graphic*> graphics_;
    std::vector<Button*> buttons_;
    std::vector<OverlayEntry> overlays_; // ascending order, ties in the order added
    std::vector<Capture> captures_;
    std::vector<Ref<Button>> held_;
    std::vector<Element> scratch_; // reused by dispatch
    uint64_t drawStamp_ = 0;
    int nextOverlay_ = 0;
    Vec2 minTouch_;
};

} // namespace engine
