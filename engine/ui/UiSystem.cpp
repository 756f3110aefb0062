// engine/ui/UiSystem.cpp — live lists, the canvas walk, hit tests, press dispatch and the draw list.
#include "engine/ui/UiSystem.hpp"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Screen.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"

namespace engine {

namespace {
// Turns one world's live canvases, graphics and buttons into answers: what takes a touch, which
// button is clicked, what is drawn. Hit tests and drawing share one walk, collect(), which
// flattens the shown canvases into elements in draw order; hit tests read them backwards, so the
// topmost wins. Touches arrive through dispatch(), which Input::applied runs, and captures_
// remembers per finger who took the Began. Overlays stay outside the walk, asked before its
// elements and drawn after them. The registry below pairs each world with its system from
// constructor to destructor.
std::vector<std::pair<const World*, UiSystem*>>& registry() {
    static std::vector<std::pair<const World*, UiSystem*>> systems;
    return systems;
}

// A root canvas's rectangle: the window's safe area in reference pixels (as RectTransform lays out).
Rect referenceScreen() {
    Vec2 at = Screen::safeOrigin(), size = Screen::safeSize();
    return {at.x, at.y, size.x, size.y};
}
} // namespace

UiSystem::UiSystem(World& world, Input& input) : world_(&world), input_(&input) {
    assert(!of(world) && "UiSystem: this world already has a UiSystem; keep one per world");
    registry().emplace_back(&world, this);
    // Components that went live before this system existed: a one-time search.
    for (Canvas* c : world.findAll<Canvas>()) add(*c);
    for (Graphic* g : world.findAll<Graphic>()) add(*g);
    for (Button* b : world.findAll<Button>()) add(*b);
    applied_ = input.applied().subscribe([this] { dispatch(); });
}

UiSystem::~UiSystem() {
    // The subscribed callback holds `this`, so it has to go while the Input still exists.
    input_->applied().unsubscribe(applied_);
    for (Canvas* c : canvases_) c->registration_ = {};
    for (Graphic* g : graphics_) g->registration_ = {};
    for (Button* b : buttons_) {
        b->registration_ = {};
        // Only dispatch() clears this flag, and it will not run again for these buttons.
        b->held_ = false;
    }
    std::erase_if(registry(), [this](const auto& entry) { return entry.second == this; });
}

UiSystem* UiSystem::of(const World& world) {
    for (auto& [w, ui] : registry())
        if (w == &world) return ui;
    return nullptr;
}

UiSystem* UiSystem::current() {
    World* w = World::current();
    return w ? of(*w) : nullptr;
}

// ---------------------------------------------------------------- live lists

template <class T>
void UiSystem::enlist(std::vector<T*>& list, T& item) {
    // A component already listed is left alone, so the constructor's search and a component's own
    // add() cannot enter it twice.
    if (item.registration_.system) return;
    item.registration_ = {this, static_cast<int>(list.size())};
    list.push_back(&item);
}

template <class T>
void UiSystem::delist(std::vector<T*>& list, T& item) {
    // Covers a component that was never listed, was already removed, or belongs to another system;
    // its index would mean nothing in this list.
    if (item.registration_.system != this) return;
    auto i = static_cast<size_t>(item.registration_.index);
    // The last item fills the gap, so order is not kept: removing A from [A, B, C] moves C to slot
    // 0 and leaves [C, B].
    T* last = list.back();
    list[i] = last;
    last->registration_.index = static_cast<int>(i);
    list.pop_back();
    // Has to come after the index update above: when the item is itself the last one, that update
    // writes to its own registration.
    item.registration_ = {};
}

void UiSystem::add(Canvas& c) {
    enlist(canvases_, c);
}
void UiSystem::remove(Canvas& c) {
    delist(canvases_, c);
}
void UiSystem::add(Graphic& g) {
    enlist(graphics_, g);
}
void UiSystem::remove(Graphic& g) {
    delist(graphics_, g);
}
void UiSystem::add(Button& b) {
    enlist(buttons_, b);
}
void UiSystem::remove(Button& b) {
    delist(buttons_, b);
}

// ---------------------------------------------------------------- the walk

void UiSystem::collect(std::vector<Element>& out) const {
    // Cleared before the early return, so a reused vector never keeps elements of an earlier walk.
    out.clear();
    if (canvases_.empty()) return;
    std::vector<Canvas*> roots;
    for (Canvas* c : canvases_)
        if (c->isRoot()) roots.push_back(c);
    // The live list is reshuffled by removals, so canvases of equal sortOrder need order() to keep
    // a stable place.
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->order() < b->order();
    });
    for (Canvas* c : roots) collectObject(c->object(), referenceScreen(), &c->object(), true, out);
}

