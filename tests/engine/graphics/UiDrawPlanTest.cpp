// tests/engine/graphics/UiDrawPlanTest.cpp — the UI draw list in drawable pixels: rectangles, text sizes,
// alignment, fills, rounded bars, what is left out, and a real canvas through the UI system.
#include "engine/graphics/UiDrawPlan.hpp"

#include "engine/graphics/Materials.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiDrawItem.hpp"
#include "engine/ui/UiSystem.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Against the 1920 by 1080 reference both sides give the same scale, 1280 / 1920 = 720 / 1080 =
// 2/3. Most expected numbers below are reference values times 2/3.
constexpr PixelSize window720{1280, 720};

// A plain image item: sprite, material, corner radius and fill keep their defaults, and a test
// sets just the ones it is about.
UiDrawItem image(Rect rect, Color color = Color::white()) {
    UiDrawItem item;
    item.kind = UiDrawItem::Kind::Image;
    item.rect = rect;
    item.color = color;
    return item;
}

// The rectangle is fixed at 600 by 100 reference pixels, which is 400 by 66.67 in the 1280 by 720
// window.
UiDrawItem text(const std::string& s, float size, TextAlignment alignment = TextAlignment::UpperLeft) {
    UiDrawItem item;
    item.kind = UiDrawItem::Kind::Text;
    item.rect = {0, 0, 600, 100};
    item.text = s;
    item.fontSize = size;
    item.alignment = alignment;
    return item;
}

// Rectangles come out of float arithmetic: equal within a thousandth of a pixel.
testing::AssertionResult samePixels(const PixelRect& a, const PixelRect& b) {
    // A NaN on either side makes the comparison false, so a broken rectangle fails and does not
    // slip through.
    auto near = [](float x, float y) { return std::fabs(x - y) < 1e-3f; };
    if (near(a.x, b.x) && near(a.y, b.y) && near(a.width, b.width) && near(a.height, b.height))
        return testing::AssertionSuccess();
    // The message carries both rectangles, since a bare false would not tell which side was off.
    return testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << ") is not (" << b.x << ", "
           << b.y << ", " << b.width << ", " << b.height << ")";
}

// Plans a single item into a fresh list. The result is empty when the plan leaves the item out, so
// tests that look at more than one field assert the size before they index.
std::vector<UiDrawCall> planOne(const UiDrawItem& item, PixelSize drawable = window720) {
    std::vector<UiDrawCall> out;
    UiDrawPlan::plan({item}, drawable, out);
    return out;
}

TEST(UiDrawPlan, ReferencePixelsMapByOneScaleTheSmallerOfTheTwo) {
    EXPECT_TRUE(samePixels(UiDrawPlan::toPixels({0, 0, 1920, 1080}, window720), PixelRect{0, 0, 1280, 720}));
    // Position and size take the same factor: 960 x 2/3 = 640, 540 x 2/3 = 360, 192 x 2/3 = 128
    // and 108 x 2/3 = 72.
    EXPECT_TRUE(
        samePixels(UiDrawPlan::toPixels({960, 540, 192, 108}, window720), PixelRect{640, 360, 128, 72}));
    // A square touching the bottom right corner of the reference must still touch the corner of
    // the window: 1260 + 20 = 1280 and 700 + 20 = 720.
    EXPECT_TRUE(
        samePixels(UiDrawPlan::toPixels({1890, 1050, 30, 30}, window720), PixelRect{1260, 700, 20, 20}));
    // Another shape keeps one scale on both axes, the smaller (1000 / 1920 here), as the input mapping
    // does: a square stays square.
    EXPECT_TRUE(samePixels(UiDrawPlan::toPixels({960, 540, 960, 960}, {1000, 1000}),
                           PixelRect{500, 281.25f, 500, 500}));
    // The width would allow 2400 / 1920 = 1.25 but the height allows 1080 / 1080 = 1, so the
    // rectangle keeps its size.
    EXPECT_TRUE(samePixels(UiDrawPlan::toPixels({0, 0, 100, 100}, {2400, 1080}), PixelRect{0, 0, 100, 100}));
}

