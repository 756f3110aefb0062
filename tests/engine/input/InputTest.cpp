// tests/engine/input/InputTest.cpp — phases of touches, the mouse as finger 0, keys, the pad, screen
// mapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Fault.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Screen.hpp"

using namespace engine;

namespace {

// Marks positions already in reference pixels, so the tests that use it do not depend on the
// window size.
constexpr auto InRef = PointerSpace::Reference;

// Reads the touches through the accessor game code uses, in its every-frame call.
class TouchRecorder : public Component {
public:
    // One entry per update, each a copy of that frame's touches, so later frames cannot change
    // what was recorded.
    std::vector<std::vector<Touch>> frames;

protected:
    void onUpdate() override { frames.push_back(Input::current()->touches()); }
};

// The screen size is static and outlives a test, so it is reset on both sides. `input` is declared
// after the world it is bound to and so is destroyed before it.
class InputTest : public testing::Test {
protected:
    void SetUp() override { Screen::reset(); }
    void TearDown() override { Screen::reset(); }

    // The only touch of this frame.
    const Touch& only() {
        // A wrong count is reported here without ending the test; with no touch at all the next
        // line throws MissingReference.
        EXPECT_EQ(input.touchCount(), 1);
        return input.touch(0);
    }

    World world;
    Input input{world};
};

// Phases are compared by name so that a failure prints words and not numbers. Positions and deltas
// are compared exactly.
void expectTouch(const Touch& t, TouchPhase phase, Vec2 position, Vec2 delta) {
    EXPECT_STREQ(touchPhaseName(t.phase), touchPhaseName(phase));
    EXPECT_EQ(t.position, position);
    EXPECT_EQ(t.deltaPosition, delta);
}

} // namespace

// Events are queued as they are pushed and take effect at the next frame's input step. The
// recorder reads them during the update, so the test sees what game code would see.
TEST_F(InputTest, ADragBeginsMovesRestsAndEndsWithTheMovementOfEachFrame) {
    auto* recorder = world.createObject("Recorder")->addComponent<TouchRecorder>();
    world.frame(); // the recorder's first-frame call
    recorder->frames.clear();

    input.pushTouchDown(42, {100, 200}, InRef);
    world.frame();
    input.pushTouchMove(42, {110, 200}, InRef);
    input.pushTouchMove(42, {130, 205}, InRef); // two moves in one frame add up
    world.frame();
    input.pushTouchMove(42, {160, 215}, InRef);
    world.frame();
    world.frame();                              // no event: resting
    input.pushTouchMove(42, {160, 215}, InRef); // a move to where it already is: still resting
    world.frame();
    // Lifting the finger elsewhere than it last was still counts as movement: 170 - 160 gives a
    // delta of 10 in the Ended frame.
    input.pushTouchUp(42, {170, 215}, InRef);
    world.frame();
    world.frame();

    struct Expected {
        TouchPhase phase;
        Vec2 position;
        Vec2 delta;
    };
    const std::vector<Expected> expected = {
        {TouchPhase::Began, {100, 200}, {0, 0}},      {TouchPhase::Moved, {130, 205}, {30, 5}},
        {TouchPhase::Moved, {160, 215}, {30, 10}},    {TouchPhase::Stationary, {160, 215}, {0, 0}},
        {TouchPhase::Stationary, {160, 215}, {0, 0}}, {TouchPhase::Ended, {170, 215}, {10, 0}},
    };
    // Six frames with a touch and one empty one after it; the size is asserted because the loop
    // indexes by the expected list.
    ASSERT_EQ(recorder->frames.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        ASSERT_EQ(recorder->frames[i].size(), 1u);
        // The pushed id was 42; game code sees the lowest free index instead.
        EXPECT_EQ(recorder->frames[i][0].fingerId, 0);
        expectTouch(recorder->frames[i][0], expected[i].phase, expected[i].position, expected[i].delta);
    }
    EXPECT_TRUE(recorder->frames.back().empty()); // gone the frame after it ended
}

// A touch must show Began for a whole frame, so the lift waits for the next one. The move before
// the first frame is folded into the starting position, (55, 60) with no delta, and the lift then
// gives 58 - 55 = 3 and 62 - 60 = 2.
TEST_F(InputTest, ATapBetweenTwoFramesShowsBeganInOneFrameAndEndedInTheNext) {
    input.pushTouchDown(1, {50, 60}, InRef);
    input.pushTouchMove(1, {55, 60}, InRef);
    input.pushTouchUp(1, {58, 62}, InRef);
    world.frame();
    expectTouch(only(), TouchPhase::Began, {55, 60}, {0, 0});
    world.frame();
    expectTouch(only(), TouchPhase::Ended, {58, 62}, {3, 2});
    world.frame();
    EXPECT_EQ(input.touchCount(), 0);
}

