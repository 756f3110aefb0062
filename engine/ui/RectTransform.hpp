// engine/ui/RectTransform.hpp — a UI object's rectangle, anchored in its parent's rectangle.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/ui/Rect.hpp"

namespace engine {

class Object;
template <class T>
class Reflector;

// All in reference pixels with the origin at the parent rectangle's top-left and y down. Per axis:
// the anchors mark two points of the parent (min = max: a point anchor; min < max: stretched
// between them); the rectangle's size is the anchors' span plus `size` (so `size` is the size for a
// point anchor and the size delta for a stretched one); its pivot sits `position` away from the point
// of the anchor span at the pivot's fraction. So anchors (0,0)-(1,1), size 0 fills the parent, and
// anchors (0.5,0.5), pivot (0.5,0.5), position 0 centres a `size` rectangle.
//
// A root canvas's object always covers the whole reference screen; a UI object with no
// RectTransform fills its parent's rectangle.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100.0f, 100.0f};

    static void reflect(Reflector<RectTransform>& r); // also the write-only "anchor": see UiTypes.cpp

    // Both anchors at one point (the scene data's "anchor" shorthand).
    void setAnchor(Vec2 anchor) { anchorMin = anchorMax = anchor; }

    // This rectangle inside the given parent rectangle.
    Rect layout(const Rect& parent) const;
    // The laid-out rectangle through the parent chain, in reference pixels (window pixels).
    Rect screenRect() const;
    Rect pixelRect() const;

    // The rectangle of any UI object: the whole reference screen for a root canvas (a Canvas with no
    // Canvas above it) and for the space above the topmost canvas, laid out through every
    // RectTransform from there down. O(depth).
    static Rect rectOf(const Object& object);
};

} // namespace engine