// Font sizes and corner radii are lengths too and must use the same scale as the rectangles,
// otherwise text would outgrow its box on an odd-shaped window.
TEST(UiDrawPlan, TextSizesAndCornersScaleWithTheCanvasByTheSmallerFactor) {
    EXPECT_FLOAT_EQ(planOne(text("Coins", 30))[0].style.size, 20.0f);
    // Both sides are twice the reference, so 30 becomes 60.
    EXPECT_FLOAT_EQ(planOne(text("Coins", 30), {3840, 2160})[0].style.size, 60.0f);
    // The factors are 1280 / 1920 = 0.667 and 1024 / 1080 = 0.948; the smaller gives 20.
    EXPECT_FLOAT_EQ(planOne(text("Coins", 30), {1280, 1024})[0].style.size, 20.0f) << "a taller screen";
    // Here the height decides: 720 / 1080 = 0.667 against 2560 / 1920 = 1.333.
    EXPECT_FLOAT_EQ(planOne(text("Coins", 30), {2560, 720})[0].style.size, 20.0f) << "a wider screen";
    UiDrawItem panel = image({0, 0, 300, 120});
    panel.cornerRadius = 24;
    std::vector<UiDrawCall> calls = planOne(panel);
    ASSERT_EQ(calls.size(), 1u);
    // A corner radius on an image with no sprite is what turns the call into a rounded rectangle;
    // its radius is 24 x 2/3 = 16.
    EXPECT_EQ(calls[0].kind, UiDrawCall::Kind::RoundedRect);
    EXPECT_FLOAT_EQ(calls[0].radius, 16.0f);
}

// One alignment value of the UI splits into a horizontal and a vertical one for the renderer. The
// table mixes rows and columns so that swapped axes or a mirrored side would show.
TEST(UiDrawPlan, TextKeepsItsWordsColourStyleAndAlignment) {
    struct Case {
        TextAlignment alignment;
        HorizontalAlign horizontal;
        VerticalAlign vertical;
    };
    const Case cases[] = {
        {TextAlignment::UpperLeft, HorizontalAlign::left, VerticalAlign::top},
        {TextAlignment::UpperRight, HorizontalAlign::right, VerticalAlign::top},
        {TextAlignment::MiddleCenter, HorizontalAlign::center, VerticalAlign::middle},
        {TextAlignment::MiddleLeft, HorizontalAlign::left, VerticalAlign::middle},
        {TextAlignment::LowerCenter, HorizontalAlign::center, VerticalAlign::bottom},
        {TextAlignment::LowerRight, HorizontalAlign::right, VerticalAlign::bottom},
    };
    for (const Case& c : cases) {
        // The enum is traced as its number, because the cases carry no name of their own.
        SCOPED_TRACE(static_cast<int>(c.alignment));
        UiDrawItem item = text("Play", 14, c.alignment);
        // Bold is set on and wrap off so that the two flags differ; mixing them up in the copy
        // would fail.
        item.bold = true;
        item.wrap = false;
        item.color = {0.2f, 0.4f, 0.6f, 0.8f};
        std::vector<UiDrawCall> calls = planOne(item);
        ASSERT_EQ(calls.size(), 1u);
        const UiDrawCall& call = calls[0];
        EXPECT_EQ(call.kind, UiDrawCall::Kind::Text);
        EXPECT_EQ(call.text, "Play");
        // The text keeps its whole box, 600 x 100 times 2/3, and alignment is left to the style
        // and not worked into the rectangle.
        EXPECT_TRUE(samePixels(call.rect, PixelRect{0, 0, 400, 200.0f / 3.0f}));
        EXPECT_EQ(call.style.horizontal, c.horizontal);
        EXPECT_EQ(call.style.vertical, c.vertical);
        EXPECT_TRUE(call.style.bold);
        EXPECT_FALSE(call.style.wrap);
        EXPECT_EQ(call.style.color, item.color);
    }
}