// Depth first, with an object's own elements before its children's, so children draw over their
// parent and are hit before it. `rootCanvas` is true only for the object the walk starts at, which
// keeps the screen rectangle it was given instead of laying itself out.
void UiSystem::collectObject(Object& o, const Rect& parent, const Object* canvasObject, bool rootCanvas,
                             std::vector<Element>& out) const {
    if (!o.activeInHierarchy()) return;
    Rect rect = parent;
    for (auto& c : o.components()) {
        // This loop finishes before anything is emitted, so the rectangle does not depend on
        // component order, and a nested canvas that is not live hides its object with the whole
        // subtree.
        if (auto* nested = dynamic_cast<Canvas*>(c.get()); nested && !rootCanvas && !nested->isLive()) return;
        if (auto* rt = dynamic_cast<RectTransform*>(c.get()); rt && !rootCanvas) rect = rt->layout(parent);
    }
    for (auto& c : o.components()) {
        Component* comp = c.get();
        // Drops only this component; its siblings and the object's children are still walked.
        if (!comp->isLive()) continue;
        if (auto* g = dynamic_cast<Graphic*>(comp))
            out.push_back({comp, g, nullptr, canvasObject, rect});
        else if (auto* b = dynamic_cast<Button*>(comp))
            out.push_back({comp, nullptr, b, canvasObject, rect});
    }
    // The root's canvasObject is passed on even below a nested canvas, so a press can bubble past
    // the nested one.
    for (auto& child : o.children()) collectObject(*child, rect, canvasObject, false, out);
}

// ---------------------------------------------------------------- hit tests

namespace {
// `r` grown about its centre to at least `size` on each axis.
Rect grownTo(Rect r, Vec2 size) {
    // A width of 30 at x = 100 with a minimum of 50 becomes x = 90, width 50: the centre stays at
    // 115.
    if (r.width < size.x) {
        r.x -= (size.x - r.width) * 0.5f;
        r.width = size.x;
    }
    if (r.height < size.y) {
        r.y -= (size.y - r.height) * 0.5f;
        r.height = size.y;
    }
    return r;
}
} // namespace

const UiSystem::OverlayEntry* UiSystem::overlayAt(Vec2 p) const {
    // The list ascends, so going backwards asks the highest order first and, among equals, the one
    // added last. The pointer returned holds only until overlays_ changes.
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
        if (it->overlay.hitTest && it->overlay.hitTest(p)) return &*it;
    return nullptr;
}

UiHit UiSystem::hitAmong(const std::vector<Element>& elements, Vec2 p) const {
    UiHit hit;
    if (const OverlayEntry* o = overlayAt(p)) {
        hit.kind = UiHit::Kind::Overlay;
        hit.overlay = o->id;
        hit.overlayName = o->overlay.name;
        return hit;
    }
    // A point in a button's grown margin (see setMinimumTouchSize) but not on the button is a near
    // miss: it goes to that button unless something below that takes touches turns out to be a
    // button drawn right there, which the finger is visibly on.
    const Element* nearMiss = nullptr;
    auto buttonHit = [](const Element& e, Button* b) {
        UiHit h;
        h.kind = UiHit::Kind::Button;
        h.element = e.component;
        h.button = b;
        return h;
    };
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const Element& e = *it;
        // A button takes touches even when it is not pressable, so it still blocks what lies
        // beneath it.
        bool takes = e.button || (e.graphic && e.graphic->takesTouches());
        if (!takes) continue;
        if (!e.rect.contains(p)) {
            // The walk runs from the top down, so the first near miss is the topmost and later
            // ones do not replace it.
            if (e.button && !nearMiss && grownTo(e.rect, minTouch_).contains(p)) nearMiss = &e;
            continue;
        }
        // Provisional: stands only if the search up the parents finds no live button and there is
        // no near miss.
        hit.element = e.component;
        hit.kind = UiHit::Kind::Image;
        // The touch goes to the nearest live button from the hit object up to its canvas, as a
        // button's icon or label passes its touches to the button.
        for (const Object* o = &e.component->object(); o; o = o->parent()) {
            for (Button* b : o->getComponents<Button>())
                if (b->isLive()) return buttonHit(e, b);
            // Tested after the object's buttons, so a button on the canvas object itself still
            // counts, but none above it.
            if (o == e.canvasObject) break;
        }
        // An image without a button, such as a panel behind the near-missed button, does not claim
        // the touch. An image drawn above that button does, because it is reached before nearMiss
        // is set.
        return nearMiss ? buttonHit(*nearMiss, nearMiss->button) : hit;
    }
    return nearMiss ? buttonHit(*nearMiss, nearMiss->button) : hit;
}

