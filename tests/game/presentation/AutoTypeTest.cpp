// tests/game/presentation/AutoTypeTest.cpp — the typewriter: timing of each unit, empty messages,
// overlapping calls, other writers, characters that take two 16-bit units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiTypes.hpp"
#include "game/presentation/AutoType.hpp"
#include "game/presentation/PresentationTypes.hpp"

namespace {

class AutoTypeTest : public ::testing::Test {
protected:
    AutoTypeTest() {
        engine::registerUiTypes();
        registerPresentationTypes();
        engine::Object* o = world.createObject("Typewriter");
        typer = o->addComponent<AutoType>();
        label = world.createObject("Line")->addComponent<engine::TextLabel>();
        label->setText("old");
    }
    // The label after each of `n` frames.
    std::vector<std::string> run(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            world.frame();
            out.push_back(label->text());
        }
        return out;
    }
    // The frames (counted from the call) at which the label changed, over `n` frames.
    std::vector<int> changes(int n) {
        std::vector<int> out;
        std::string last = label->text();
        for (int i = 1; i <= n; ++i) {
            world.frame();
            if (label->text() != last) out.push_back(i);
            last = label->text();
        }
        return out;
    }

    engine::LogCapture capture;
    engine::World world; // 1/60 s frames
    AutoType* typer = nullptr;
    engine::TextLabel* label = nullptr;
};

TEST_F(AutoTypeTest, TheFirstUnitShowsAtOnceAndUnitKAfterKTimesThePauseAndAFrame) {
    typer->typeText(label, "abcd");
    EXPECT_EQ(typer->message, "abcd");
    EXPECT_EQ(label->text(), "a");
    // A frame, then 0.2 s = 12 frames: thirteen frames a unit.
    EXPECT_EQ(changes(60), (std::vector<int>{13, 26, 39}));
    EXPECT_EQ(label->text(), "abcd");

    typer->letterPause = 0.0f; // still a frame and a zero wait (one more frame) per unit
    typer->typeText(label, "xyz");
    EXPECT_EQ(changes(10), (std::vector<int>{2, 4}));
}

TEST_F(AutoTypeTest, AnEmptyMessageClearsTheLabelAndTypesNothing) {
    typer->typeText(label, "");
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(changes(30), std::vector<int>{});
}

TEST_F(AutoTypeTest, ASecondCallClearsTheLabelAndTheTwoMessagesInterleave) {
    typer->typeText(label, "abc");
    run(13);
    ASSERT_EQ(label->text(), "ab");
    typer->typeText(label, "XYZ");
    EXPECT_EQ(typer->message, "XYZ");
    EXPECT_EQ(label->text(), "X");
    run(30);
    // The first sequence types its own copy ("c"), appended to what the label holds then.
    EXPECT_EQ(label->text(), "XcYZ");
}

TEST_F(AutoTypeTest, TextWrittenByAnotherWriterMeanwhileStays) {
    typer->typeText(label, "ab");
    run(5);
    label->setText(label->text() + "!");
    run(13);
    EXPECT_EQ(label->text(), "a!b");
}

TEST_F(AutoTypeTest, ACharacterOutsideTheBasicPlaneTakesTwoStepsAndShowsWhole) {
    const std::string grin = "\xF0\x9F\x98\x80"; // U+1F600: two 16-bit units
    typer->typeText(label, "a" + grin + "\xC3\xA9");
    std::vector<std::string> seen{label->text()};
    for (int unit = 1; unit < 4; ++unit) {
        run(13);
        seen.push_back(label->text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a", "a" + grin, "a" + grin + "\xC3\xA9"}));
}

TEST_F(AutoTypeTest, BytesThatAreNotUtf8TypeAsReplacementCharacters) {
    typer->typeText(label, "\xFFz");
    EXPECT_EQ(label->text(), "\xEF\xBF\xBD");
    run(13);
    EXPECT_EQ(label->text(), "\xEF\xBF\xBDz");
}

TEST_F(AutoTypeTest, ALabelDestroyedWhileTypingEndsOnlyThatSequence) {
    typer->typeText(label, "abc");
    world.destroy(&label->object());
    for (int i = 0; i < 30; ++i) world.frame(); // the label is gone: not read here either
    EXPECT_EQ(capture.count("engine: error: AutoType.typeText: referenced target was destroyed"), 1);
}

} // namespace
