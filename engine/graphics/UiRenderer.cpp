// engine/graphics/UiRenderer.cpp — planned UI calls to the renderer's 2D calls.
#include "engine/graphics/UiRenderer.hpp"

namespace engine {

namespace {
// Passes planned UI calls to the renderer one at a time, in list order. draw() has plan_ build the
// calls for the renderer's current frame size and gives them straight to issue(), which chooses
// the renderer function by kind. Image and texture calls also go through imageFillOf(), which
// restates their fill in the renderer's types.
ImageFill imageFillOf(const UiDrawCall& c) {
    ImageFill f;
    f.amount = c.fillAmount;
    f.clockwise = c.fillClockwise;
    switch (c.fill) {
    case UiFillShape::full:
        // The method keeps its ImageFill default here, and the amount is forced to 1 whatever the
        // call holds.
        f.amount = 1.0f;
        break;
    case UiFillShape::horizontal:
        f.method = ImageFillMethod::horizontal;
        break;
    case UiFillShape::vertical:
        f.method = ImageFillMethod::vertical;
        break;
    case UiFillShape::radial360:
        f.method = ImageFillMethod::radial360;
        break;
    }
    switch (c.fillEdge) {
    case UiFillEdge::left:
        f.origin = ImageFillOrigin::left;
        break;
    case UiFillEdge::right:
        f.origin = ImageFillOrigin::right;
        break;
    case UiFillEdge::bottom:
        f.origin = ImageFillOrigin::bottom;
        break;
    case UiFillEdge::top:
        f.origin = ImageFillOrigin::top;
        break;
    }
    return f;
}
} // namespace

UiRenderer::UiRenderer(Renderer& renderer) : renderer_(renderer) {}

void UiRenderer::draw(UiSystem& ui) {
    issue(plan_.build(ui, renderer_.frameSize()));
}

void UiRenderer::issue(const std::vector<UiDrawCall>& calls) {
    for (const UiDrawCall& c : calls) {
        switch (c.kind) {
        case UiDrawCall::Kind::Image:
            renderer_.drawImage(c.rect, c.sprite, c.color, imageFillOf(c), c.preserveAspect);
            break;
        case UiDrawCall::Kind::Texture:
            renderer_.drawTexture(c.rect, c.texture, c.color, c.uvScale, c.uvOffset, imageFillOf(c),
                                  c.radius);
            break;
        case UiDrawCall::Kind::RoundedRect:
            // No fill is passed: UiDrawPlan::plan() has already shortened the rectangle to its
            // filled part.
            renderer_.drawRoundedRect(c.rect, c.radius, c.color);
            break;
        case UiDrawCall::Kind::Text:
            // The text color travels inside the style, so c.color is not passed.
            renderer_.drawText(c.text, c.rect, c.style);
            break;
        }
    }
}

} // namespace engine
