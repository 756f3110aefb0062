// tests/engine/ui/UiLayoutTest.cpp — anchored rectangles at two screen sizes; the scene data's anchor
// shorthand.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/TypeRegistry.hpp"
#include "engine/ui/UiTypes.hpp"
#include "tests/engine/ui/UiFixture.hpp"

using namespace engine;
using uitest::UiFixture;

namespace {

// Places RectTransforms under a canvas and compares the rectangles the UiSystem works out with
// ones calculated by hand, in reference pixels and in window pixels. Tests set the static Screen
// state first, then read the layout directly, with no world frame between. The parameterised test
// repeats one table at two window sizes of equal shape; the fixture tests vary aspect and safe
// insets, convert scenario points and nest canvases. The last test goes through the TypeRegistry
// instead, writing fields and calling methods by name as scene data does.
struct Anchoring {
    Vec2 anchorMin, anchorMax, pivot, position, size;
};

// Writes all five layout fields, so a table row never depends on a RectTransform's defaults.
void apply(RectTransform& rt, const Anchoring& a) {
    rt.anchorMin = a.anchorMin;
    rt.anchorMax = a.anchorMax;
    rt.pivot = a.pivot;
    rt.position = a.position;
    rt.size = a.size;
}

std::string show(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + ")";
}

// Allows a small difference because scales such as 2/3 are not exact in floating point. The trace
// prints both whole rectangles, as a single failing edge says little by itself.
void expectRect(const Rect& actual, const Rect& expected) {
    SCOPED_TRACE("actual " + show(actual) + ", expected " + show(expected));
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
    EXPECT_NEAR(actual.width, expected.width, 1e-3);
    EXPECT_NEAR(actual.height, expected.height, 1e-3);
}

struct ScreenSize {
    int width, height;
};

// Adds only the parameter interface, since UiFixture already derives from testing::Test;
// TestWithParam would bring in that base a second time.
class UiLayoutTest : public UiFixture, public testing::WithParamInterface<ScreenSize> {};

} // namespace

