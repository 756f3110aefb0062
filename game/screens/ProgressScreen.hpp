// game/screens/ProgressScreen.hpp — what the splash and loading screens share: a timed bar counting to
// 100 while two lights blink.
#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/data/Reflector.hpp"

namespace engine {
class Image;
class Object;
class TextLabel;
} // namespace engine

// The bar is timed, not tied to any loading work: after the first wait it counts `num` up by one per
// 0.01 s step (at least one frame each) while `num` is at most 99, then holds the full bar for the last
// wait and calls barFull(). From the default start of 0 that is exactly 100 steps.
class ProgressScreen : public engine::Component {
public:
    engine::Ref<engine::Image> FillerImage; // its fill fraction shows progress
    engine::Ref<engine::TextLabel> Num;     // progress in plain digits
    engine::Ref<engine::Object> red;
    engine::Ref<engine::Object> Blue;
    float num = 0.0f; // the scene data may start it elsewhere
    int a = 0;        // the light switched on last: 0 before the first blink, 1 red, 0 blue

    // Swaps the lights; the red one comes on first.
    void LightOnOff();

    // "7" for whole numbers, the shortest exact form ("7.5") otherwise.
    static std::string plainDigits(float value);

protected:
    // Instantiate it where Image and TextLabel are complete types (the derived screens' sources).
    template <class T>
    static void reflectCommon(engine::Reflector<T>& r) {
        // The members are the base's: name them through T so the reflector sees T's member pointers.
        r.field("FillerImage", static_cast<engine::Ref<engine::Image> T::*>(&ProgressScreen::FillerImage))
            .field("Num", static_cast<engine::Ref<engine::TextLabel> T::*>(&ProgressScreen::Num))
            .field("red", static_cast<engine::Ref<engine::Object> T::*>(&ProgressScreen::red))
            .field("Blue", static_cast<engine::Ref<engine::Object> T::*>(&ProgressScreen::Blue))
            .field("num", static_cast<float T::*>(&ProgressScreen::num))
            .field("a", static_cast<int T::*>(&ProgressScreen::a))
            .method("LightOnOff", static_cast<void (T::*)()>(&ProgressScreen::LightOnOff));
    }

    engine::Sequence fillBar(double firstWait, double lastWait);
    // LightOnOff every 0.1 s of game time, the first 0.2 s from now.
    void startBlinking();
    // The bar has been full for the last wait.
    virtual void barFull() = 0;
};
