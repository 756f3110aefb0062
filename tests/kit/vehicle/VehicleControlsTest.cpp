// tests/kit/vehicle/VehicleControlsTest.cpp — held on-screen buttons, desktop keys and a game controller
// become the vehicle's inputs; switched off, the controls let go.
#include <string>
#include <vector>

#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "kit/vehicle/VehicleControls.hpp"
#include "tests/kit/vehicle/VehicleFixture.hpp"

namespace vehicletest {
namespace {

using engine::Vec2;

// Adds a drivable car and a canvas with four on-screen buttons wired to one VehicleControls. The
// tests push raw touches, keys or pad events into the inherited input, run frames, then read
// throttle, steer and brake off the vehicle, so they exercise the whole path from device to
// vehicle.
class ControlsTest : public VehicleTest {
protected:
    ControlsTest() {
        vehicle = car();
        engine::Object* canvas = world.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        controls = canvas->addComponent<kit::VehicleControls>();
        controls->vehicle = vehicle;
        controls->leftButton = button(canvas, "Left", {150, 900});
        controls->rightButton = button(canvas, "Right", {400, 900});
        controls->brakeButton = button(canvas, "Brake", {1500, 900});
        controls->throttleButton = button(canvas, "Throttle", {1750, 900});
    }

    // The anchor at {0, 0} makes position count from a canvas corner, so center is in the same
    // coordinates as the touches the tests push in Reference space. A size of 200 leaves gaps
    // between neighbours: Left and Right are 250 apart, so one touch cannot hold both.
    engine::Button* button(engine::Object* canvas, const std::string& name, Vec2 center) {
        engine::Object* o = world.createObject(name, canvas);
        auto* rt = o->addComponent<engine::RectTransform>();
        rt->setAnchor({0, 0});
        rt->position = center;
        rt->size = {200, 200};
        o->addComponent<engine::Image>();
        return o->addComponent<engine::Button>();
    }