UiHit UiSystem::topmostAt(Vec2 p) const {
    std::vector<Element> elements;
    // With an overlay at the point the elements would go unread, so the walk is skipped.
    if (!overlayAt(p)) collect(elements);
    return hitAmong(elements, p);
}

std::vector<Button*> UiSystem::buttons() const {
    std::vector<Element> elements;
    collect(elements);
    std::vector<Button*> out;
    for (const Element& e : elements)
        if (e.button) out.push_back(e.button);
    return out;
}

Rect UiSystem::rectOf(const Object& object) const {
    return RectTransform::rectOf(object);
}
Rect UiSystem::touchRectOf(const Object& object) const {
    return grownTo(RectTransform::rectOf(object), minTouch_);
}
Vec2 UiSystem::center(const RectTransform& rect) const {
    return rect.screenRect().center();
}
Vec2 UiSystem::center(const Object& object) const {
    return rectOf(object).center();
}
bool UiSystem::isPressable(const Button& button) const {
    return button.isPressable();
}

// ---------------------------------------------------------------- overlays

int UiSystem::addOverlay(UiOverlay overlay) {
    assert(overlay.hitTest &&
           "UiSystem::addOverlay: an overlay needs a hitTest (return false to take no touch)");
    // Ids start at 1 because 0 in a Capture means no overlay, and they are not reused, so a
    // capture left by a removed overlay cannot reach a newer one.
    int id = ++nextOverlay_;
    OverlayEntry entry{id, std::move(overlay)};
    // upper_bound lands after equal orders: with 0, 10, 10 present, a new 10 goes last and a new 5
    // goes between 0 and the first 10.
    auto at = std::upper_bound(overlays_.begin(), overlays_.end(), entry.overlay.order,
                               [](int order, const OverlayEntry& e) { return order < e.overlay.order; });
    overlays_.insert(at, std::move(entry));
    return id;
}

void UiSystem::removeOverlay(int id) {
    std::erase_if(overlays_, [id](const OverlayEntry& e) { return e.id == id; });
}

void UiSystem::sendToOverlay(int id, const Touch& touch) {
    for (const OverlayEntry& e : overlays_)
        if (e.id == id) {
            if (!e.overlay.touch) return;
            auto callback = e.overlay.touch; // it may add or remove overlays
            callback(touch);
            // The loop must not go on after the callback, which may have changed the vector it
            // iterates.
            return;
        }
}

// ---------------------------------------------------------------- presses

