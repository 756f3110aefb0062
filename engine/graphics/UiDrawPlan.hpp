// engine/graphics/UiDrawPlan.hpp — the UI draw list turned into renderer calls in drawable pixels.
#pragma once
#include "engine/math/Color.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/PixelRect.hpp"
#include "engine/render/TextLayout.hpp"
#include "engine/ui/Rect.hpp"

#include <string>
#include <vector>

namespace engine {

struct UiDrawItem;
class UiSystem;

// How much of an image shows, in the renderer's terms (engine/render/ImageFill.hpp). Written with
// types of its own: the UI's FillMethod and the renderer's share a name, so no file can see both;
// UiRenderer maps these to the renderer's.
enum class UiFillShape { full, horizontal, vertical, radial360 };
enum class UiFillEdge { left, right, bottom, top };

// One renderer call: Renderer::drawImage, drawTexture, drawRoundedRect or drawText.
struct UiDrawCall {
    enum class Kind { Image, Texture, RoundedRect, Text };
    Kind kind = Kind::Image;
    PixelRect rect; // drawable pixels, origin top-left
    Color color;

    // Image
    std::string sprite; // empty: a plain rectangle
    UiFillShape fill = UiFillShape::full;
    UiFillEdge fillEdge = UiFillEdge::left;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Texture (an image drawn with a material): the fill fields above apply too
    std::string texture;
    Vec2 uvScale{1.0f, 1.0f};
    Vec2 uvOffset{0.0f, 0.0f};

    // RoundedRect, Texture
    float radius = 0.0f; // drawable pixels

    // Text
    std::string text;
    TextStyle style; // size in drawable pixels
};

// Reference pixels map to the drawable by one scale on both axes, the reference fitted into the safe
// area (see Screen), like the input mapping, so a point of the layout lands where a touch on it is
// read and nothing stretches on a screen of another shape than 16:9.
//
// Items that would show nothing are left out: fully transparent ones (an invisible touch blocker),
// empty texts, fills of zero. A plain rounded image that is filled horizontally or vertically draws
// its filled part as a rounded rectangle (a rounded progress bar keeps its ends); a radial fill of
// one draws square. An image with a material reads the shared material as it is when planned, so a
// texture offset changed by a script this frame shows this frame.
class UiDrawPlan {
public:
    UiDrawPlan();
    ~UiDrawPlan();
    UiDrawPlan(const UiDrawPlan&) = delete;
    UiDrawPlan& operator=(const UiDrawPlan&) = delete;

    static Vec2 scale(PixelSize drawable);      // drawable pixels per reference pixel, equal on both axes
    static float sizeScale(PixelSize drawable); // that scale as one number
    static PixelRect toPixels(const Rect& reference, PixelSize drawable);

    // Appends the calls for `items` (in draw order) to `out`.
    static void plan(const std::vector<UiDrawItem>& items, PixelSize drawable, std::vector<UiDrawCall>& out);

    // The calls for `ui`'s draw list this frame (cleared first).
    const std::vector<UiDrawCall>& build(UiSystem& ui, PixelSize drawable);

private:
    std::vector<UiDrawItem> items_; // reused every frame
    std::vector<UiDrawCall> calls_;
};

} // namespace engine
