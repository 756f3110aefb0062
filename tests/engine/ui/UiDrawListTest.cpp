// tests/engine/ui/UiDrawListTest.cpp — the draw list's order, contents and tints; the live lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "engine/data/Value.hpp"
#include "tests/engine/ui/UiFixture.hpp"

using namespace engine;
using uitest::UiFixture;

namespace {

// Builds small canvases through UiFixture, asks the UiSystem for a flat draw list and compares it
// item by item: paint order, copied fields, button tints and over-long label text. Other tests
// compare the system's lists of live components as objects switch off, go away or exist before the
// system does. Touches and destroyed objects are checked after a world frame, while changes to a
// button or to active state are checked at once, with no frame between. This helper reduces a list
// to object names; an item with a null source gets a fixed name instead.
std::vector<std::string> names(const std::vector<UiDrawItem>& items) {
    std::vector<std::string> out;
    for (const UiDrawItem& item : items)
        out.push_back(item.source ? item.source->object().name() : "(overlay)");
    return out;
}

} // namespace

// Front is made first but has sort order 3, so its panel must follow everything under Back, which
// has order 0. Within Back the order is depth first: Panel, its child Title, then the later
// sibling Footer.
TEST_F(UiFixture, TheDrawListFollowsCanvasSortOrderThenHierarchyOrderThenOverlays) {
    Object* front = canvas("Front", 3);
    box(front, "FrontPanel", {960, 540}, {100, 100})->addComponent<Image>();
    Object* back = canvas("Back", 0);
    Object* panel = box(back, "Panel", {960, 540}, {800, 600});
    panel->addComponent<Image>();
    box(panel, "Title", {400, 50}, {600, 80})->addComponent<TextLabel>();
    box(back, "Footer", {960, 1000}, {1920, 80})->addComponent<Image>();
    Object* hidden = box(back, "Hidden", {960, 540}, {10, 10});
    hidden->addComponent<Image>();
    // Two separate ways to be left out: Hidden has an inactive object, while Off below keeps its
    // object active and disables only the Image.
    hidden->setActive(false);
    box(back, "Off", {960, 540}, {10, 10})->addComponent<Image>()->setEnabled(false);
    world.createObject("NotUi")->addComponent<Image>(); // under no canvas: never drawn

    UiOverlay ad;
    ad.hitTest = [](Vec2) { return false; };
    // Appends straight to the list being built. No source is set, which is how names() tells this
    // item from one made by a component.
    ad.draw = [](std::vector<UiDrawItem>& out) {
        UiDrawItem item;
        item.rect = {0, 0, 1920, 1080};
        item.color = Color::black();
        out.push_back(item);
    };
    ui.addOverlay(ad);

    std::vector<UiDrawItem> items;
    ui.buildDrawList(items);
    EXPECT_EQ(names(items),
              (std::vector<std::string>{"Panel", "Title", "Footer", "FrontPanel", "(overlay)"}));
    EXPECT_EQ(items[1].kind, UiDrawItem::Kind::Text);
    // Title is placed from Panel's top-left corner. Panel is 800 x 600 around (960, 540), so it
    // starts at (560, 240); adding (400, 50) puts Title's centre at (960, 290), and half of 600 x
    // 80 back from there is (660, 250).
    EXPECT_EQ(items[1].rect, (Rect{660, 250, 600, 80}));

    // Built again from scratch: the same list, not an appended one.
    ui.buildDrawList(items);
    EXPECT_EQ(items.size(), 5u);
}

