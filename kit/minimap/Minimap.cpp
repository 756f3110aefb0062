// kit/minimap/Minimap.cpp — the top-down camera, its viewport over the UI rectangle, and the dots.
#include "kit/minimap/Minimap.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/graphics/Camera.hpp"
#include "engine/input/Screen.hpp"
#include "engine/math/Quat.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "kit/hud/TargetPointer.hpp"
#include "kit/minimap/MapFeature.hpp"

using engine::Vec2;
using engine::Vec3;

namespace kit {

namespace {
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;

// The centre of a span of `view` metres kept inside [center - world/2, center + world/2] when the
// world is the larger; centred on the world otherwise.
float clampSpan(float wanted, float center, float world, float view) {
    if (world <= view) return center;
    return std::clamp(wanted, center - (world - view) * 0.5f, center + (world - view) * 0.5f);
}
} // namespace

void Minimap::reflect(engine::Reflector<Minimap>& r) {
    r.field("target", &Minimap::target)
        .field("worldCenter", &Minimap::worldCenter)
        .field("worldSize", &Minimap::worldSize)
        .field("rect", &Minimap::rect)
        .field("followTarget", &Minimap::followTarget)
        .field("viewSize", &Minimap::viewSize)
        .field("height", &Minimap::height)
        .field("targetColor", &Minimap::targetColor)
        .field("markerColor", &Minimap::markerColor)
        .field("markers", &Minimap::markers)
        .field("dotSize", &Minimap::dotSize)
        .field("showWorld", &Minimap::showWorld)
        .field("drawFeatures", &Minimap::drawFeatures)
        .field("clampMarkers", &Minimap::clampMarkers)
        .field("showHeading", &Minimap::showHeading);
}

engine::Camera& Minimap::camera() const {
    return object().requireComponent<engine::Camera>();
}

Vec2 Minimap::mapPoint(Vec3 p) const {
    return {(p.x - viewCenter_.x) / viewExtent_.x + 0.5f, 0.5f - (p.z - viewCenter_.z) / viewExtent_.y};
}

void Minimap::onEnabled() {
    camera().setEnabled(showWorld);
    for (auto& dot : dots_)
        if (engine::Object* d = dot.get()) d->setActive(true);
    place();
}

void Minimap::onDisabled() {
    // At a scene unload the camera and the dots may be gone before us.
    if (auto* cam = object().getComponent<engine::Camera>()) cam->setEnabled(false);
    for (auto& dot : dots_)
        if (engine::Object* d = dot.get()) d->setActive(false);
}

void Minimap::onLateUpdate() {
    place();
}

void Minimap::place() {
    engine::Camera& cam = camera();
    // The map's shape on the real screen: the viewport is a fraction of the window, whose extent in
    // reference pixels depends on the window's aspect (the layout keeps its own).
    float aspect = 1.0f;
    const Vec2 window = engine::Screen::layoutSize();
    if (const engine::RectTransform* r = rect.get()) {
        engine::Rect area = r->screenRect();
        cam.viewport = {area.x / window.x, area.y / window.y, area.width / window.x, area.height / window.y};
    }
    Vec2 scale = engine::Screen::scale();
    float pixelW = cam.viewport.w * window.x * scale.x;
    float pixelH = cam.viewport.h * window.y * scale.y;
    if (pixelW > 0 && pixelH > 0) aspect = pixelW / pixelH;

    float depth = followTarget ? viewSize : std::max(worldSize.y, worldSize.x / aspect);
    viewExtent_ = {depth * aspect, depth};
    // Until the game sets a target (or after it is gone) the map stays where it was: over the area's
    // centre at first.
    Vec3 center = followTarget && !target && placed_ ? viewCenter_ : worldCenter;
    if (followTarget && target) {
        Vec3 t = target->transform().position();
        center.x = clampSpan(t.x, worldCenter.x, worldSize.x, viewExtent_.x);
        center.z = clampSpan(t.z, worldCenter.z, worldSize.y, viewExtent_.y);
    }
    viewCenter_ = center;
    placed_ = true;

    float h = std::max(height, 1.0f);
    cam.fieldOfView = 2.0f * std::atan(depth * 0.5f / h) * kRadToDeg;
    cam.nearClip = std::max(h * 0.05f, 0.3f);
    cam.farClip = h * 2.0f;
    transform().setPosition({center.x, worldCenter.y + h, center.z});
    transform().setRotation(engine::Quat::euler(90, 0, 0)); // forward down, up towards +z

    if (rect) {
        if (drawFeatures && !stripsMade_) makeStrips(); // before the dots, so that they lie under them
        placeStrips();
        makeDots();
        placeDot(0, target, targetColor);
        for (int i = 0; i < markers.count(); ++i) placeDot(i + 1, markers[i], markerColor);
    }
}

void Minimap::makeDots() {
    engine::Object& parent = rect->object();
    for (int i = static_cast<int>(dots_.size()); i < 1 + markers.count(); ++i) {
        engine::Object* dot = world().createObject(i == 0 ? "MinimapTarget" : "MinimapMarker", &parent);
        auto* rt = dot->addComponent<engine::RectTransform>();
        rt->setAnchor({0, 0});
        rt->pivot = {0.5f, 0.5f};
        rt->size = {dotSize, dotSize};
        auto* image = dot->addComponent<engine::Image>();
        image->raycastTarget = false; // the map never takes a touch meant for what is below
        image->cornerRadius = dotSize * 0.5f;
        dots_.push_back(dot->ref());
        if (i == 0 && showHeading) {
            rt->size = {dotSize * 1.6f, dotSize * 1.6f};
            image->cornerRadius = dotSize * 0.8f;
            engine::Object* a = world().createObject("Heading", dot);
            auto* art = a->addComponent<engine::RectTransform>();
            art->anchorMin = {0, 0};
            art->anchorMax = {1, 1};
            art->size = {0, 0};
            auto* text = a->addComponent<engine::TextLabel>();
            text->fontSize = dotSize * 1.3f;
            text->bold = true;
            text->wrap = false;
            text->alignment = engine::TextAlignment::MiddleCenter;
            text->color = engine::Color::white();
            arrow_ = a->ref();
        }
    }
}

std::string Minimap::heading() const {
    const engine::Object* a = arrow_.get();
    return a ? a->requireComponent<engine::TextLabel>().text() : std::string();
}

void Minimap::makeStrips() {
    stripsMade_ = true;
    engine::Object& parent = rect->object();
    for (MapFeature* feature : world().findAll<MapFeature>()) {
        engine::Object* strip = world().createObject("MinimapStrip", &parent);
        auto* rt = strip->addComponent<engine::RectTransform>();
        rt->setAnchor({0, 0});
        rt->pivot = {0.5f, 0.5f};
        auto* image = strip->addComponent<engine::Image>();
        image->raycastTarget = false;
        image->color = feature->color;
        strips_.push_back(strip->ref());
        features_.push_back(engine::Ref<engine::Component>(feature));
    }
}

void Minimap::placeStrips() {
    if (strips_.empty()) return;
    const engine::Rect area = rect->screenRect();
    for (std::size_t i = 0; i < strips_.size(); ++i) {
        engine::Object* strip = strips_[i].get();
        auto* feature = static_cast<MapFeature*>(features_[i].get());
        if (!strip) continue;
        bool shown = feature && feature->object().activeInHierarchy();
        Vec2 a, b;
        if (shown) {
            const Vec3 c = feature->transform().position();
            const Vec2 half = feature->extent() * 0.5f;
            a = mapPoint({c.x - half.x, 0, c.z + half.y}); // top-left on the map (north is up)
            b = mapPoint({c.x + half.x, 0, c.z - half.y});
            a = {std::max(a.x, 0.0f), std::max(a.y, 0.0f)};
            b = {std::min(b.x, 1.0f), std::min(b.y, 1.0f)};
            shown = b.x > a.x && b.y > a.y; // cut to the map: nothing of it drawn outside
        }
        if (strip->activeSelf() != shown) strip->setActive(shown);
        if (!shown) continue;
        auto& rt = strip->requireComponent<engine::RectTransform>();
        rt.position = {(a.x + b.x) * 0.5f * area.width, (a.y + b.y) * 0.5f * area.height};
        rt.size = {(b.x - a.x) * area.width, (b.y - a.y) * area.height};
    }
}

void Minimap::placeDot(int index, const engine::Ref<engine::Object>& of, engine::Color color) {
    engine::Object* dot = dots_[index].get();
    if (!dot) return;
    engine::Object* o = of.get();
    Vec2 at = o ? mapPoint(o->transform().position()) : Vec2{-1, -1};
    if (o && index > 0 && clampMarkers) {
        // Onto the edge along the line from the map's centre, half a dot in, so the whole dot shows.
        const engine::Rect frame = rect->screenRect();
        const float inX = frame.width > 0 ? dotSize * 0.5f / frame.width : 0.0f;
        const float inY = frame.height > 0 ? dotSize * 0.5f / frame.height : 0.0f;
        const Vec2 d{at.x - 0.5f, at.y - 0.5f};
        const float reach = std::max(std::fabs(d.x) / (0.5f - inX), std::fabs(d.y) / (0.5f - inY));
        if (reach > 1.0f) at = {0.5f + d.x / reach, 0.5f + d.y / reach};
    }
    bool shown = at.x >= 0 && at.x <= 1 && at.y >= 0 && at.y <= 1;
    if (dot->activeSelf() != shown) dot->setActive(shown);
    if (!shown) return;
    engine::Rect area = rect->screenRect();
    auto& rt = dot->requireComponent<engine::RectTransform>();
    rt.position = {at.x * area.width, at.y * area.height};
    dot->requireComponent<engine::Image>().color = color;
    if (index == 0 && arrow_) {
        const Vec3 f = o->transform().forward();
        arrow_->requireComponent<engine::TextLabel>().setText(TargetPointer::arrowFor({f.x, -f.z}));
    }
}

} // namespace kit