// The layout is in reference pixels, the same at every screen size; the window-pixel rectangle scales.
TEST_P(UiLayoutTest, AnchoredRectanglesLayOutInTheReferenceResolutionAtAnyScreenSize) {
    Screen::setSize(GetParam().width, GetParam().height);
    // One factor serves both axes because both sizes are 16:9: 1280 / 1920 and 720 / 1080 are each
    // 2/3.
    const float s = static_cast<float>(GetParam().width) / 1920.0f;

    Object* root = canvas("Canvas");
    // A root canvas covers the screen whatever its own RectTransform says.
    auto* ignored = root->addComponent<RectTransform>();
    ignored->size = {10, 10};
    // Panel: 800 x 600, centred.
    Object* panel = world.createObject("Panel", root);
    // Gives the panel the rectangle (560, 240, 800, 600), from which the nested cases are worked
    // out.
    apply(*panel->addComponent<RectTransform>(),
          {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 600}});

    struct Case {
        const char* name;
        Object* parent;
        Anchoring anchoring;
        Rect expected;
    };
    // The anchors mark a span of the parent, size is added to that span, and the pivot point of
    // the result sits at the same fraction of the span, moved by position. Bottom-right corner:
    // the anchor (1920, 1080) moved by -10 is (1910, 1070), and a pivot of (1, 1) takes off the
    // full 100 x 50, giving (1810, 1020). Stretched, inset: the width is 1920 - 40 = 1880, centred
    // on 960, so x is 20. Equal anchors make a span of zero, so size is then the whole size.
    const Case cases[] = {
        {"point, centred",
         root,
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
         {860, 490, 200, 100}},
        {"point, top-left corner", root, {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {10, 20, 100, 50}},
        {"point, bottom-right corner",
         root,
         {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}},
         {1810, 1020, 100, 50}},
        {"point, pivot offset",
         root,
         {{0.25f, 0.75f}, {0.25f, 0.75f}, {0, 1}, {0, 0}, {40, 30}},
         {480, 780, 40, 30}},
        {"stretched, fills", root, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0, 0, 1920, 1080}},
        {"stretched, inset", root, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}}, {20, 10, 1880, 1060}},
        {"stretched, shifted", root, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {30, -5}, {0, 0}}, {30, -5, 1920, 1080}},
        {"stretched x, bottom bar", root, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}}, {0, 960, 1920, 120}},
        {"stretched y, left column",
         root,
         {{0, 0}, {0, 1}, {0, 0.5f}, {16, 0}, {300, -100}},
         {16, 50, 300, 980}},
        {"nested, point at panel's top-right",
         panel,
         {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 50}},
         {1300, 250, 50, 50}},
        {"nested, stretched inside panel",
         panel,
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}},
         {570, 250, 780, 580}},
        {"nested, right half of panel",
         panel,
         {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
         {960, 240, 400, 600}},
    };
    // The objects stay in the tree from case to case; a sibling has no effect on another's
    // rectangle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* o = world.createObject(c.name, c.parent);
        auto* rt = o->addComponent<RectTransform>();
        apply(*rt, c.anchoring);
        expectRect(rt->screenRect(), c.expected);
        expectRect(ui.rectOf(*o), c.expected);
        // Window pixels are the same rectangle times s: at 1280 x 720, the centred 200 x 100 case
        // becomes about 133.3 x 66.7.
        expectRect(rt->pixelRect(),
                   {c.expected.x * s, c.expected.y * s, c.expected.width * s, c.expected.height * s});
        EXPECT_EQ(ui.center(*rt), c.expected.center());
    }

    // Deeper: a child of a nested stretched rectangle, and an object with no RectTransform, which
    // fills its parent.
    Object* inner = world.createObject("Inner", panel);
    apply(*inner->addComponent<RectTransform>(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100}});
    Object* plain = world.createObject("Plain", inner);
    Object* leaf = world.createObject("Leaf", plain);
    // Anchored to the bottom-left of Inner, reached through Plain: (610, 290 + 500) moved by (5,
    // -5) is (615, 785), and a pivot of (0, 1) lifts the top by the height of 40 to 745.
    apply(*leaf->addComponent<RectTransform>(), {{0, 1}, {0, 1}, {0, 1}, {5, -5}, {60, 40}});
    expectRect(ui.rectOf(*inner), {610, 290, 700, 500});
    expectRect(ui.rectOf(*plain), {610, 290, 700, 500});
    expectRect(ui.rectOf(*leaf), {615, 745, 60, 40});
    expectRect(ui.rectOf(*root), {0, 0, 1920, 1080});
    EXPECT_EQ(root->getComponent<Canvas>()->scaleFactor(), Vec2(s, s));
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, UiLayoutTest,
                         testing::Values(ScreenSize{1920, 1080}, ScreenSize{1280, 720}),
                         [](const auto& info) {
                             // Makes test names such as 1280x720; GoogleTest accepts only letters,
                             // digits and underscores here.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// The reference is fitted into the safe area by the smaller of the two scales; the root canvas covers
// the safe area, so anchors share out what is left over on the longer side, and nothing stretches.
TEST_F(UiFixture, TheReferenceFitsTheSafeAreaByTheSmallerScaleAndAnchorsTakeTheRest) {
    struct Case {
        const char* name;
        int width, height;
        SafeInsets insets;
        float scale;
        Rect root; // the root canvas, in reference pixels
    };
    // The insets are left, top, right, bottom. For 2048 x 1536 the scales are 1.067 by width and
    // 1.422 by height; the smaller wins, and 1536 / 1.067 gives a root 1440 high. With the notch,
    // 2200 x 1020 is left, the height decides with 1020 / 1080, and the root starts at 120 divided
    // by that scale, about 127.1. In the last case 700 + 700 exceeds 1280, so the insets count as
    // none.
    const Case cases[] = {
        {"16:9", 1920, 1080, {}, 1.0f, {0, 0, 1920, 1080}},
        {"16:9 small", 1280, 720, {}, 2.0f / 3.0f, {0, 0, 1920, 1080}},
        {"20:9", 2400, 1080, {}, 1.0f, {0, 0, 2400, 1080}},
        {"4:3", 2048, 1536, {}, 2048.0f / 1920.0f, {0, 0, 1920, 1440}},
        {"20:9 with a notch and a bar",
         2400,
         1080,
         {120, 0, 80, 60},
         1020.0f / 1080.0f,
         {120 * 1080.0f / 1020.0f, 0, 2200 * 1080.0f / 1020.0f, 1080}},
        {"insets wider than the screen are ignored",
         1280,
         720,
         {700, 0, 700, 0},
         2.0f / 3.0f,
         {0, 0, 1920, 1080}},
    };
    Object* root = canvas("Canvas");
    Object* corner = world.createObject("Corner", root); // a 100 x 100 badge in the bottom-right corner
    apply(*corner->addComponent<RectTransform>(), {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}});
    Object* middle = world.createObject("Middle", root); // a 400 x 200 panel in the centre
    apply(*middle->addComponent<RectTransform>(),
          {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
    // The objects are built once and their rectangles must follow each new screen. Every case sets
    // both size and insets, so nothing carries over from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen::setSize(c.width, c.height);
        Screen::setSafeInsets(c.insets);
        EXPECT_NEAR(Screen::uiScale(), c.scale, 1e-5);
        EXPECT_EQ(Screen::scale(), Vec2(Screen::uiScale(), Screen::uiScale()));
        expectRect(ui.rectOf(*root), c.root);
        const Rect r = c.root;
        // 110 is the badge's own 100 plus its margin of 10.
        expectRect(ui.rectOf(*corner), {r.x + r.width - 110, r.y + r.height - 110, 100, 100});
        expectRect(ui.rectOf(*middle), {r.x + r.width * 0.5f - 200, r.y + r.height * 0.5f - 100, 400, 200});
        // In window pixels the badge is square and inside the safe area.
        const Rect px = corner->getComponent<RectTransform>()->pixelRect();
        EXPECT_NEAR(px.width, px.height, 1e-3);
        // The margin of 10 is in reference pixels, so it is scaled before it is added. The insets
        // are read back from Screen and not from the case, because the last case's are ignored:
        // its edge is 1280, not 580.
        EXPECT_NEAR(px.x + px.width + 10 * c.scale, float(c.width - Screen::safeInsets().right), 1e-2);
        EXPECT_NEAR(px.y + px.height + 10 * c.scale, float(c.height - Screen::safeInsets().bottom), 1e-2);
    }
    // Screen's state is static and would outlive this test, so it is put back before the fixture
    // ends.
    Screen::reset();
    EXPECT_EQ(Screen::safeInsets(), SafeInsets{}) << "no insets unless a platform reports them";
}

// Scenario points are fractions of the whole window (x of 1920, y of 1080) at any aspect; the
// controls are where the layout puts them, so a point converts to reference pixels and back.
TEST_F(UiFixture, ScenarioPointsAreFractionsOfTheWindowAtAnyAspect) {
    struct Case {
        int width, height;
        Vec2 scenario, reference;
    };
    // At 2400 x 1080 the reference area is 2400 wide, so scenario x 960, half of 1920, becomes
    // 1200. At 2048 x 1536 it is 1440 high, so scenario y 540 becomes 720.
    const Case cases[] = {
        {1920, 1080, {960, 540}, {960, 540}},     {1280, 720, {1920, 1080}, {1920, 1080}},
        {2400, 1080, {1920, 1080}, {2400, 1080}}, {2400, 1080, {960, 540}, {1200, 540}},
        {2048, 1536, {0, 1080}, {0, 1440}},       {2048, 1536, {960, 540}, {960, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::setSize(c.width, c.height);
        const Vec2 ref = Screen::fromScenario(c.scenario);
        EXPECT_NEAR(ref.x, c.reference.x, 1e-2);
        EXPECT_NEAR(ref.y, c.reference.y, 1e-2);
        const Vec2 back = Screen::toScenario(ref);
        EXPECT_NEAR(back.x, c.scenario.x, 1e-2);
        EXPECT_NEAR(back.y, c.scenario.y, 1e-2);
    }
}

TEST_F(UiFixture, ARectTransformUnderACanvasBelowAnotherIsLaidOutInsideIt) {
    Object* root = canvas("Outer");
    Object* nested = box(root, "Nested", {400, 300}, {400, 200});
    nested->addComponent<Canvas>();
    Object* child = world.createObject("Child", nested);
    auto* rt = child->addComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->size = {0, 0};
    // The child fills the nested canvas and not the screen: 400 x 200 centred on (400, 300) starts
    // at (200, 200).
    expectRect(rt->screenRect(), {200, 200, 400, 200});
}

TEST_F(UiFixture, SceneDataNamesTheUiTypesAndItsAnchorShorthandSetsBothAnchors) {
    for (const char* name : {"RectTransform", "Canvas", "Text", "Image", "Button"})
        EXPECT_NE(TypeRegistry::find(name), nullptr) << name;
    // The registered name differs from the class name: "Text" has to create a TextLabel.
    EXPECT_NE(dynamic_cast<TextLabel*>(TypeRegistry::find("Text")->create().get()), nullptr);

    const ComponentType* type = TypeRegistry::find("RectTransform");
    const FieldInfo* anchor = type->field("anchor");
    ASSERT_NE(anchor, nullptr);
    // This object is under no canvas; only its fields are read, never a rectangle.
    auto* rt = world.createObject("Box")->addComponent<RectTransform>();
    std::string error;
    ASSERT_TRUE(anchor->set(static_cast<Component*>(rt), Value::ofVec({0.25f, 0.75f, 0}, 2), error)) << error;
    EXPECT_EQ(rt->anchorMin, Vec2(0.25f, 0.75f));
    EXPECT_EQ(rt->anchorMax, Vec2(0.25f, 0.75f));
    // A value of the wrong kind is refused with a false result and a message, which the next line
    // searches.
    EXPECT_FALSE(anchor->set(static_cast<Component*>(rt), Value::ofString("middle"), error));
    EXPECT_NE(error.find("expected a vector"), std::string::npos) << error;

    registerUiTypes(); // again: the shorthand is not doubled
    // Looked up again so that the count reads the entry as it stands after the second
    // registration.
    type = TypeRegistry::find("RectTransform");
    int anchors = 0;
    for (const FieldInfo& f : type->fields) anchors += f.name == "anchor" ? 1 : 0;
    EXPECT_EQ(anchors, 1);

    // A text label's text is a field and a bindable method.
    auto* label = world.createObject("Label")->addComponent<TextLabel>();
    const ComponentType* text = TypeRegistry::find("Text");
    ASSERT_TRUE(text->field("text")->set(static_cast<Component*>(label), Value::ofString("Coins: 5"), error));
    EXPECT_EQ(label->text(), "Coins: 5");
    // The bound method replaces the text just as the field write did; it does not append.
    text->method("setText")->invoke(label, Value::ofString("Coins: 6"));
    EXPECT_EQ(label->text(), "Coins: 6");
}
