// tests/game/wiring/TypeOnEnableTest.cpp — typing a label when its panel appears, after the game's own
// write of the text; and a service call with an unknown name.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Fault.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiTypes.hpp"
#include "game/presentation/AutoType.hpp"
#include "game/presentation/PresentationTypes.hpp"
#include "game/wiring/ServiceCall.hpp"
#include "game/wiring/TypeOnEnable.hpp"
#include "game/wiring/WiringTypes.hpp"

namespace {

// An inactive panel with a label and the helper, as the instruction panels are laid out.
class TypeOnEnableTest : public ::testing::Test {
protected:
    TypeOnEnableTest() {
        engine::registerUiTypes();
        registerPresentationTypes();
        village::registerWiringTypes();
        panel = world.createObject("Panel");
        panel->setActive(false); // the helper must not go live before its label is set
        label = world.createObject("Text", panel)->addComponent<engine::TextLabel>();
        typer = panel->addComponent<AutoType>();
        typer->letterPause = 0.0f; // one unit a frame
        helper = panel->addComponent<TypeOnEnable>();
        helper->label = label;
    }
    // What the game does: show the panel and write the whole text in the same call.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame();
    }
    void showWith(const std::string& text) {
        panel->setActive(true);
        label->setText(text);
    }

    engine::LogCapture capture;
    engine::World world;
    engine::Object* panel = nullptr;
    engine::TextLabel* label = nullptr;
    AutoType* typer = nullptr;
    TypeOnEnable* helper = nullptr;
};

TEST_F(TypeOnEnableTest, TheGamesWholeTextIsHiddenThenTypedFromTheNextFrame) {
    showWith("Go!");
    EXPECT_FALSE(label->enabled()); // the whole text never shows before the typing
    world.frame();
    EXPECT_TRUE(label->enabled());
    EXPECT_EQ(label->text(), "G");
    frames(2); // a unit takes a frame and the (zero) pause
    EXPECT_EQ(label->text(), "Go");
    frames(10);
    EXPECT_EQ(label->text(), "Go!");
    EXPECT_EQ(world.faultCount(), 0);
}

TEST_F(TypeOnEnableTest, AGivenMessageIsTypedInsteadOfTheLabelsText) {
    helper->message = "Hi";
    showWith("ignored");
    frames(10);
    EXPECT_EQ(label->text(), "Hi");
}

TEST_F(TypeOnEnableTest, ClosedBeforeTypingTheLabelShowsAgainAndTheNextShowingTypesAnew) {
    showWith("First");
    panel->setActive(false);
    EXPECT_TRUE(label->enabled());
    world.frame();
    EXPECT_EQ(label->text(), "First"); // nothing typed while closed

    showWith("Next");
    world.frame();
    EXPECT_EQ(label->text(), "N");
    frames(10);
    EXPECT_EQ(label->text(), "Next");
}

TEST_F(TypeOnEnableTest, AnAutoTypeElsewhereCanBeNamed) {
    auto* elsewhere = world.createObject("Typewriter")->addComponent<AutoType>();
    elsewhere->letterPause = 0.0f;
    engine::Object* bare = world.createObject("BarePanel"); // no AutoType of its own
    bare->setActive(false);
    auto* named = bare->addComponent<TypeOnEnable>();
    named->label = label;
    named->typer = elsewhere;
    named->message = "ab";
    bare->setActive(true);
    frames(10);
    EXPECT_EQ(label->text(), "ab");
    EXPECT_EQ(elsewhere->message, "ab");
    EXPECT_EQ(world.faultCount(), 0);
}

TEST(ServiceCall, AnUnknownMethodWritesOneErrorLineAndAKnownOneNeedsTheService) {
    engine::LogCapture capture;
    engine::World world;
    auto* call = world.createObject("More")->addComponent<ServiceCall>();
    call->method = "Shop";
    call->Call();
    EXPECT_EQ(
        capture.count("engine: error: wiring: ServiceCall: unknown method \"Shop\" (MoreFun or RateUs)"), 1);
    call->method = "RateUs";
    EXPECT_THROW(call->Call(),
                 engine::MissingReference); // no service among the objects: a fault, not a crash
}

} // namespace
