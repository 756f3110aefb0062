// engine/ui/RectTransform.cpp — anchored layout.
#include "engine/ui/RectTransform.hpp"

#include <vector>

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/input/Screen.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {

void RectTransform::reflect(Reflector<RectTransform>& r) {
    r.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("position", &RectTransform::position)
        .field("size", &RectTransform::size);
}

namespace {
// One axis: returns {min edge, extent}.
std::pair<float, float> layoutAxis(float parentMin, float parentSize, float anchorMin, float anchorMax,
                                   float pivot, float position, float size) {
    float lo = parentMin + anchorMin * parentSize;
    float span = (anchorMax - anchorMin) * parentSize;
    float extent = span + size;
    float pivotAt = lo + span * pivot + position;
    return {pivotAt - pivot * extent, extent};
}

// A root canvas's rectangle: the window's safe area in reference pixels.
Rect referenceScreen() {
    Vec2 at = Screen::safeOrigin(), size = Screen::safeSize();
    return {at.x, at.y, size.x, size.y};
}
} // namespace

Rect RectTransform::layout(const Rect& parent) const {
    auto [x, w] = layoutAxis(parent.x, parent.width, anchorMin.x, anchorMax.x, pivot.x, position.x, size.x);
    auto [y, h] = layoutAxis(parent.y, parent.height, anchorMin.y, anchorMax.y, pivot.y, position.y, size.y);
    return {x, y, w, h};
}

Rect RectTransform::screenRect() const {
    return rectOf(object());
}

Rect RectTransform::pixelRect() const {
    Rect r = screenRect();
    Vec2 s = Screen::scale();
    return {r.x * s.x, r.y * s.y, r.width * s.x, r.height * s.y};
}

Rect RectTransform::rectOf(const Object& object) {
    // The chain from the object up to the root; layout starts at the topmost canvas (whose rectangle
    // is the screen whatever its RectTransform says) or, with no canvas above, at the root.
    std::vector<const Object*> chain;
    size_t start = 0;
    bool canvasFound = false;
    for (const Object* o = &object; o; o = o->parent()) {
        chain.push_back(o);
        if (o->getComponent<Canvas>()) {
            start = chain.size() - 1;
            canvasFound = true;
        }
    }
    if (!canvasFound) start = chain.size(); // even the root lays itself out in the screen
    Rect rect = referenceScreen();
    for (size_t i = start; i-- > 0;)
        if (const RectTransform* rt = chain[i]->getComponent<RectTransform>()) rect = rt->layout(rect);
    return rect;
}

} // namespace engine
