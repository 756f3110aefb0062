// engine/graphics/UiDrawPlan.cpp — reference pixels to drawable pixels, UI fills to renderer fills.
#include "engine/graphics/UiDrawPlan.hpp"

#include "engine/graphics/Materials.hpp"
#include "engine/input/Screen.hpp"
#include "engine/ui/UiDrawItem.hpp"
#include "engine/ui/UiSystem.hpp"

#include <algorithm>

namespace engine {

namespace {

// Turns UI items laid out in reference pixels into renderer calls in drawable pixels. The build
// method asks the UI system for its items and passes them to plan, which walks them in order and
// appends at most one call per item, so the paint order survives. Placement and sizes go through
// one scale, worked out from Screen's state and the drawable's size on each use. The small helpers
// translate alignment and fill settings into the renderer-side enums.
HorizontalAlign horizontalOf(TextAlignment a) {
    switch (textAlignmentColumn(a)) {
    case 1:
        return HorizontalAlign::center;
    case 2:
        return HorizontalAlign::right;
    default:
        return HorizontalAlign::left;
    }
}

VerticalAlign verticalOf(TextAlignment a) {
    switch (textAlignmentRow(a)) {
    case 1:
        return VerticalAlign::middle;
    case 2:
        return VerticalAlign::bottom;
    default:
        return VerticalAlign::top;
    }
}

// An item with no fill method gets amount 1 whatever its own fillAmount says, so plan's test for
// empty fills cannot drop it. An origin that doesn't belong to the method falls back to left, or
// to bottom for vertical and radial fills.
void fillOf(const UiDrawItem& item, UiDrawCall& call) {
    call.fillAmount = item.fillMethod == FillMethod::None ? 1.0f : std::clamp(item.fillAmount, 0.0f, 1.0f);
    call.fillClockwise = item.fillClockwise;
    switch (item.fillMethod) {
    case FillMethod::None:
        call.fill = UiFillShape::full;
        break;
    case FillMethod::Horizontal:
        call.fill = UiFillShape::horizontal;
        call.fillEdge = item.fillOrigin == FillOrigin::Right ? UiFillEdge::right : UiFillEdge::left;
        break;
    case FillMethod::Vertical:
        call.fill = UiFillShape::vertical;
        call.fillEdge = item.fillOrigin == FillOrigin::Top ? UiFillEdge::top : UiFillEdge::bottom;
        break;
    case FillMethod::Radial360:
        call.fill = UiFillShape::radial360;
        call.fillEdge = item.fillOrigin == FillOrigin::RadialRight  ? UiFillEdge::right
                        : item.fillOrigin == FillOrigin::RadialTop  ? UiFillEdge::top
                        : item.fillOrigin == FillOrigin::RadialLeft ? UiFillEdge::left
                                                                    : UiFillEdge::bottom;
        break;
    }
}

// The filled part of a rectangle under a straight fill.
PixelRect filledPart(const PixelRect& r, UiFillShape fill, UiFillEdge edge, float amount) {
    PixelRect out = r;
    if (fill == UiFillShape::horizontal) {
        out.width = r.width * amount;
        // A fill from the right keeps the right edge fixed: x 100, width 200 and amount 0.25 give
        // width 50 at x 250.
        if (edge == UiFillEdge::right) out.x = r.x + r.width - out.width;
    } else if (fill == UiFillShape::vertical) {
        out.height = r.height * amount;
        // With the origin at the top, a fill from the bottom has to move y down: y 10, height 40
        // and amount 0.5 give height 20 at y 30.
        if (edge != UiFillEdge::top) out.y = r.y + r.height - out.height;
    }
    return out;
}

} // namespace

UiDrawPlan::UiDrawPlan() = default;
UiDrawPlan::~UiDrawPlan() = default;

Vec2 UiDrawPlan::scale(PixelSize drawable) {
    // Screen's rule, for a drawable that may have more pixels than the window (a high-density
    // display): the reference fitted into the safe area by the smaller scale, the same on both axes.
    SafeInsets in = Screen::safeInsets();
    // Drawable pixels per window pixel, which brings the insets into drawable pixels: a window 800
    // wide on a drawable of 1600 gives 2, so insets of 50 take off 100. A width of 0 falls back to
    // 1 instead of dividing by zero.
    float k = Screen::width() > 0 ? float(drawable.width) / float(Screen::width()) : 1.0f;
    float w = float(drawable.width) - k * float(in.left + in.right);
    float h = float(drawable.height) - k * float(in.top + in.bottom);
    float s = std::min(w / Screen::referenceWidth, h / Screen::referenceHeight);
    return {s, s};
}

// For lengths that belong to neither axis, such as font sizes and corner radii.
float UiDrawPlan::sizeScale(PixelSize drawable) {
    Vec2 s = scale(drawable);
    return std::min(s.x, s.y);
}

PixelRect UiDrawPlan::toPixels(const Rect& r, PixelSize drawable) {
    Vec2 s = scale(drawable);
    return {r.x * s.x, r.y * s.y, r.width * s.x, r.height * s.y};
}

void UiDrawPlan::plan(const std::vector<UiDrawItem>& items, PixelSize drawable,
                      std::vector<UiDrawCall>& out) {
    const float sizeScale = UiDrawPlan::sizeScale(drawable);
    for (const UiDrawItem& item : items) {
        if (item.color.a <= 0.0f) continue;
        UiDrawCall call;
        call.rect = toPixels(item.rect, drawable);
        call.color = item.color;
        if (item.kind == UiDrawItem::Kind::Text) {
            // Text leaves the loop before the fill and material steps, so those settings have no
            // effect on it.
            if (item.text.empty()) continue;
            call.kind = UiDrawCall::Kind::Text;
            call.text = item.text;
            call.style.size = item.fontSize * sizeScale;
            call.style.color = item.color;
            call.style.horizontal = horizontalOf(item.alignment);
            call.style.vertical = verticalOf(item.alignment);
            call.style.wrap = item.wrap;
            call.style.bold = item.bold;
            out.push_back(std::move(call));
            continue;
        }
        fillOf(item, call);
        if (call.fillAmount <= 0.0f) continue;
        if (!item.material.empty()) {
            std::shared_ptr<Material> material = Materials::get(MaterialAsset{item.material});
            // The material's tint can make a visible item transparent, hence the second alpha
            // test.
            call.color = call.color * material->color;
            if (call.color.a <= 0.0f) continue;
            // A material without a texture only tints: the item goes on to the plain drawing below
            // with the multiplied colour.
            if (!material->mainTexture.empty()) {
                call.kind = UiDrawCall::Kind::Texture;
                call.texture = material->mainTexture;
                call.uvScale = material->textureScale;
                call.uvOffset = material->textureOffset;
                call.radius = item.cornerRadius * sizeScale;
                out.push_back(std::move(call));
                continue;
            }
        }
        bool straight = call.fill != UiFillShape::radial360;
        if (item.sprite.empty() && item.cornerRadius > 0.0f && straight) {
            call.kind = UiDrawCall::Kind::RoundedRect;
            // The fill is cut into the rectangle here and then reset to full, or the call would
            // ask for the same cut twice. The radius keeps its full size.
            call.rect = filledPart(call.rect, call.fill, call.fillEdge, call.fillAmount);
            call.radius = item.cornerRadius * sizeScale;
            call.fill = UiFillShape::full;
            call.fillAmount = 1.0f;
        } else {
            call.kind = UiDrawCall::Kind::Image;
            call.sprite = item.sprite;
            call.preserveAspect = item.preserveAspect;
        }
        out.push_back(std::move(call));
    }
}

// The returned list is a member, overwritten by the next build.
const std::vector<UiDrawCall>& UiDrawPlan::build(UiSystem& ui, PixelSize drawable) {
    ui.buildDrawList(items_);
    calls_.clear();
    plan(items_, drawable, calls_);
    return calls_;
}

} // namespace engine