TEST(UiDrawPlan, FillsBecomeTheRenderersFills) {
    struct Case {
        const char* what;
        FillMethod method;
        // A plain int, because the same number names a different edge under each fill method; it
        // has to be read together with `method`.
        int origin;
        float amount;
        UiFillShape shape;
        UiFillEdge edge;
        // What the plan should pass on, which differs from `amount` in two rows: with no fill
        // method 0.3 is ignored and becomes 1, and 1.5 is cut down to 1.
        float drawnAmount;
    };
    const Case cases[] = {
        {"no fill method shows it whole", FillMethod::None, 0, 0.3f, UiFillShape::full, UiFillEdge::left,
         1.0f},
        {"horizontal from the left", FillMethod::Horizontal, FillOrigin::Left, 0.5f, UiFillShape::horizontal,
         UiFillEdge::left, 0.5f},
        {"horizontal from the right", FillMethod::Horizontal, FillOrigin::Right, 0.25f,
         UiFillShape::horizontal, UiFillEdge::right, 0.25f},
        {"vertical from the bottom", FillMethod::Vertical, FillOrigin::Bottom, 0.75f, UiFillShape::vertical,
         UiFillEdge::bottom, 0.75f},
        {"vertical from the top", FillMethod::Vertical, FillOrigin::Top, 0.75f, UiFillShape::vertical,
         UiFillEdge::top, 0.75f},
        {"radial from the top", FillMethod::Radial360, FillOrigin::RadialTop, 0.4f, UiFillShape::radial360,
         UiFillEdge::top, 0.4f},
        {"radial from the right", FillMethod::Radial360, FillOrigin::RadialRight, 0.4f,
         UiFillShape::radial360, UiFillEdge::right, 0.4f},
        {"radial from the left", FillMethod::Radial360, FillOrigin::RadialLeft, 0.4f, UiFillShape::radial360,
         UiFillEdge::left, 0.4f},
        {"radial from the bottom", FillMethod::Radial360, FillOrigin::RadialBottom, 0.4f,
         UiFillShape::radial360, UiFillEdge::bottom, 0.4f},
        {"an amount above one is whole", FillMethod::Horizontal, FillOrigin::Left, 1.5f,
         UiFillShape::horizontal, UiFillEdge::left, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiDrawItem item = image({0, 0, 300, 60});
        // The sprite matters here. An image with one keeps its full rectangle and hands the fill
        // to the renderer, while a plain rounded bar has its rectangle cut instead.
        item.sprite = "ui/bar";
        item.fillMethod = c.method;
        item.fillOrigin = c.origin;
        item.fillAmount = c.amount;
        // Set against the usual direction in each case, so that the flag is seen to be carried
        // over.
        item.fillClockwise = false;
        std::vector<UiDrawCall> calls = planOne(item);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, UiDrawCall::Kind::Image);
        EXPECT_EQ(calls[0].sprite, "ui/bar");
        EXPECT_EQ(calls[0].fill, c.shape);
        // A full image has no edge to fill from, so its edge is left unchecked.
        if (c.shape != UiFillShape::full) {
            EXPECT_EQ(calls[0].fillEdge, c.edge);
        }
        EXPECT_FLOAT_EQ(calls[0].fillAmount, c.drawnAmount);
        EXPECT_FALSE(calls[0].fillClockwise);
        // The rectangle is the whole 300 by 60 bar times 2/3 whatever the fill amount, as the
        // renderer does the cutting.
        EXPECT_TRUE(samePixels(calls[0].rect, PixelRect{0, 0, 200, 40}));
    }
}