    // Both point at components on objects created in world; the fixture does not delete them.
    kit::VehicleController* vehicle = nullptr;
    kit::VehicleControls* controls = nullptr;
};

// Repeats the centres the constructor gives the buttons, and the two lists must change together or
// the touches miss. An unmatched name falls through to the throttle's centre, so a misspelt name
// presses the throttle instead of failing.
Vec2 centerOf(const char* name) {
    const std::string n = name;
    if (n == "Left") return {150, 900};
    if (n == "Right") return {400, 900};
    if (n == "Brake") return {1500, 900};
    return {1750, 900};
}

TEST_F(ControlsTest, HeldButtonsAndKeysSetTheInputs) {
    struct Case {
        const char* name;
        std::vector<const char*> buttons; // held by touches
        std::vector<const char*> keys;    // held
        float throttle;
        float steer;
        bool brake;
    };
    const Case cases[] = {
        {"nothing held", {}, {}, 0, 0, false},
        {"throttle button", {"Throttle"}, {}, 1, 0, false},
        {"brake/reverse button", {"Brake"}, {}, -1, 0, false},
        {"throttle and right buttons", {"Throttle", "Right"}, {}, 1, 1, false},
        {"left button", {"Left"}, {}, 0, -1, false},
        {"left and right cancel", {"Left", "Right"}, {}, 0, 0, false},
        {"up arrow", {}, {"up"}, 1, 0, false},
        {"down arrow", {}, {"down"}, -1, 0, false},
        {"left arrow", {}, {"left"}, 0, -1, false},
        {"right arrow", {}, {"right"}, 0, 1, false},
        {"W and D", {}, {"w", "d"}, 1, 1, false},
        {"S and A", {}, {"s", "a"}, -1, -1, false},
        {"space brakes", {}, {"space"}, 0, 0, true},
        {"button and key together", {"Throttle"}, {"a"}, 1, -1, false},
    };
    // The cases share one vehicle and one input, so each must release what it held before the next
    // starts; the zero checks at the end catch an input that sticks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int finger = 1;
        for (const char* b : c.buttons)
            input.pushTouchDown(finger++, centerOf(b), engine::PointerSpace::Reference);
        for (const char* k : c.keys) input.pushKey(k, true);
        frames(2);
        EXPECT_FLOAT_EQ(vehicle->throttle, c.throttle);
        EXPECT_FLOAT_EQ(vehicle->steer, c.steer);
        EXPECT_EQ(vehicle->brake, c.brake);
        // Numbering restarts so that each release carries the id its press had: for Throttle and
        // Right, fingers 1 and 2 go down and the same two come up.
        finger = 1;
        for (const char* b : c.buttons)
            input.pushTouchUp(finger++, centerOf(b), engine::PointerSpace::Reference);
        for (const char* k : c.keys) input.pushKey(k, false);
        frames(2);
        EXPECT_FLOAT_EQ(vehicle->throttle, 0.0f);
        EXPECT_FLOAT_EQ(vehicle->steer, 0.0f);
    }
}

TEST_F(ControlsTest, APadDrivesAsARacingGameLaysItOut) {
    struct Axis {
        const char* name;
        float value;
    };
    struct Case {
        const char* name;
        std::vector<const char*> buttons;
        std::vector<Axis> axes;
        float throttle;
        float steer;
        bool brake;
    };
    // The part-way values fit a dead zone with the remainder stretched to 0..1: for the trigger
    // (0.56 - 0.12) / (1 - 0.12) = 0.5, for the stick (0.62 - 0.24) / (1 - 0.24) = 0.5. A stick at
    // 0.2 lies inside its zone and gives 0. A button beside a part push gives 1, not 1.5 or 0.5.
    const Case cases[] = {
        {"right trigger", {}, {{"righttrigger", 1}}, 1, 0, false},
        {"right trigger part way", {}, {{"righttrigger", 0.56f}}, 0.5f, 0, false},
        {"left trigger brakes then reverses", {}, {{"lefttrigger", 1}}, -1, 0, false},
        {"A is the throttle", {"a"}, {}, 1, 0, false},
        {"B brakes then reverses", {"b"}, {}, -1, 0, false},
        {"left stick steers", {}, {{"leftx", -1}}, 0, -1, false},
        {"left stick part way", {}, {{"leftx", 0.62f}}, 0, 0.5f, false},
        {"a resting stick does nothing", {}, {{"leftx", 0.2f}, {"lefty", -0.2f}}, 0, 0, false},
        {"d-pad as the arrows", {"dpup", "dpright"}, {}, 1, 1, false},
        {"d-pad down and left", {"dpdown", "dpleft"}, {}, -1, -1, false},
        {"X brakes", {"x"}, {}, 0, 0, true},
        {"a button beside a part push gives the whole", {"a"}, {{"righttrigger", 0.56f}}, 1, 0, false},
        {"trigger and stick together", {}, {{"righttrigger", 1}, {"leftx", 1}}, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* b : c.buttons) input.pushPadButton(b, true);
        for (const Axis& a : c.axes) input.pushPadAxis(a.name, a.value);
        frames(2);
        // A tolerance rather than float equality, since the part-way results come out of
        // arithmetic on the axis value.
        EXPECT_NEAR(vehicle->throttle, c.throttle, 1e-5f);
        EXPECT_NEAR(vehicle->steer, c.steer, 1e-5f);
        EXPECT_EQ(vehicle->brake, c.brake);
        for (const char* b : c.buttons) input.pushPadButton(b, false);
        // An axis has no release event, so it is put back by pushing 0; otherwise its last value
        // would carry into the next case.
        for (const Axis& a : c.axes) input.pushPadAxis(a.name, 0);
        frames(2);
        EXPECT_FLOAT_EQ(vehicle->throttle, 0.0f);
        EXPECT_FLOAT_EQ(vehicle->steer, 0.0f);
        EXPECT_FALSE(vehicle->brake);
    }
}

TEST_F(ControlsTest, ATouchThatSlidesOffTheButtonLetsGo) {
    input.pushTouchDown(1, centerOf("Throttle"), engine::PointerSpace::Reference);
    frames(2);
    EXPECT_FLOAT_EQ(vehicle->throttle, 1.0f);
    // The finger stays down and only moves, to a point outside all four buttons, so it is the
    // position that must end the hold, not a touch-up.
    input.pushTouchMove(1, {960, 300}, engine::PointerSpace::Reference);
    frames(2);
    EXPECT_FLOAT_EQ(vehicle->throttle, 0.0f);
}

TEST_F(ControlsTest, HoldingThrottleDrivesTheVehicle) {
    // The key is never released, so the throttle stays held for all 120 frames and the speed shows
    // that the input reaches the physics.
    input.pushKey("up", true);
    seconds(2);
    EXPECT_GT(vehicle->speed(), 5.0f);
}

TEST_F(ControlsTest, SwitchedOffControlsLetGoAndStopWriting) {
    input.pushKey("up", true);
    input.pushKey("right", true);
    frames(2);
    ASSERT_FLOAT_EQ(vehicle->throttle, 1.0f);
    controls->setEnabled(false);
    // No frame runs between the switch-off and these checks, so the inputs must be cleared by
    // disabling itself, not by a later update.
    EXPECT_FLOAT_EQ(vehicle->throttle, 0.0f);
    EXPECT_FLOAT_EQ(vehicle->steer, 0.0f);
    // Both keys are still held, and 0.5 is a value neither they nor a release would produce: a
    // controls update that still wrote would leave 1 or 0 here.
    vehicle->throttle = 0.5f; // an AI (or a cutscene) may drive now
    frames(2);
    EXPECT_FLOAT_EQ(vehicle->throttle, 0.5f);
}

TEST_F(ControlsTest, KeysCanBeTurnedOff) {
    controls->useKeys = false;
    input.pushKey("up", true);
    frames(2);
    EXPECT_FLOAT_EQ(vehicle->throttle, 0.0f);
}

} // namespace
} // namespace vehicletest