TEST_F(UiFixture, DrawItemsCarryWhatTheRendererNeeds) {
    Object* c = canvas("Canvas");
    auto* image = box(c, "Bar", {960, 100}, {400, 40})->addComponent<Image>();
    image->sprite.name = "ui/bar";
    image->color = {1, 0, 0, 0.5f};
    image->fillMethod = FillMethod::Radial360;
    image->fillOrigin = FillOrigin::RadialTop;
    image->fillClockwise = false;
    image->fillAmount = 1.5f; // clamped when drawn
    image->cornerRadius = 12;
    image->preserveAspect = true;
    auto* label = box(c, "Coins", {960, 200}, {400, 60})->addComponent<TextLabel>();
    label->setText("Münzen: 100");
    label->color = {1, 1, 0, 1};
    label->fontSize = 48;
    label->alignment = TextAlignment::MiddleRight;
    label->bold = true;
    label->wrap = false;

    std::vector<UiDrawItem> items;
    ui.buildDrawList(items);
    // Stops the test here on a wrong count, because both items are indexed below.
    ASSERT_EQ(items.size(), 2u);
    const UiDrawItem& bar = items[0];
    EXPECT_EQ(bar.kind, UiDrawItem::Kind::Image);
    // The box is given by its centre, the item by its corner: 960 - 400 / 2 = 760 and 100 - 40 / 2
    // = 80.
    EXPECT_EQ(bar.rect, (Rect{760, 80, 400, 40}));
    EXPECT_EQ(bar.sprite, "ui/bar");
    EXPECT_EQ(bar.color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(bar.fillMethod, FillMethod::Radial360);
    EXPECT_EQ(bar.fillOrigin, FillOrigin::RadialTop);
    EXPECT_FALSE(bar.fillClockwise);
    EXPECT_EQ(bar.fillAmount, 1.0f);
    EXPECT_EQ(bar.cornerRadius, 12.0f);
    EXPECT_TRUE(bar.preserveAspect);
    const UiDrawItem& text = items[1];
    EXPECT_EQ(text.kind, UiDrawItem::Kind::Text);
    EXPECT_EQ(text.text, "Münzen: 100");
    EXPECT_EQ(text.color, (Color{1, 1, 0, 1}));
    EXPECT_EQ(text.fontSize, 48.0f);
    EXPECT_EQ(text.alignment, TextAlignment::MiddleRight);
    EXPECT_TRUE(text.bold);
    EXPECT_FALSE(text.wrap);
    // The item points back at its component; colourOf in the next test depends on this to find a
    // graphic.
    EXPECT_EQ(text.source, label);
}

TEST_F(UiFixture, AButtonTintsItsTargetGraphicByItsState) {
    Object* c = canvas("Canvas");
    Button* b = button(c, "Play", {960, 540});
    auto* image = b->object().getComponent<Image>();
    // A red of 0.5 rather than 1 shows that a tint multiplies the graphic's colour; a tint that
    // replaced the colour would fail the comparisons below.
    image->color = {0.5f, 1, 1, 1};
    auto* caption = box(c, "Caption", {960, 800}, {200, 50})->addComponent<TextLabel>();
    caption->color = Color::white();
    Button* labelled = button(c, "Labelled", {300, 800});
    // Labelled has an Image of its own too, but its tint must go to the caption: white times the
    // green normalColor gives plain green.
    labelled->targetGraphic = caption;
    labelled->normalColor = {0, 1, 0, 1};

    // Builds a new list on each call, so it reports the tint for the button's state at that
    // moment. A graphic missing from the list fails the test, and the clear colour is returned
    // only to complete the function.
    auto colourOf = [&](const Component* source) {
        std::vector<UiDrawItem> items;
        ui.buildDrawList(items);
        for (const UiDrawItem& item : items)
            if (item.source == source) return item.color;
        ADD_FAILURE() << "not drawn";
        return Color::clear();
    };
    EXPECT_EQ(colourOf(image), (Color{0.5f, 1, 1, 1}));
    EXPECT_EQ(colourOf(caption), (Color{0, 1, 0, 1})); // an explicit target instead of the own image

    input.pushTouchDown(1, {960, 540}, PointerSpace::Reference);
    // The pushed touch reaches the button during a frame, so each push is followed by one before
    // the colour is read.
    world.frame();
    EXPECT_EQ(colourOf(image), (Color{0.5f, 1, 1, 1} * b->pressedColor));
    input.pushTouchUp(1, {960, 540}, PointerSpace::Reference);
    world.frame();
    EXPECT_EQ(colourOf(image), (Color{0.5f, 1, 1, 1}));

    b->interactable = false;
    // No frame has run since interactable changed: the tint comes from the button's state when the
    // list is built.
    EXPECT_EQ(colourOf(image), (Color{0.5f, 1, 1, 1} * b->disabledColor));
    b->setEnabled(false); // a button that is not live tints nothing
    EXPECT_EQ(colourOf(image), (Color{0.5f, 1, 1, 1}));
    EXPECT_EQ(image->color, (Color{0.5f, 1, 1, 1})); // the graphic's own colour is never changed
}

TEST_F(UiFixture, ComponentsEnterAndLeaveTheLiveListsAsTheyBecomeLive) {
    Object* c = canvas("Canvas");
    Button* b = button(c, "Play", {960, 540});
    box(c, "Label", {960, 540}, {10, 10})->addComponent<TextLabel>();
    EXPECT_EQ(ui.liveCanvases().size(), 1u);
    // The button's own Image and the TextLabel; a Button is not itself a graphic.
    EXPECT_EQ(ui.liveGraphics().size(), 2u);
    EXPECT_EQ(ui.liveButtons().size(), 1u);

    // Only the canvas object is switched off, yet the button and graphics below it must leave
    // their lists too, and come back when it is switched on.
    c->setActive(false);
    EXPECT_TRUE(ui.liveCanvases().empty());
    EXPECT_TRUE(ui.liveGraphics().empty());
    EXPECT_TRUE(ui.liveButtons().empty());
    EXPECT_TRUE(ui.buttons().empty());
    c->setActive(true);
    EXPECT_EQ(ui.liveGraphics().size(), 2u);
    EXPECT_EQ(ui.buttons(), std::vector<Button*>{b});

    world.destroy(&b->object());
    world.frame();
    // The button took its Image with it, so only the label is left.
    EXPECT_EQ(ui.liveGraphics().size(), 1u);
    EXPECT_TRUE(ui.liveButtons().empty());

    world.dropAll(); // a kill: no callbacks, yet nothing is left pointing at freed components
    EXPECT_TRUE(ui.liveCanvases().empty());
    EXPECT_TRUE(ui.liveGraphics().empty());
    EXPECT_TRUE(ui.topmostAt({960, 540}).kind == UiHit::Kind::None);
}

// Does without UiFixture, whose UiSystem exists before any component. Here the canvas and image
// come first, so the constructor has to collect what is already live.
TEST(UiSystemLifetime, AUiSystemMadeLaterFindsTheLiveComponentsAndOneGoneFirstIsForgotten) {
    World world;
    Input input(world);
    Object* c = world.createObject("Canvas");
    c->addComponent<Canvas>();
    world.createObject("Image", c)->addComponent<Image>();
    // Held by pointer so that it can be destroyed while the world, the input and the components
    // live on.
    auto ui = std::make_unique<UiSystem>(world, input);
    EXPECT_EQ(UiSystem::of(world), ui.get());
    EXPECT_EQ(ui->liveCanvases().size(), 1u);
    EXPECT_EQ(ui->liveGraphics().size(), 1u);
    EXPECT_EQ(ui->topmostAt({5, 5}).kind, UiHit::Kind::Image); // no RectTransform: it fills the canvas

    ui.reset();
    EXPECT_EQ(UiSystem::of(world), nullptr);
    c->setActive(false); // the components leave a list that is gone: nothing to touch
    c->setActive(true);
    // A touch and a frame must still run with no UiSystem in the world to receive them.
    input.pushTouchDown(1, {5, 5}, PointerSpace::Reference);
    world.frame();
}

TEST_F(UiFixture, ATextLabelKeepsAtMostItsLimitAndCutsOnACharacterBoundary) {
    const size_t limit = TextLabel::kMaxTextBytes;
    struct Case {
        const char* what;
        std::string text;
        size_t kept; // bytes left
    };
    // The limit counts bytes, not characters. In the two-byte case, limit - 1 letters plus 2 bytes
    // make limit + 1; cutting at the limit would keep half a character, so the whole character
    // goes and limit - 1 bytes stay. A character that ends exactly at the limit is kept. The
    // literal ending in "b" is split in two because b is a hex digit and would otherwise be read
    // as part of the \x80 escape.
    const Case cases[] = {
        {"exactly the limit", std::string(limit, 'a'), limit},
        {"one byte over", std::string(limit + 1, 'a'), limit},
        {"a two-byte character across the limit", std::string(limit - 1, 'a') + "\xC3\xA9", limit - 1},
        {"a four-byte character across the limit", std::string(limit - 2, 'a') + "\xF0\x9F\x98\x80",
         limit - 2},
        {"a four-byte character ending at the limit",
         std::string(limit - 4, 'a') + "\xF0\x9F\x98\x80"
                                       "b",
         limit},
        {"twenty megabytes", std::string(20u << 20, 'x'), limit},
    };
    Object* c = canvas("Canvas");
    const FieldInfo* field = TypeRegistry::find("Text")->field("text");
    ASSERT_NE(field, nullptr);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const bool cut = k.text.size() > limit;
        // Both sizes in the warning are bytes, and the second is the length really kept, which may
        // be below the limit.
        const std::string line = "engine: warning: ui: the text of \"Label\" is " +
                                 std::to_string(k.text.size()) + " bytes, over the limit of 64 KiB; cut to " +
                                 std::to_string(k.kept) + " bytes";
        {
            // Game code and bound calls: setText.
            LogCapture log;
            auto* label = box(c, "Label", {960, 540}, {400, 60})->addComponent<TextLabel>();
            label->setText(k.text);
            EXPECT_EQ(label->text(), k.text.substr(0, k.kept));
            EXPECT_EQ(log.lines(), cut ? std::vector<std::string>{line} : std::vector<std::string>{});
            label->object().setActive(false); // out of the next draw list
        }
        {
            // Scene data writes the field before the label is enabled.
            LogCapture log;
            Object* o = box(c, "Label", {960, 540}, {400, 60});
            // Switched off before the label is added, so the label becomes live only at
            // setActive(true), after its text has been written.
            o->setActive(false);
            auto* label = o->addComponent<TextLabel>();
            std::string error;
            ASSERT_TRUE(field->set(static_cast<Component*>(label), Value::ofString(k.text), error)) << error;
            o->setActive(true);
            std::vector<UiDrawItem> items;
            ui.buildDrawList(items);
            // One item only, because each earlier label was switched off when its block ended.
            ASSERT_EQ(items.size(), 1u);
            EXPECT_EQ(items[0].text.size(), k.kept);
            // Read after both enabling and drawing, so a second warning from either step would
            // fail the comparison. Text within the limit must log nothing.
            EXPECT_EQ(log.lines(), cut ? std::vector<std::string>{line} : std::vector<std::string>{});
            o->setActive(false);
        }
    }
}