// A rounded bar without a sprite is drawn by shrinking its rectangle to the filled part, so the
// moving end is rounded too. The whole bar is (20, 40, 200, 40) in window pixels. Half from the
// right starts at 20 + 100 = 120, and half from the bottom starts at 40 + 20 = 60 because y grows
// downwards. A radial fill is no rectangle, so it stays an image of full size.
TEST(UiDrawPlan, APlainRoundedBarDrawsItsFilledPartRounded) {
    struct Case {
        const char* what;
        FillMethod method;
        int origin;
        UiDrawCall::Kind kind;
        PixelRect rect; // of a 300 x 60 bar at (30, 60) reference pixels, drawn at 1280 x 720, half filled
    };
    const Case cases[] = {
        {"from the left",
         FillMethod::Horizontal,
         FillOrigin::Left,
         UiDrawCall::Kind::RoundedRect,
         {20, 40, 100, 40}},
        {"from the right",
         FillMethod::Horizontal,
         FillOrigin::Right,
         UiDrawCall::Kind::RoundedRect,
         {120, 40, 100, 40}},
        {"from the bottom",
         FillMethod::Vertical,
         FillOrigin::Bottom,
         UiDrawCall::Kind::RoundedRect,
         {20, 60, 200, 20}},
        {"from the top",
         FillMethod::Vertical,
         FillOrigin::Top,
         UiDrawCall::Kind::RoundedRect,
         {20, 40, 200, 20}},
        {"radial: square",
         FillMethod::Radial360,
         FillOrigin::RadialTop,
         UiDrawCall::Kind::Image,
         {20, 40, 200, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiDrawItem item = image({30, 60, 300, 60}, {0.1f, 0.8f, 0.2f, 1.0f});
        item.cornerRadius = 30;
        item.fillMethod = c.method;
        item.fillOrigin = c.origin;
        item.fillAmount = 0.5f;
        std::vector<UiDrawCall> calls = planOne(item);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, c.kind);
        EXPECT_TRUE(samePixels(calls[0].rect, c.rect));
        EXPECT_EQ(calls[0].color, item.color);
    }
    // With a sprite set the corner radius has no effect on the kind of call, even though the
    // radius and rectangle are those of the bars above.
    UiDrawItem sprite = image({30, 60, 300, 60});
    sprite.sprite = "ui/button";
    sprite.cornerRadius = 30;
    EXPECT_EQ(planOne(sprite)[0].kind, UiDrawCall::Kind::Image) << "corners round plain images only";
}

// Three ways to be invisible: a fully transparent colour, a text without characters, and a fill
// method with nothing filled. The visible item comes last, so the plan must go on past each of
// them and not stop.
TEST(UiDrawPlan, WhatWouldShowNothingIsLeftOut) {
    UiDrawItem blocker = image({0, 0, 1920, 1080}, Color::clear());
    UiDrawItem empty = text("", 20);
    UiDrawItem drained = image({0, 0, 100, 10});
    drained.fillMethod = FillMethod::Horizontal;
    drained.fillAmount = 0.0f;
    UiDrawItem seen = image({0, 0, 100, 10});
    std::vector<UiDrawCall> out;
    UiDrawPlan::plan({blocker, empty, drained, seen}, window720, out);
    ASSERT_EQ(out.size(), 1u);
    // The rectangle tells the survivor from the transparent blocker, which would have covered 1280
    // by 720.
    EXPECT_TRUE(samePixels(out[0].rect, PixelRect{0, 0, 100.0f * 2 / 3, 10.0f * 2 / 3}));
}

// A button's shine: the image draws its material's texture, and the texture offset a script moves on
// the shared material is what the next plan draws, on every image that uses it.
TEST(UiDrawPlan, AnImageWithAMaterialDrawsItsTextureAtTheSharedOffset) {
    Material shine;
    shine.mainTexture = "plan_shine";
    shine.color = {1, 1, 1, 0.5f};
    // The returned pointer refers to the material held under that name, so a change made through
    // it is what later plans read.
    std::shared_ptr<Material> shared = Materials::library().define("plan_shine", shine);
    Material tint;
    tint.color = {1, 0, 0, 1};
    Materials::library().define("plan_tint", tint);

    UiDrawItem band = image({0, 0, 300, 90}, {1, 1, 1, 0.8f});
    band.material = "plan_shine";
    band.cornerRadius = 30;
    band.sprite = "ui/button"; // the material's texture takes its place
    // The second material sets no texture, so the item must stay an image and keep its own sprite.
    UiDrawItem tinted = image({0, 0, 30, 30});
    tinted.material = "plan_tint";
    tinted.sprite = "ui/coin";

    // Moved after the item was built: the item names its material, and the offset is looked up
    // when the plan is made.
    shared->textureOffset = {0.3f, 0.0f};
    std::vector<UiDrawCall> out;
    UiDrawPlan::plan({band, tinted}, window720, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, UiDrawCall::Kind::Texture);
    EXPECT_EQ(out[0].texture, "plan_shine");
    EXPECT_EQ(out[0].uvOffset, (Vec2{0.3f, 0.0f}));
    EXPECT_EQ(out[0].uvScale, (Vec2{1.0f, 1.0f}));
    // Alpha multiplies, 0.8 x 0.5 = 0.4.
    EXPECT_FLOAT_EQ(out[0].color.a, 0.4f) << "the image's colour times the material's";
    // The corner radius scales as for other images, 30 x 2/3 = 20.
    EXPECT_FLOAT_EQ(out[0].radius, 20.0f) << "rounded like the button it lies on";
    EXPECT_EQ(out[1].kind, UiDrawCall::Kind::Image) << "a material without a texture tints the sprite";
    EXPECT_EQ(out[1].sprite, "ui/coin");
    // The item is white, so the product with the material's red is that red unchanged.
    EXPECT_EQ(out[1].color, (Color{1, 0, 0, 1}));

    shared->textureOffset = {-0.4f, 0.0f};
    // Emptied so that the size check below counts the calls of the coming plan alone.
    out.clear();
    UiDrawPlan::plan({band}, window720, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].uvOffset, (Vec2{-0.4f, 0.0f}));

    // The image's own alpha is still 0.8, but the product is 0. The test for invisibility must
    // therefore look at the combined colour and not at the image's.
    shared->color.a = 0.0f; // a shine faded out by its material draws nothing
    out.clear();
    UiDrawPlan::plan({band}, window720, out);
    EXPECT_TRUE(out.empty());
    // The library is reached without a world and so outlives the test; without a reset the two
    // materials would still be defined for whatever runs next.
    Materials::resetAll();
}

