// kit/hud/TargetPointer.cpp — projecting the target and clamping the marker to the screen's edge.
#include "kit/hud/TargetPointer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/graphics/Camera.hpp"
#include "engine/input/Screen.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"

using engine::Vec2;
using engine::Vec3;

namespace kit {

void TargetPointer::reflect(engine::Reflector<TargetPointer>& r) {
    r.field("target", &TargetPointer::target)
        .field("from", &TargetPointer::from)
        .field("camera", &TargetPointer::camera)
        .field("marker", &TargetPointer::marker)
        .field("arrow", &TargetPointer::arrow)
        .field("distance", &TargetPointer::distance)
        .field("avoid", &TargetPointer::avoid)
        .field("lift", &TargetPointer::lift)
        .field("edgeMargin", &TargetPointer::edgeMargin);
}

std::string TargetPointer::arrowFor(Vec2 d) {
    // Sectors of 45 degrees centred on the eight directions, clockwise from the right (y is down).
    static const char* const glyphs[8] = {"\u2192", "\u2198", "\u2193", "\u2199",
                                          "\u2190", "\u2196", "\u2191", "\u2197"};
    if (d.x == 0 && d.y == 0) return glyphs[2];
    const float turn = std::atan2(d.y, d.x) / (2.0f * 3.14159265f); // -0.5..0.5
    const int sector = static_cast<int>(std::lround(turn * 8.0f));
    return glyphs[(sector % 8 + 8) % 8];
}

bool TargetPointer::behindPanel(Vec2 point) const {
    const engine::Rect layer = engine::RectTransform::rectOf(*marker->object().parent());
    for (const auto& panel : avoid)
        if (panel && panel->object().activeInHierarchy() &&
            engine::RectTransform::rectOf(panel->object()).contains(point + layer.position()))
            return true;
    return false;
}

Vec2 TargetPointer::clearOfPanels(Vec2 place, Vec2 area) const {
    const engine::Rect layer = engine::RectTransform::rectOf(*marker->object().parent());
    const Vec2 half = marker->size * 0.5f;
    const bool sideEdge = std::fabs(place.x - area.x * 0.5f) / std::max(area.x, 1.0f) >=
                          std::fabs(place.y - area.y * 0.5f) / std::max(area.y, 1.0f);
    for (const auto& panel : avoid) {
        if (!panel || !panel->object().activeInHierarchy()) continue;
        engine::Rect r = engine::RectTransform::rectOf(panel->object());
        r.x -= layer.x;
        r.y -= layer.y;
        const bool overlaps = place.x + half.x > r.x && place.x - half.x < r.x + r.width &&
                              place.y + half.y > r.y && place.y - half.y < r.y + r.height;
        if (!overlaps) continue;
        if (sideEdge)
            place.y = r.y + r.height + half.y; // a panel at the top of that edge: below it
        else if (r.x + r.width * 0.5f > area.x * 0.5f)
            place.x = r.x - half.x; // a panel on the right half: to its left
        else
            place.x = r.x + r.width + half.x;
    }
    return place;
}

void TargetPointer::show(bool shown) {
    if (marker && marker->object().activeSelf() != shown) marker->object().setActive(shown);
}

void TargetPointer::onDisabled() {
    show(false);
}

void TargetPointer::onLateUpdate() {
    engine::Camera* cam = camera.get();
    engine::Object* t = target.get();
    engine::Object* f = from.get();
    if (!cam || !cam->isLive() || !t || !f || !t->activeInHierarchy() || !f->activeInHierarchy()) {
        onScreen_ = false;
        show(false);
        return;
    }
    const Vec3 at = t->transform().position();
    Vec3 flat = at - f->transform().position();
    flat.y = 0;
    distance->setText(std::to_string(static_cast<long>(std::lround(flat.length()))) + " m");

    const engine::Rect area = engine::RectTransform::rectOf(*marker->object().parent());
    const float aspect = float(engine::Screen::width()) / float(engine::Screen::height());
    const Vec3 view = cam->viewMatrix().transformPoint(at + Vec3{0, lift, 0});
    const Vec3 ndc = cam->projectionMatrix(aspect).transformPoint(view);
    // As the scenario's on-screen check and drawing judge it: in front, and inside the clip volume.
    onScreen_ = view.z > 0 && std::fabs(ndc.x) <= 1 && std::fabs(ndc.y) <= 1 && std::fabs(ndc.z) <= 1;

    Vec2 place{(ndc.x + 1) * 0.5f * area.width, (1 - ndc.y) * 0.5f * area.height};
    if (onScreen_ && !behindPanel(place)) {
        marker->pivot = {0.5f, 1.0f}; // standing over the target, its arrow's tip at the point
        arrow->setText(arrowFor({0, 1}));
    } else {
        // The direction on screen, from the view-space offset scaled as the projection scales it; not
        // divided by depth, so a target behind the camera still points the way to turn towards it.
        const engine::Mat4 projection = cam->projectionMatrix(aspect);
        const float sx = projection.transformPoint({1, 0, 1}).x;
        const float sy = projection.transformPoint({0, 1, 1}).y;
        Vec2 d{view.x * sx, -view.y * sy};
        if (d.x == 0 && d.y == 0) d = {0, 1};
        const float halfW = std::max(area.width * 0.5f - edgeMargin, 1.0f);
        const float halfH = std::max(area.height * 0.5f - edgeMargin, 1.0f);
        const float scale = 1.0f / std::max({std::fabs(d.x) / halfW, std::fabs(d.y) / halfH, 1e-6f});
        place = clearOfPanels({area.width * 0.5f + d.x * scale, area.height * 0.5f + d.y * scale},
                              {area.width, area.height});
        marker->pivot = {0.5f, 0.5f};
        arrow->setText(arrowFor(d));
    }
    marker->position = place;
    show(true);
}

} // namespace kit