// The same outside id comes back in one batch of events. The new press waits until the old touch
// has shown Ended, and it starts with a delta of zero and not with the jump from (10, 10) to (500,
// 500).
TEST_F(InputTest, AFingerLiftedAndPutDownAgainInOneFrameEndsThenBeginsAnew) {
    input.pushTouchDown(9, {10, 10}, InRef);
    world.frame();
    input.pushTouchUp(9, {10, 10}, InRef);
    input.pushTouchDown(9, {500, 500}, InRef);
    world.frame();
    expectTouch(only(), TouchPhase::Ended, {10, 10}, {0, 0});
    world.frame();
    expectTouch(only(), TouchPhase::Began, {500, 500}, {0, 0});
}

TEST_F(InputTest, FingerIdsAreTheLowestFreeIndexAndFreeOnlyAfterTheEndedFrame) {
    // Outside ids may be large or negative; they serve to match events and are not handed on to
    // game code.
    input.pushTouchDown(1000, {1, 1}, InRef);
    input.pushTouchDown(-7, {2, 2}, InRef);
    world.frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.touch(0).fingerId, 0);
    EXPECT_EQ(input.touch(1).fingerId, 1);

    input.pushTouchUp(1000, {1, 1}, InRef);
    world.frame();
    input.pushTouchDown(5, {3, 3}, InRef); // finger 0 ended last frame: its id is free now
    world.frame();
    ASSERT_EQ(input.touchCount(), 2);
    // Looked up by finger id, as the place in the list need not match it once a finger has left
    // and another has taken its number.
    ASSERT_NE(input.findTouch(0), nullptr);
    EXPECT_EQ(input.findTouch(0)->position, Vec2(3, 3));
    EXPECT_EQ(input.findTouch(1)->position, Vec2(2, 2));
    EXPECT_EQ(input.findTouch(1)->phase, TouchPhase::Stationary);
}

TEST_F(InputTest, TheLeftMouseButtonIsFingerZeroInReferencePixels) {
    // A window of 1280 by 720 has 1.5 reference pixels to the pixel, so (640, 360) becomes (960,
    // 540).
    Screen::setSize(1280, 720);
    input.pushMouseDown(0, {640, 360});
    world.frame();
    expectTouch(only(), TouchPhase::Began, {960, 540}, {0, 0});
    EXPECT_EQ(only().fingerId, 0);
    EXPECT_TRUE(input.mouseButtonDown(0));
    EXPECT_TRUE(input.mouseButton(0));

    input.pushMouseMove({64, 36});
    world.frame();
    // The mouse lands on (64, 36) x 1.5 = (96, 54), and the delta is in reference pixels as well:
    // 96 - 960 = -864 and 54 - 540 = -486.
    expectTouch(only(), TouchPhase::Moved, {96, 54}, {-864, -486});
    EXPECT_FALSE(input.mouseButtonDown(0));
    EXPECT_EQ(input.mousePosition(), Vec2(96, 54));

    input.pushMouseUp(0, {64, 36});
    world.frame();
    // The release comes where the mouse already was, so the delta is zero, and the button-up flag
    // shows in the same frame as Ended.
    expectTouch(only(), TouchPhase::Ended, {96, 54}, {0, 0});
    EXPECT_TRUE(input.mouseButtonUp(0));
    EXPECT_FALSE(input.mouseButton(0));
    world.frame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.mouseButtonUp(0));
}

TEST_F(InputTest, OnlyTheLeftButtonWithNoRealTouchDownActsAsATouch) {
    input.pushMouseDown(1, {10, 10}, InRef); // right button
    world.frame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_TRUE(input.mouseButton(1));
    // Released here so that the right button is out of the way for the second half.
    input.pushMouseUp(1, {10, 10}, InRef);

    input.pushTouchDown(3, {700, 700}, InRef);
    world.frame();
    input.pushMouseDown(0, {20, 20}, InRef); // a real touch is down: the mouse stays a mouse
    input.pushMouseMove({30, 30}, InRef);
    world.frame();
    EXPECT_EQ(only().position, Vec2(700, 700));
    // Making no touch does not stop the button and position from being tracked as mouse state.
    EXPECT_TRUE(input.mouseButton(0));
    EXPECT_EQ(input.mousePosition(), Vec2(30, 30));
}

