// tests/game/wiring/PadFocusTest.cpp — the pad's focus on a menu: where the d-pad takes it, what A
// presses, and what a dialog on top or a screen without the helper does to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/wiring/PadFocus.hpp"
#include "tests/engine/ui/UiFixture.hpp"

using engine::Vec2;

namespace {

// A menu of two rows on one canvas: Back (top left), three tiles in a row, Next below the last.
class PadFocusTest : public uitest::UiFixture {
protected:
    PadFocusTest() {
        menu = canvas("Menu");
        back = button(menu, "Back", {110, 110}, {140, 140});
        left = button(menu, "Left", {440, 400}, {480, 300});
        middle = button(menu, "Middle", {960, 400}, {480, 300});
        right = button(menu, "Right", {1480, 400}, {480, 300});
        next = button(menu, "Next", {1620, 900}, {480, 140});
        focus = menu->addComponent<PadFocus>();
        focus->first = middle;
        world.frame();
    }
    void pad(const char* button) {
        input.pushPadButton(button, true);
        world.frame();
        input.pushPadButton(button, false);
        world.frame();
    }

    engine::Object* menu = nullptr;
    engine::Button* back = nullptr;
    engine::Button* left = nullptr;
    engine::Button* middle = nullptr;
    engine::Button* right = nullptr;
    engine::Button* next = nullptr;
    PadFocus* focus = nullptr;
};

TEST_F(PadFocusTest, TheFirstAPressesThePrimaryControlAndTheDpadMovesTheFocusFromIt) {
    EXPECT_EQ(focus->focused(), nullptr) << "nothing shows until the pad is used";
    pad("a");
    EXPECT_EQ(presses(), (std::vector<std::string>{"Middle"}));
    EXPECT_EQ(focus->focused(), middle);
    EXPECT_EQ(middle->currentTint(), middle->pressedColor) << "the focus shows as the pressed tint";

    struct Step {
        const char* button;
        const char* lands; // where the focus is afterwards
    };
    const std::vector<Step> steps = {
        {"dpright", "Right"}, {"dpright", "Right"}, // nothing further right: it stays
        {"dpdown", "Next"},   {"dpleft", "Middle"}, // the nearest to the left, weighing the offset
        {"dpleft", "Left"},   {"dpup", "Back"},
    };
    for (const Step& s : steps) {
        pad(s.button);
        ASSERT_NE(focus->focused(), nullptr) << s.button;
        EXPECT_EQ(focus->focused()->object().name(), s.lands) << s.button;
    }
    pad("a");
    EXPECT_EQ(presses(), (std::vector<std::string>{"Middle", "Back"}));
    EXPECT_EQ(middle->currentTint(), middle->normalColor);
}

TEST_F(PadFocusTest, ADialogOnTopTakesTheFocusAndAPressesOnlyWhatIsReachable) {
    pad("dpdown"); // the first press only shows the focus, on the primary control
    EXPECT_EQ(focus->focused(), middle);
    EXPECT_TRUE(presses().empty());

    // A dialog over the tiles on a canvas above: the focused tile is out of reach.
    engine::Object* dialog = canvas("Dialog", 1);
    engine::Object* panel = box(dialog, "Panel", {960, 400}, {1600, 400});
    panel->addComponent<engine::Image>();
    world.frame();
    EXPECT_EQ(focus->focused(), nullptr) << "a covered button loses the focus";
    EXPECT_EQ(middle->currentTint(), middle->normalColor);

    pad("a"); // the primary control is covered: A shows the focus on the top-left reachable button
    EXPECT_TRUE(presses().empty());
    ASSERT_NE(focus->focused(), nullptr);
    EXPECT_EQ(focus->focused()->object().name(), "Back");
    pad("dpdown"); // the tiles are covered, and Next lies more than 60 degrees off straight down
    EXPECT_EQ(focus->focused(), back);
    pad("dpright"); // but within 60 degrees of the right
    EXPECT_EQ(focus->focused(), next);
    pad("a");
    EXPECT_EQ(presses(), (std::vector<std::string>{"Next"}));
}

TEST_F(PadFocusTest, WithoutAHelperThePadPressesNothing) {
    focus->setEnabled(false);
    world.frame();
    pad("a");
    pad("dpright");
    pad("a");
    EXPECT_TRUE(presses().empty()) << "in play A and the d-pad belong to the controls";
    EXPECT_FALSE(PadFocus::anyLive(world));
}

} // namespace
