// tests/game/wiring/OncePerShowingTest.cpp — a button that pays by itself answers one press per showing
// of its panel, tapped as a player would.
#include <gtest/gtest.h>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Screen.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiTypes.hpp"
#include "game/wiring/OncePerShowing.hpp"
#include "game/wiring/WiringTypes.hpp"

namespace {

// What the button pays with: counts the payments.
class Till : public engine::Component {
public:
    int paid = 0;
    void Pay() { ++paid; }
    static void reflect(engine::Reflector<Till>& r) { r.method("Pay", &Till::Pay); }
};

// Builds by hand an entry for a button's onClick list. The method is looked up by its registered
// name, so the type must be in the registry before this runs; the constructor therefore registers
// everything first.
engine::BoundCall callOf(engine::Component* target, const char* type, const char* method) {
    engine::BoundCall call;
    call.target = engine::Ref<engine::Component>(target);
    call.method = engine::TypeRegistry::find(type)->method(method);
    call.methodName = method;
    return call;
}

class OncePerShowingTest : public ::testing::Test {
protected:
    OncePerShowingTest() {
        engine::Screen::reset();
        engine::registerUiTypes();
        village::registerWiringTypes();
        engine::TypeRegistry::add<Till>("Till");
        till = world.createObject("Till")->addComponent<Till>();
        world.createObject("Canvas")->addComponent<engine::Canvas>();
        panel = world.createObject("Panel", world.findByName("Canvas"));
        engine::Object* o = world.createObject("Collect", panel);
        auto* rect = o->addComponent<engine::RectTransform>();
        rect->setAnchor({0, 0});
        // The same point that tap() touches, so the button and the finger cannot drift apart.
        rect->position = centre;
        rect->size = {300, 120};
        o->addComponent<engine::Image>();
        button = o->addComponent<engine::Button>();
        auto* helper = o->addComponent<OncePerShowing>();
        // Spend stands ahead of Pay in the list, and the first tap must still pay: using up the
        // showing may not cut off the calls after it.
        button->onClick.calls.push_back(callOf(helper, "OncePerShowing", "Spend"));
        button->onClick.calls.push_back(callOf(till, "Till", "Pay"));
        // Lets the new objects have their first frame before a test taps or hides anything.
        world.frame();
    }
    // The screen state is static and outlives the fixture, so it is reset here as well as at the
    // start.
    ~OncePerShowingTest() override { engine::Screen::reset(); }

    // One whole press takes two frames, down in one and up in the next, under a new finger number
    // each time: 1, 2, 3.
    void tap() {
        input.pushTouchDown(++finger, centre, engine::PointerSpace::Reference);
        world.frame();
        input.pushTouchUp(finger, centre, engine::PointerSpace::Reference);
        world.frame();
    }
    void showAgain() {
        panel->setActive(false);
        // A frame passes with the panel hidden, so hiding and showing do not fall in the same
        // frame.
        world.frame();
        panel->setActive(true);
        world.frame();
    }

    // The order matters: input is built on the world and ui on both, and members are destroyed in
    // reverse.
    engine::World world;
    engine::Input input{world};
    engine::UiSystem ui{world, input};
    engine::Vec2 centre{960, 540};
    int finger = 0;
    Till* till = nullptr;
    engine::Object* panel = nullptr;
    engine::Button* button = nullptr;
};

TEST_F(OncePerShowingTest, APayingButtonPaysOncePerShowingOfItsPanel) {
    tap();
    tap();
    tap();
    EXPECT_EQ(till->paid, 1) << "taps on a panel that is still up pay nothing more";
    EXPECT_FALSE(button->interactable);
    showAgain();
    EXPECT_TRUE(button->interactable) << "a new showing";
    tap();
    tap();
    // One payment from the first showing and one from the second; the fifth tap adds nothing.
    EXPECT_EQ(till->paid, 2);
}

TEST_F(OncePerShowingTest, AShowingLeavesAButtonTheSceneKeepsNonInteractableAsItIs) {
    // Switched off from outside, not by a press, so the new showing has nothing of the helper's
    // own to undo.
    button->setInteractable(false);
    showAgain();
    EXPECT_FALSE(button->interactable);
    tap();
    EXPECT_EQ(till->paid, 0);
}

} // namespace