// The scale is the smaller of width / 1920 and height / 1080, and a window position is divided by
// it. For 960 by 1080 that is 0.5, so (480, 540) becomes (960, 1080); for 3840 by 2880 it is 2, so
// (1920, 1440) becomes (960, 720).
TEST_F(InputTest, WindowPixelsMapToReferencePixelsByOneScaleOnBothAxes) {
    struct Case {
        int width, height;
        Vec2 window, reference;
    };
    const Case cases[] = {
        {1920, 1080, {123, 456}, {123, 456}},
        {1280, 720, {0, 0}, {0, 0}},
        {1280, 720, {1280, 720}, {1920, 1080}},
        {1280, 720, {320, 180}, {480, 270}},
        // Another aspect keeps one scale, the smaller: the reference spans the narrow side and the
        // wide side has more reference pixels than the reference's.
        {960, 1080, {480, 540}, {960, 1080}},
        {2400, 1080, {2400, 1080}, {2400, 1080}},
        {3840, 2880, {1920, 1440}, {960, 720}},
    };
    int finger = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::setSize(c.width, c.height);
        EXPECT_EQ(Screen::toReference(c.window), c.reference);
        // The two mappings must undo each other exactly for these values.
        EXPECT_EQ(Screen::toWindow(c.reference), c.window);
        // No space is named here, so the position is taken as window pixels and goes through the
        // mapping.
        input.pushTouchDown(++finger, c.window);
        world.frame();
        ASSERT_NE(input.touchCount(), 0);
        EXPECT_EQ(input.touches().back().position, c.reference);
        input.pushTouchUp(finger, c.window);
        // One frame shows the touch as ended and the next removes it, so the next window size
        // starts without fingers.
        world.frame();
        world.frame();
    }
}

TEST_F(InputTest, AScreenSizeWithAZeroSideKeepsTheLastRealSize) {
    Screen::setSize(1280, 720);
    // A zero side would give a scale of zero and a division by it in the mapping, so such a size
    // is ignored as a whole.
    Screen::setSize(0, 0); // a minimised window
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
}

// keyDown and keyUp mark the frame of the change, while key tells the state. A repeated press of a
// held key is no change and must not raise keyDown again.
TEST_F(InputTest, KeyDownAndKeyUpLastOneFrameAndHeldLastsUntilRelease) {
    input.pushKey("left", true);
    world.frame();
    EXPECT_TRUE(input.keyDown("left"));
    EXPECT_TRUE(input.key("left"));
    EXPECT_FALSE(input.key("right"));

    input.pushKey("left", true); // auto-repeat while held
    world.frame();
    EXPECT_FALSE(input.keyDown("left"));
    EXPECT_TRUE(input.key("left"));

    input.pushKey("left", false);
    world.frame();
    EXPECT_TRUE(input.keyUp("left"));
    EXPECT_FALSE(input.key("left"));
    world.frame();
    EXPECT_FALSE(input.keyUp("left"));
}

// A release that follows a press in the same batch waits one frame, as with a tap, so a quick
// press is not lost to code that looks once a frame. The waiting is per key: w goes down at once.
TEST_F(InputTest, AKeyPressedAndReleasedBetweenFramesIsDownInOneFrameAndUpInTheNext) {
    input.pushKey("space", true);
    input.pushKey("space", false);
    input.pushKey("w", true); // another key is not held back by it
    world.frame();
    EXPECT_TRUE(input.keyDown("space"));
    EXPECT_TRUE(input.key("space"));
    EXPECT_TRUE(input.keyDown("w"));
    world.frame();
    EXPECT_TRUE(input.keyUp("space"));
    EXPECT_FALSE(input.key("space"));
    EXPECT_TRUE(input.key("w"));
}