void UiSystem::dispatch() {
    const std::vector<Touch>& touches = input_->touches();
    // Leftover captures or held buttons still need a pass without touches, to be dropped and lose
    // their pressed state.
    if (touches.empty() && captures_.empty() && held_.empty()) return; // the usual frame: nothing to do

    std::vector<Element>& elements = scratch_;
    bool stale = true; // a press or an overlay may change the UI: walk again before the next hit test
    auto hitAt = [&](Vec2 p) {
        if (stale) {
            collect(elements);
            stale = false;
        }
        return hitAmong(elements, p);
    };
    auto findCapture = [&](int fingerId) {
        return std::find_if(captures_.begin(), captures_.end(),
                            [fingerId](const Capture& c) { return c.fingerId == fingerId; });
    };

    for (const Touch& t : touches) {
        auto cap = findCapture(t.fingerId);
        if (t.phase == TouchPhase::Began) {
            if (cap != captures_.end()) captures_.erase(cap); // a finger we never saw end
            Capture c;
            c.fingerId = t.fingerId;
            UiHit hit = hitAt(t.position);
            if (hit.kind == UiHit::Kind::Overlay)
                c.overlay = hit.overlay;
            else if (hit.button && hit.button->isPressable())
                c.button = hit.button;
            // Stored even when nothing reacts, so a finger that began on empty space or a disabled
            // button cannot click a button it slides onto.
            captures_.push_back(c);
            if (c.overlay) {
                sendToOverlay(c.overlay, t);
                stale = true;
            }
            continue;
        }
        if (cap == captures_.end()) continue; // began before this system existed
        // Copied because the erase below invalidates `cap`, and the overlay callback or click runs
        // after it.
        Capture c = *cap;
        bool over = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        if (over) captures_.erase(cap);
        if (c.overlay) {
            sendToOverlay(c.overlay, t);
            stale = true;
            continue;
        }
        if (t.phase != TouchPhase::Ended) continue;
        Button* b = c.button.get();
        // The button may have been destroyed, disabled or covered since Began, so all is checked
        // again; the hit test comes last because it may need a walk.
        if (!b || !b->isPressable() || hitAt(t.position).button != b) continue;
        b->held_ = false;
        // The handler may destroy the button, so `b` is not used after this call.
        b->onClick.invoke();
        stale = true;
    }
    // Captures of fingers that are gone without an end we saw (the Input was cleared) are dropped.
    std::erase_if(captures_, [&](const Capture& c) { return !input_->findTouch(c.fingerId); });

    // The pressed tint: a button is held while a touch it took is down over it.
    for (auto& ref : held_)
        if (Button* b = ref.get()) b->held_ = false;
    // Rebuilt on every pass: sliding off the button releases the tint, and sliding back on
    // restores it while the finger stays down.
    held_.clear();
    for (const Capture& c : captures_) {
        Button* b = c.button.get();
        const Touch* t = input_->findTouch(c.fingerId);
        if (!b || !t || !b->isPressable() || hitAt(t->position).button != b) continue;
        b->held_ = true;
        held_.emplace_back(b);
    }
}

// ---------------------------------------------------------------- drawing

void UiSystem::buildDrawList(std::vector<UiDrawItem>& out) {
    out.clear();
    // A new stamp outdates every earlier tint without visiting the graphics: one tinted at stamp 7
    // whose button is gone by 8 draws in its plain color.
    ++drawStamp_;
    for (Button* b : buttons_)
        if (Graphic* g = b->graphic()) {
            g->tint_ = b->currentTint();
            g->tintStamp_ = drawStamp_;
        }
    // Shared with dispatch(), which marks its elements stale after each callback and so walks
    // again if a handler built a draw list.
    std::vector<Element>& elements = scratch_;
    collect(elements);
    for (const Element& e : elements) {
        if (!e.graphic) continue;
        Graphic* g = e.graphic;
        UiDrawItem item;
        item.rect = e.rect;
        item.color = g->tintStamp_ == drawStamp_ ? g->color * g->tint_ : g->color;
        item.source = g;
        if (auto* image = dynamic_cast<Image*>(g)) {
            item.kind = UiDrawItem::Kind::Image;
            item.sprite = image->sprite.name;
            item.fillAmount = std::clamp(image->fillAmount, 0.0f, 1.0f);
            item.fillMethod = image->fillMethod;
            item.fillOrigin = image->fillOrigin;
            item.fillClockwise = image->fillClockwise;
            item.cornerRadius = image->cornerRadius;
            item.preserveAspect = image->preserveAspect;
            item.material = image->material.name;
        } else if (auto* label = dynamic_cast<TextLabel*>(g)) {
            item.kind = UiDrawItem::Kind::Text;
            item.text = label->text();
            item.fontSize = label->fontSize;
            item.alignment = label->alignment;
            item.bold = label->bold;
            item.wrap = label->wrap;
        } else {
            continue; // a graphic kind this list does not know how to describe
        }
        out.push_back(std::move(item));
    }
    // Indexed, with the callback copied, because a draw may add or remove overlays, which would
    // invalidate iterators and could destroy the function while it runs.
    for (size_t i = 0; i < overlays_.size(); ++i)
        if (overlays_[i].overlay.draw) {
            auto draw = overlays_[i].overlay.draw;
            draw(out);
        }
}

} // namespace engine