TEST(UiDrawPlan, ACanvasIsPlannedInDrawOrderWithTheButtonsTint) {
    World world;
    Input input(world);
    UiSystem ui(world, input);
    Object* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    // Makes a child of the canvas with a rectangle in reference pixels. Anchored at (0, 0), the
    // position is the rectangle's centre measured from the top left of the canvas.
    auto place = [&](const std::string& name, Vec2 center, Vec2 size) {
        Object* o = world.createObject(name, canvas);
        auto* rt = o->addComponent<RectTransform>();
        rt->setAnchor({0, 0});
        rt->position = center;
        rt->size = size;
        return o;
    };
    Object* locked = place("Locked", {960, 900}, {480, 120});
    auto* panel = locked->addComponent<Image>();
    panel->color = {0.2f, 0.6f, 0.3f, 1.0f};
    locked->addComponent<Button>()->interactable = false;
    // The label gets no RectTransform on purpose, to see which rectangle its text is given.
    Object* label = world.createObject("Label", locked);
    label->addComponent<TextLabel>()->setText("Locked");

    UiDrawPlan plan;
    const std::vector<UiDrawCall>& calls = plan.build(ui, window720);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, UiDrawCall::Kind::Image);
    // The centre (960, 900) and size 480 by 120 put the top left at (720, 840); times 2/3 that is
    // (480, 560), with a size of 320 by 80.
    EXPECT_TRUE(samePixels(calls[0].rect, PixelRect{480, 560, 320, 80}));
    // Taken from a default button, so the check follows the default tint if it changes.
    Color disabled = Button{}.disabledColor;
    EXPECT_EQ(calls[0].color, panel->color * disabled) << "the disabled tint";
    EXPECT_EQ(calls[1].kind, UiDrawCall::Kind::Text);
    EXPECT_EQ(calls[1].text, "Locked");
    EXPECT_TRUE(samePixels(calls[1].rect, calls[0].rect))
        << "an object without a rectangle fills its parent's";
    // A second build gives two calls again and not four, so the plan does not pile up calls from
    // one frame to the next.
    EXPECT_EQ(plan.build(ui, window720).size(), 2u) << "built afresh each frame";
}

} // namespace