TEST_F(InputTest, ReleasingEverythingCancelsTouchesAndReleasesKeysAndButtons) {
    input.pushTouchDown(1, {10, 10}, InRef);
    input.pushKey("up", true);
    world.frame();
    input.pushTouchDown(2, {20, 20}, InRef); // still queued when focus goes
    input.releaseAll();
    world.frame();
    // The held finger is canceled at once, but the queued one has not been seen yet. It shows
    // Began first and Canceled in the frame after, so game code does not meet the end of a touch
    // without its beginning.
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.findTouch(0)->phase, TouchPhase::Canceled);
    EXPECT_EQ(input.findTouch(1)->phase, TouchPhase::Began);
    EXPECT_TRUE(input.keyUp("up"));
    world.frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Canceled);

    // The mouse's touch takes the same path, and its button must come up as well or it would stay
    // held after the focus is gone.
    input.pushMouseDown(0, {5, 5}, InRef);
    world.frame();
    world.frame();
    input.releaseAll();
    world.frame();
    EXPECT_EQ(only().phase, TouchPhase::Canceled);
    EXPECT_TRUE(input.mouseButtonUp(0));
}

// Press, hold and release last as long as they do for keys, and a press and release between two
// frames is again spread over two. Names are looked up in a set of their own, so "a" on the pad
// leaves the key "a" alone.
TEST_F(InputTest, PadButtonsKeepTheRulesOfKeys) {
    input.pushPadButton("a", true);
    world.frame();
    EXPECT_TRUE(input.padButtonDown("a"));
    EXPECT_TRUE(input.padButton("a"));
    EXPECT_FALSE(input.key("a")) << "the pad's A is not the keyboard's";
    world.frame();
    EXPECT_FALSE(input.padButtonDown("a"));
    EXPECT_TRUE(input.padButton("a"));

    input.pushPadButton("a", false);
    input.pushPadButton("start", true); // pressed and released between two frames
    input.pushPadButton("start", false);
    world.frame();
    EXPECT_TRUE(input.padButtonUp("a"));
    EXPECT_TRUE(input.padButtonDown("start"));
    world.frame();
    EXPECT_TRUE(input.padButtonUp("start"));
    EXPECT_FALSE(input.padButton("start"));
}

// padAxis gives the raw value kept in range, and padStick cuts out a dead zone and stretches the
// rest back to full scale. The rows agree with a zone of 0.24 for sticks, (0.62 - 0.24) / 0.76 =
// 0.5, and of 0.12 for triggers, (0.56 - 0.12) / 0.88 = 0.5. A push of 3 is held to 1.
TEST_F(InputTest, APadAxisHoldsItsLastValueInItsRangeAndReadsNothingInsideItsDeadZone) {
    struct Case {
        const char* axis;
        float pushed;
        float axisValue; // padAxis
        float stick;     // padStick
    };
    const Case cases[] = {
        {"leftx", 1.0f, 1.0f, 1.0f},         {"leftx", -1.0f, -1.0f, -1.0f},
        {"lefty", 0.2f, 0.2f, 0.0f}, // a resting stick wanders this far
        {"righty", -0.62f, -0.62f, -0.5f},   {"rightx", 3.0f, 1.0f, 1.0f},
        {"righttrigger", 1.0f, 1.0f, 1.0f},  {"righttrigger", 0.1f, 0.1f, 0.0f},
        {"lefttrigger", -0.5f, 0.0f, 0.0f}, // a trigger has no negative side
        {"lefttrigger", 0.56f, 0.56f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.axis) + " " + std::to_string(c.pushed));
        // A first value that must be overwritten; if values were added up or the first one kept,
        // the check after the frame would fail.
        input.pushPadAxis(c.axis, 0.9f);
        input.pushPadAxis(c.axis, c.pushed); // the last before the input step wins
        EXPECT_FLOAT_EQ(input.padAxis(c.axis), 0.0f) << "not before the input step";
        world.frame();
        EXPECT_FLOAT_EQ(input.padAxis(c.axis), c.axisValue);
        EXPECT_NEAR(input.padStick(c.axis), c.stick, 1e-5f);
        world.frame();
        EXPECT_FLOAT_EQ(input.padAxis(c.axis), c.axisValue) << "it stays until it moves";
        // Back to zero, because the next case may use the same axis and expects to read 0 before
        // its own input step.
        input.pushPadAxis(c.axis, 0.0f);
        world.frame();
    }
}

