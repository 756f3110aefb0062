// kit/hud/TargetPointer.hpp — a HUD marker that keeps a chased object findable: over it while it is in
// view, at the screen's edge pointing its way while it is not, with the distance to it either way.
#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vec2.hpp"

namespace engine {
class Camera;
class Object;
class RectTransform;
class TextLabel;
template <class T>
class Reflector;
} // namespace engine

namespace kit {

// Placed on any HUD object; `marker` is a UI object anchored at its parent's top-left (its parent spans
// the screen), which this moves. In the late-frame pass, after the camera has followed:
//  - with `camera` not live, or `target` or `from` empty or not active, the marker is hidden;
//  - the target's origin raised by `lift` metres is projected through `camera`. Inside the view and in
//    front of the camera, the marker stands on that point (its pivot moved to its bottom edge), its
//    arrow pointing down at the target;
//  - otherwise (behind the camera included) the marker sits on the screen's edge, `edgeMargin`
//    reference pixels in, on the line from the screen's centre towards the target, its arrow one of
//    eight directions towards it;
//    A marker on the edge that would overlap one of `avoid` (another HUD panel on that edge, such as a
//    minimap) slides along the edge until it clears it: below it on a side edge, beside it towards the
//    centre on the top or bottom edge. A target in view but hidden behind one of them is pointed at
//    from the edge the same way (onScreen() still reads true: it is in the camera's view);
//  - `distance` shows the flat distance from `from` to the target in whole metres ("85 m").
// The arrow is a text glyph, so it needs no rotated drawing.
class TargetPointer : public engine::Component {
public:
    engine::Ref<engine::Object> target;
    engine::Ref<engine::Object> from;
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::RectTransform> marker;
    engine::Ref<engine::TextLabel> arrow;
    engine::Ref<engine::TextLabel> distance;
    engine::List<engine::Ref<engine::RectTransform>> avoid;
    float lift = 3.5f;        // metres above the target's origin
    float edgeMargin = 90.0f; // reference pixels

    static void reflect(engine::Reflector<TargetPointer>& r);

    bool onScreen() const { return onScreen_; } // as of the last late frame
    // The glyph for a screen direction (x right, y down; need not be unit length): one of eight arrows.
    static std::string arrowFor(engine::Vec2 direction);

protected:
    void onLateUpdate() override;
    void onDisabled() override;

private:
    void show(bool shown);
    engine::Vec2 clearOfPanels(engine::Vec2 place, engine::Vec2 area) const;
    bool behindPanel(engine::Vec2 point) const; // a point of the layer covered by one of `avoid`

    bool onScreen_ = false;
};

} // namespace kit
