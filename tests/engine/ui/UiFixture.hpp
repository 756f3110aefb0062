// tests/engine/ui/UiFixture.hpp — a world with input and UI, and helpers that build canvases and buttons.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Screen.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiSystem.hpp"

namespace uitest {

// The target of the buttons' bound calls: records who was pressed, in order.
class PressLog : public engine::Component {
public:
    std::vector<std::string> presses;
    void hit(std::string who) { presses.push_back(std::move(who)); }
    static void reflect(engine::Reflector<PressLog>& r);
};

class UiFixture : public testing::Test {
public: // the case tables' builder functions call the helpers too
    UiFixture();
    ~UiFixture() override;

    engine::Object* canvas(const std::string& name, int sortOrder = 0);
    // A child with a RectTransform anchored at the parent's top-left, centred on `center`.
    engine::Object* box(engine::Object* parent, const std::string& name, engine::Vec2 center,
                        engine::Vec2 size);
    // A box with an Image and a Button whose press calls PressLog.hit(name).
    engine::Button* button(engine::Object* parent, const std::string& name, engine::Vec2 center,
                           engine::Vec2 size = {200, 100});
    engine::BoundCall pressCall(const std::string& who);

    // A touch down at `from` in one frame, up at `to` in the next (reference pixels).
    void touch(engine::Vec2 from, engine::Vec2 to);
    void tap(engine::Vec2 at) { touch(at, at); }
    const std::vector<std::string>& presses() const { return log->presses; }

    engine::World world;
    engine::Input input{world};
    engine::UiSystem ui{world, input};
    PressLog* log = nullptr;
    int nextFinger_ = 100;
};

} // namespace uitest
