// tests/engine/ui/UiPressTest.cpp — which button a touch presses: same button at both ends, the topmost one,
// pressable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "tests/engine/ui/UiFixture.hpp"

using namespace engine;
using uitest::UiFixture;

using Presses = std::vector<std::string>;

TEST_F(UiFixture, ATouchThatBeginsAndEndsOnAButtonPressesItOnceOnRelease) {
    Object* c = canvas("Canvas");
    button(c, "Play", {960, 540});
    input.pushTouchDown(1, {960, 540}, PointerSpace::Reference);
    world.frame();
    EXPECT_TRUE(presses().empty());                             // nothing on the way down
    input.pushTouchUp(1, {1000, 560}, PointerSpace::Reference); // still inside
    world.frame();
    EXPECT_EQ(presses(), Presses{"Play"});
    world.frame();
    EXPECT_EQ(presses(), Presses{"Play"});
}

TEST_F(UiFixture, APressRunsEveryBoundCallInOrder) {
    Object* c = canvas("Canvas");
    Button* b = button(c, "First", {960, 540});
    // button() has already bound "First", so this call goes behind it in the list.
    b->onClick.calls.push_back(pressCall("Second"));
    tap({960, 540});
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument
    // in two.
    EXPECT_EQ(presses(), (Presses{"First", "Second"}));
}

TEST_F(UiFixture, AMouseClickPressesAButtonAsTheFirstTouch) {
    Screen::setSize(1280, 720);
    Object* c = canvas("Canvas");
    button(c, "Play", {960, 540});
    // Window to reference: 1920 / 1280 = 1.5, so (640, 360) becomes (960, 540), the button's
    // centre.
    input.pushMouseDown(0, {640, 360}); // window pixels: the centre
    world.frame();
    input.pushMouseUp(0, {640, 360});
    world.frame();
    EXPECT_EQ(presses(), Presses{"Play"});
}