TEST_F(InputTest, PadNamesAreSdlsButtonsAndAxes) {
    for (const char* b :
         {"a", "b", "x", "y", "start", "back", "guide", "dpup", "dpdown", "dpleft", "dpright", "leftshoulder",
          "rightshoulder", "leftstick", "rightstick", "misc1", "paddle4", "touchpad"})
        EXPECT_TRUE(Input::isPadButton(b)) << b;
    for (const char* a : {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"}) {
        EXPECT_TRUE(Input::isPadAxis(a)) << a;
        EXPECT_FALSE(Input::isPadButton(a)) << a;
    }
    // Near misses: the empty name, a capital letter, key names such as "up" and "space", and a
    // paddle number beyond those accepted. Names must match exactly.
    for (const char* n : {"", "A", "up", "space", "dpad", "trigger", "paddle5"}) {
        EXPECT_FALSE(Input::isPadButton(n)) << n;
        EXPECT_FALSE(Input::isPadAxis(n)) << n;
    }
}

// Both calls must treat the pad alike and differ in the keys alone, so one body runs for each and
// the last key check turns on `all`.
TEST_F(InputTest, ReleasingEverythingOrThePadLetsGoOfThePad) {
    for (bool all : {true, false}) {
        SCOPED_TRACE(all ? "releaseAll" : "releasePad");
        input.pushPadButton("a", true);
        input.pushPadAxis("leftx", -1.0f);
        world.frame();
        input.pushPadButton("b", true); // still queued when the pad goes
        input.pushPadAxis("righttrigger", 1.0f);
        input.pushKey("w", true);
        if (all)
            input.releaseAll();
        else
            input.releasePad();
        world.frame();
        EXPECT_TRUE(input.padButtonUp("a"));
        EXPECT_TRUE(input.padButtonDown("b")) << "a queued press still shows, then lets go";
        EXPECT_FLOAT_EQ(input.padAxis("leftx"), 0.0f);
        // Unlike the queued button press, the queued axis value does not show for a frame: an axis
        // takes its last value, and the release sets that to zero.
        EXPECT_FLOAT_EQ(input.padAxis("righttrigger"), 0.0f);
        world.frame();
        EXPECT_FALSE(input.padButton("b"));
        EXPECT_EQ(input.key("w"), !all) << "releasing the pad alone keeps the keys";
        // After releasePad the key is still held, so it is let go here; after releaseAll it is
        // already up. The two frames let the state settle before the next pass.
        input.pushKey("w", false);
        world.frame();
        world.frame();
    }
}

TEST_F(InputTest, CancelingTouchesEndsTheFingersDownNowAndNotThoseThatComeAfter) {
    // Pressed while no finger is down, so the mouse does act as a touch, and it keeps that touch
    // when a real finger joins it.
    input.pushMouseDown(0, {50, 50}, InRef);
    world.frame();
    input.pushTouchDown(8, {30, 30}, InRef);
    world.frame();
    ASSERT_EQ(input.touchCount(), 2);
    input.cancelTouches();
    // Pushed after the cancel but before the next frame. The cancel applies to the fingers down at
    // the time of the call, so this one must begin as usual.
    input.pushTouchDown(9, {40, 40}, InRef); // after the screen was taken
    world.frame();
    ASSERT_EQ(input.touchCount(), 3);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Canceled) << "the mouse's touch";
    EXPECT_EQ(input.touch(1).phase, TouchPhase::Canceled);
    EXPECT_EQ(input.touch(2).phase, TouchPhase::Began);
    // The finger is still on the glass as far as the system knows and goes on sending events. They
    // must neither revive the canceled touch nor start a new one.
    input.pushTouchMove(8, {35, 35}, InRef);
    input.pushTouchUp(8, {35, 35}, InRef);
    world.frame();
    world.frame();
    ASSERT_EQ(input.touchCount(), 1) << "a canceled finger's later events reach nothing";
    EXPECT_EQ(input.touch(0).position, (Vec2{40, 40}));
}

TEST_F(InputTest, ATouchIndexOutOfRangeIsAMissingReference) {
    EXPECT_THROW(input.touch(0), MissingReference);
    input.pushTouchDown(1, {1, 1}, InRef);
    world.frame();
    EXPECT_NO_THROW(input.touch(0));
    EXPECT_THROW(input.touch(1), MissingReference);
    EXPECT_THROW(input.touch(-1), MissingReference);
}

TEST_F(InputTest, EachWorldReachesItsOwnInput) {
    // Constructing an Input with a world is enough to make it reachable from that world.
    EXPECT_EQ(Input::of(world), &input);
    World other;
    EXPECT_EQ(Input::of(other), nullptr);
    EXPECT_EQ(Input::current(), nullptr); // the newest world is current outside a frame, and it has none
    Input otherInput(other);
    // The current world is still the newer one; it has an input now, so that one is found and not
    // the fixture's.
    EXPECT_EQ(Input::current(), &otherInput);
}