TEST_F(UiFixture, ATouchMustBeginAndEndOverTheSameButton) {
    Object* c = canvas("Canvas");
    button(c, "A", {400, 500});
    button(c, "B", {1400, 500});
    struct Case {
        const char* name;
        Vec2 from, to;
        Presses expected;
    };
    // With the default size of 200 x 100, A spans x 300 to 500 and B x 1300 to 1500, both y 450 to
    // 550. In the last case the finger goes from (1350, 460) to (1450, 540) and is inside B at
    // both ends, so the distance between them does not matter.
    const Case cases[] = {
        {"begins on A, ends on B", {400, 500}, {1400, 500}, {}},
        {"begins on B, ends on A", {1400, 500}, {400, 500}, {}},
        {"begins on A, ends on empty space", {400, 500}, {900, 900}, {}},
        {"begins on empty space, ends on A", {900, 900}, {400, 500}, {}},
        {"begins and ends on B", {1350, 460}, {1450, 540}, {"B"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases share one canvas and one log, so the presses of the case before have to go
        // first.
        log->presses.clear();
        touch(k.from, k.to);
        EXPECT_EQ(presses(), k.expected);
    }
}

TEST_F(UiFixture, ATouchThatLeavesAndComesBackPressesAndTheTintShowsOnlyWhileOver) {
    Object* c = canvas("Canvas");
    Button* b = button(c, "A", {400, 500});
    input.pushTouchDown(1, {400, 500}, PointerSpace::Reference);
    world.frame();
    EXPECT_TRUE(b->isHeld());
    EXPECT_EQ(b->currentTint(), b->pressedColor);
    // A ends at x 500 and y 550, so this is well outside; the finger stays down, and the touch
    // still belongs to A when it returns to (410, 510).
    input.pushTouchMove(1, {1000, 900}, PointerSpace::Reference);
    world.frame();
    EXPECT_FALSE(b->isHeld());
    EXPECT_EQ(b->currentTint(), b->normalColor);
    input.pushTouchMove(1, {410, 510}, PointerSpace::Reference);
    world.frame();
    EXPECT_TRUE(b->isHeld());
    input.pushTouchUp(1, {410, 510}, PointerSpace::Reference);
    world.frame();
    EXPECT_FALSE(b->isHeld());
    EXPECT_EQ(presses(), Presses{"A"});
}

// Two buttons overlap at (960, 540); the second one listed is expected on top.
TEST_F(UiFixture, APressGoesToTheTopmostButton) {
    // `build` is a plain function pointer, so the lambdas can't capture the test and get the
    // fixture as an argument instead.
    struct Case {
        const char* name;
        void (*build)(UiFixture& f);
        const char* expected;
    };
    const Case cases[] = {
        {"the later sibling is above the earlier",
         [](UiFixture& f) {
             Object* c = f.canvas("Canvas");
             f.button(c, "Earlier", {960, 540});
             f.button(c, "Later", {960, 540});
         },
         "Later"},
        {"a child is above its parent",
         [](UiFixture& f) {
             Object* c = f.canvas("Canvas");
             // The parent's corner is (960 - 300, 540 - 200) = (660, 340); the child's (300, 200)
             // counts from there and comes out at (960, 540).
             Button* parent = f.button(c, "Parent", {960, 540}, {600, 400});
             f.button(&parent->object(), "Child", {300, 200}); // the parent's centre, in its rectangle
         },
         "Child"},
        {"a later sibling covers an earlier one's child",
         [](UiFixture& f) {
             Object* c = f.canvas("Canvas");
             Button* first = f.button(c, "First", {960, 540}, {600, 400});
             f.button(&first->object(), "FirstChild", {300, 200});
             f.button(c, "Second", {960, 540});
         },
         "Second"},
        {"a higher sort order is above, whatever the hierarchy",
         [](UiFixture& f) {
             // The higher canvas is made first: by creation order alone "Bottom" would win, so the
             // sort order has to be what gives this result.
             f.button(f.canvas("Top", 5), "OnTop", {960, 540});
             f.button(f.canvas("Bottom", 0), "Below", {960, 540});
         },
         "OnTop"},
        {"a negative sort order is below the default",
         [](UiFixture& f) {
             f.button(f.canvas("Default", 0), "Default", {960, 540});
             f.button(f.canvas("Back", -1), "Back", {960, 540});
         },
         "Default"},
        {"equal sort orders: the later canvas is above",
         [](UiFixture& f) {
             f.button(f.canvas("One", 2), "One", {960, 540});
             f.button(f.canvas("Two", 2), "Two", {960, 540});
         },
         "Two"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        world.dropAll();
        // The old log goes with the world, so a new one must stand before `build` runs:
        // pressCall() binds the current `log`. It also starts with no presses.
        log = world.createObject("Log")->addComponent<uitest::PressLog>();
        k.build(*this);
        UiHit hit = ui.topmostAt({960, 540});
        ASSERT_EQ(hit.kind, UiHit::Kind::Button) << hit.describe();
        EXPECT_EQ(hit.button->object().name(), k.expected);
        std::vector<Button*> order = ui.buttons();
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order.back(), hit.button); // buttons() lists bottom first
        tap({960, 540});
        EXPECT_EQ(presses(), Presses{k.expected});
    }
}

// A button lies on top of "Below"; `spoil` takes the top one's press away.
TEST_F(UiFixture, AButtonThatIsNotPressableTakesNoPressAndBlocksOnlyWhileLive) {
    // `pressable` and `hitKind` are separate questions: a button with interactable false can't be
    // pressed, yet is still what the touch hits, so "Below" gets nothing.
    struct Case {
        const char* name;
        void (*spoil)(Button& top);
        bool pressable;
        Presses expected; // what a tap on both presses
        UiHit::Kind hitKind;
    };
    // Disabling the Button component leaves the Image on the same object live, so the hit turns
    // from Button into Image and still blocks. Deactivating the object takes both away, and the
    // tap falls through to "Below".
    const Case cases[] = {
        {"pressable", [](Button&) {}, true, {"Top"}, UiHit::Kind::Button},
        {"not interactable: blocks",
         [](Button& b) { b.interactable = false; },
         false,
         {},
         UiHit::Kind::Button},
        {"component disabled: its image blocks",
         [](Button& b) { b.setEnabled(false); },
         false,
         {},
         UiHit::Kind::Image},
        {"object inactive: the one below gets it",
         [](Button& b) { b.object().setActive(false); },
         false,
         {"Below"},
         UiHit::Kind::Button},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        world.dropAll();
        log = world.createObject("Log")->addComponent<uitest::PressLog>();
        Object* c = canvas("Canvas");
        button(c, "Below", {960, 540});
        Button* top = button(c, "Top", {960, 540});
        k.spoil(*top);
        EXPECT_EQ(ui.isPressable(*top), k.pressable);
        EXPECT_EQ(ui.topmostAt({960, 540}).kind, k.hitKind);
        tap({960, 540});
        EXPECT_EQ(presses(), k.expected);
    }
}

// The button is pressable when the finger lands and is changed while it is held; having been under
// both ends of the touch is then not enough.
TEST_F(UiFixture, AButtonThatStopsBeingPressableDuringATouchIsNotPressed) {
    struct Case {
        const char* name;
        void (*spoil)(Button& b);
    };
    const Case cases[] = {
        {"made not interactable", [](Button& b) { b.interactable = false; }},
        {"disabled", [](Button& b) { b.setEnabled(false); }},
        {"deactivated", [](Button& b) { b.object().setActive(false); }},
        {"destroyed", [](Button& b) { b.world().destroy(&b.object()); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        world.dropAll();
        log = world.createObject("Log")->addComponent<uitest::PressLog>();
        Button* b = button(canvas("Canvas"), "A", {960, 540});
        input.pushTouchDown(1, {960, 540}, PointerSpace::Reference);
        world.frame();
        // In the "destroyed" case `b` must not be used after this call; the lines below read only
        // the log, which sits on an object of its own.
        k.spoil(*b);
        world.frame(); // the held touch meets the changed button
        input.pushTouchUp(1, {960, 540}, PointerSpace::Reference);
        world.frame();
        EXPECT_TRUE(presses().empty());
    }
}

TEST_F(UiFixture, ImagesBlockUnlessTheyAreNoRaycastTargetAndTextNeverDoes) {
    struct Case {
        const char* name;
        void (*cover)(UiFixture& f, Object* canvas);
        Presses expected;
    };
    const Case cases[] = {
        {"an image above blocks",
         [](UiFixture& f, Object* c) {
             f.box(c, "Panel", {960, 540}, {800, 800})->addComponent<Image>();
         },
         {}},
        {"a transparent image above still blocks",
         [](UiFixture& f, Object* c) {
             // Blocking doesn't depend on alpha: a see-through image needs raycastTarget false, as
             // in the next case, to let touches by.
             f.box(c, "Glass", {960, 540}, {800, 800})->addComponent<Image>()->color = Color::clear();
         },
         {}},
        {"a fader with raycastTarget false does not",
         [](UiFixture& f, Object* c) {
             f.box(c, "Fader", {960, 540}, {1920, 1080})->addComponent<Image>()->raycastTarget = false;
         },
         {"Play"}},
        {"a text label does not",
         [](UiFixture& f, Object* c) {
             f.box(c, "Caption", {960, 540}, {800, 800})->addComponent<TextLabel>();
         },
         {"Play"}},
        {"a disabled image does not",
         [](UiFixture& f, Object* c) {
             f.box(c, "Off", {960, 540}, {800, 800})->addComponent<Image>()->setEnabled(false);
         },
         {"Play"}},
        {"an image beside it does not",
         [](UiFixture& f, Object* c) {
             f.box(c, "Aside", {200, 200}, {100, 100})->addComponent<Image>();
         },
         {"Play"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        world.dropAll();
        log = world.createObject("Log")->addComponent<uitest::PressLog>();
        Object* c = canvas("Canvas");
        button(c, "Play", {960, 540});
        // Has to come after the button: the later sibling is on top, so a cover added first would
        // lie under "Play" and block nothing.
        k.cover(*this, c);
        tap({960, 540});
        EXPECT_EQ(presses(), k.expected);
    }
}

TEST_F(UiFixture, TouchesOnAButtonsIconOrLabelGoToTheButton) {
    Object* c = canvas("Canvas");
    // Shop's corner is (760, 440), so the icon's centre falls at (860, 540) and the label's at
    // (1010, 540), the two points tapped below.
    Button* b = button(c, "Shop", {960, 540}, {400, 200});
    box(&b->object(), "Icon", {100, 100}, {80, 80})->addComponent<Image>();
    box(&b->object(), "Label", {250, 100}, {200, 60})->addComponent<TextLabel>();
    UiHit hit = ui.topmostAt({860, 540}); // on the icon
    EXPECT_EQ(hit.button, b);
    // The hit keeps two answers: `button` is who gets the press, `element` is the thing under the
    // finger.
    EXPECT_EQ(hit.element->object().name(), "Icon");
    EXPECT_NE(hit.describe().find("through image \"Icon\""), std::string::npos) << hit.describe();
    tap({860, 540});
    tap({1010, 540});
    EXPECT_EQ(presses(), (Presses{"Shop", "Shop"}));
}

TEST_F(UiFixture, AButtonWithoutAnImageTakesTouchesOverItsRectangle) {
    Object* c = canvas("Canvas");
    button(c, "Below", {960, 540});
    // Built by hand, since button() would add an Image. Bare is the later sibling and wins over
    // "Below" with its rectangle alone, 100 x 100 about the same centre.
    Object* bare = box(c, "Bare", {960, 540}, {100, 100});
    bare->addComponent<Button>()->onClick.calls.push_back(pressCall("Bare"));
    tap({960, 540});
    EXPECT_EQ(presses(), Presses{"Bare"});
}

TEST_F(UiFixture, UiUnderAHiddenCanvasIsNeitherHitNorPressed) {
    Object* shown = canvas("Shown");
    button(shown, "Low", {960, 540});
    // Sort order 10 puts this canvas above "Shown", so "High" would take the tap if the disabled
    // canvas still counted.
    Object* hidden = canvas("Hidden", 10);
    button(hidden, "High", {960, 540});
    hidden->getComponent<Canvas>()->setEnabled(false);
    tap({960, 540});
    EXPECT_EQ(presses(), Presses{"Low"});

    // A canvas below another one: disabling it hides its subtree only.
    Object* nested = box(shown, "Popup", {960, 540}, {600, 600});
    auto* popupCanvas = nested->addComponent<Canvas>();
    // Popup's corner is (660, 240), which puts this button at (960, 540), right above "Low".
    button(nested, "PopupButton", {300, 300});
    EXPECT_EQ(ui.topmostAt({960, 540}).button->object().name(), "PopupButton");
    popupCanvas->setEnabled(false);
    EXPECT_EQ(ui.topmostAt({960, 540}).button->object().name(), "Low");
}

TEST_F(UiFixture, AFullScreenOverlayTakesEveryTouchUntilItIsRemoved) {
    // A sort order of 100 still doesn't lift the canvas over an overlay.
    Object* c = canvas("Canvas", 100);
    button(c, "Play", {960, 540});
    std::vector<TouchPhase> seen;
    UiOverlay ad;
    ad.name = "interstitial";
    ad.hitTest = [](Vec2) { return true; };
    // Holds `seen` by reference while `ui` outlives this function, so the overlay has to be
    // removed before the test returns, as it is below.
    ad.touch = [&](const Touch& t) { seen.push_back(t.phase); };
    int id = ui.addOverlay(ad);

    UiHit hit = ui.topmostAt({960, 540});
    EXPECT_EQ(hit.kind, UiHit::Kind::Overlay);
    EXPECT_EQ(hit.describe(), "overlay \"interstitial\"");
    touch({960, 540}, {960, 540});
    touch({10, 10}, {1900, 1070});
    EXPECT_TRUE(presses().empty());
    // Two touches, each one Began and one Ended: even the second, which lifts at the opposite
    // corner from where it landed, reports no separate move.
    EXPECT_EQ(seen, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began,
                                             TouchPhase::Ended}));

    // Removed while a touch it took is down: that touch ends with it, the next one reaches the button.
    input.pushTouchDown(1, {960, 540}, PointerSpace::Reference);
    world.frame();
    ui.removeOverlay(id);
    input.pushTouchUp(1, {960, 540}, PointerSpace::Reference);
    world.frame();
    EXPECT_TRUE(presses().empty());
    tap({960, 540});
    EXPECT_EQ(presses(), Presses{"Play"});
}

TEST_F(UiFixture, ABannerOverlayTakesOnlyTheTouchesOnItsRectangle) {
    Object* c = canvas("Canvas");
    button(c, "Top", {960, 100});
    button(c, "Bottom", {960, 1040});
    UiOverlay banner;
    banner.name = "banner";
    // Covers x 660 to 1260 and y 990 to 1080, so the tap at (960, 1040) is taken and the one at
    // (960, 100) passes. No `touch` handler is set: the hit test alone is enough to keep a touch
    // from the buttons.
    banner.hitTest = [](Vec2 p) { return Rect{660, 990, 600, 90}.contains(p); };
    ui.addOverlay(banner);
    tap({960, 1040});
    tap({960, 100});
    EXPECT_EQ(presses(), Presses{"Top"});
}

TEST_F(UiFixture, ADescriptionNamesWhatTakesTheTouch) {
    Object* c = canvas("Canvas");
    Object* menu = world.createObject("Menu", c);
    Button* play = button(menu, "Play", {960, 540});
    box(c, "Fader", {200, 200}, {100, 100})->addComponent<Image>();
    EXPECT_EQ(ui.topmostAt({960, 540}).describe(), "button \"Play\" (/Canvas/Menu/Play)");
    play->interactable = false;
    // Still described as the button, since a button that can't be pressed goes on blocking; the
    // suffix tells why a tap there does nothing.
    EXPECT_EQ(ui.topmostAt({960, 540}).describe(), "button \"Play\" (/Canvas/Menu/Play), not interactable");
    EXPECT_EQ(ui.topmostAt({200, 200}).describe(), "image \"Fader\" (/Canvas/Fader)");
    EXPECT_EQ(ui.topmostAt({1900, 10}).describe(), "nothing");
}

TEST_F(UiFixture, AFaultInABoundCallEndsThatCallAndTheFrameGoesOn) {
    class Faulty : public Component {
    public:
        void boom() { throw MissingReference("referenced target was destroyed"); }
        static void reflect(Reflector<Faulty>& r) { r.method("boom", &Faulty::boom); }
    };
    TypeRegistry::add<Faulty>("Faulty");
    auto* faulty = world.createObject("Faulty")->addComponent<Faulty>();
    Button* b = button(canvas("Canvas"), "Play", {960, 540});
    // Filled in by hand because pressCall() binds PressLog::hit. No argument is set, as boom()
    // takes none.
    BoundCall boom;
    boom.target = Ref<Component>(faulty);
    boom.method = TypeRegistry::find("Faulty")->method("boom");
    boom.methodName = "boom";
    // Goes in front of the call button() made, so "Play" in the log proves that later calls run
    // after the throw.
    b->onClick.calls.insert(b->onClick.calls.begin(), boom);
    LogCapture capture;
    tap({960, 540});
    EXPECT_TRUE(capture.has("engine: error: Faulty.boom: referenced target was destroyed"));
    EXPECT_EQ(presses(), Presses{"Play"});
}

// A phone's minimum touch size: a small button takes touches a little beyond what it draws, but a
// finger visibly on another button, or anything drawn over the margin, keeps the touch.
TEST_F(UiFixture, ASmallButtonTakesNearMissesUnlessTheFingerIsOnSomethingElse) {
    // A zero leaves widths alone; a height under 140 is raised to 140 for touches only, half the
    // gain above and half below: Big's 100 gains 20 each way, Small's 20 gains 60.
    ui.setMinimumTouchSize({0, 140});
    Object* c = canvas("Canvas");
    box(c, "Card", {960, 540}, {1200, 800})->addComponent<Image>(); // a panel behind the buttons
    button(c, "Small", {960, 470}, {300, 20}); // draws from y 460 to 480, takes 400 to 540
    button(c, "Big", {960, 400}, {300, 100});  // drawn later: 350 to 450, takes 330 to 470
    struct Case {
        const char* name;
        Vec2 at;
        const char* expected; // nullptr: the card, no button
    };
    // What is drawn beats a margin: y 465 is inside Small's 460 to 480 and also inside Big's
    // margin, which ends at 470, and Small wins. At y 455 neither is drawn, since Big stops at 450
    // and Small starts at 460, so the later sibling gets it. At y 530 Big's margin is long past,
    // and at y 320 the first margin, from 330, is not reached.
    const Case cases[] = {
        {"on the button", {960, 400}, "Big"},
        {"in its grown margin, over the card", {960, 340}, "Big"},
        {"outside every margin", {960, 320}, nullptr},
        {"on the small button, under the big one's margin", {960, 465}, "Small"},
        {"in both margins: the button drawn later", {960, 455}, "Big"},
        {"in the small one's margin only", {960, 530}, "Small"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        UiHit hit = ui.topmostAt(k.at);
        if (k.expected) {
            ASSERT_EQ(hit.kind, UiHit::Kind::Button);
            EXPECT_EQ(hit.button->object().name(), k.expected);
        } else {
            // The card spans y 140 to 940, so a miss at y 320 still hits its image rather than
            // nothing.
            EXPECT_EQ(hit.kind, UiHit::Kind::Image);
        }
    }
    Rect r = ui.touchRectOf(*world.findPath("/Canvas/Small"));
    EXPECT_EQ(r, (Rect{810, 400, 300, 140})) << "grown about its centre";
}
