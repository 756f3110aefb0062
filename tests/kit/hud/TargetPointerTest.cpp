// tests/kit/hud/TargetPointerTest.cpp — the pointer stands over a target in view, sits on the screen's edge
// towards one out of view (behind the camera too), tells the flat distance, and hides without a camera.
#include "kit/hud/TargetPointer.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/graphics/Camera.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Screen.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiSystem.hpp"

namespace {

using engine::Vec2;
using engine::Vec3;

class TargetPointerTest : public ::testing::Test {
protected:
    TargetPointerTest() {
        engine::Screen::reset();
        engine::Object* camObject = world.createObject("Camera");
        camObject->transform().setPosition({0, 0, 0}); // looking along +z
        camera = camObject->addComponent<engine::Camera>();
        chaser = world.createObject("Chaser");
        target = world.createObject("Target");
        engine::Object* canvas = world.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        engine::Object* layer = world.createObject("Layer", canvas);
        auto* lr = layer->addComponent<engine::RectTransform>();
        lr->anchorMin = {0, 0};
        lr->anchorMax = {1, 1};
        lr->size = {0, 0};
        engine::Object* m = world.createObject("Marker", layer);
        marker = m->addComponent<engine::RectTransform>();
        marker->setAnchor({0, 0});
        pointer = layer->addComponent<kit::TargetPointer>();
        pointer->camera = camera;
        pointer->target = target->ref();
        pointer->from = chaser->ref();
        pointer->marker = marker;
        pointer->arrow = world.createObject("Arrow", m)->addComponent<engine::TextLabel>();
        pointer->distance = world.createObject("Distance", m)->addComponent<engine::TextLabel>();
        pointer->lift = 0;
    }
    ~TargetPointerTest() override { engine::Screen::reset(); }

    engine::LogCapture capture;
    engine::World world;
    engine::Input input{world};
    engine::UiSystem ui{world, input};
    engine::Camera* camera = nullptr;
    engine::Object* chaser = nullptr;
    engine::Object* target = nullptr;
    engine::RectTransform* marker = nullptr;
    kit::TargetPointer* pointer = nullptr;
};

TEST_F(TargetPointerTest, StandsOverATargetInViewAndSitsOnTheEdgeTowardsOneOutOfIt) {
    const float m = pointer->edgeMargin;
    const struct {
        const char* name;
        Vec3 at;
        bool inView;
        Vec2 place; // NaN: not checked on that axis
        const char* arrow;
    } cases[] = {
        {"ahead", {0, 0, 30}, true, {960, 540}, "\u2193"},
        {"far right", {200, 0, 10}, false, {1920 - m, NAN}, "\u2192"},
        {"far left", {-200, 0, 10}, false, {m, NAN}, "\u2190"},
        {"high above", {0, 300, 10}, false, {NAN, m}, "\u2191"},
        {"behind and to the left", {-20, 0, -30}, false, {m, NAN}, "\u2190"},
        {"straight behind, below", {0, -5, -30}, false, {960, 1080 - m}, "\u2193"},
    };
    for (const auto& c : cases) {
        target->transform().setPosition(c.at);
        world.frame();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointer->onScreen(), c.inView);
        EXPECT_TRUE(marker->object().activeSelf());
        if (!std::isnan(c.place.x)) {
            EXPECT_NEAR(marker->position.x, c.place.x, 0.5f);
        }
        if (!std::isnan(c.place.y)) {
            EXPECT_NEAR(marker->position.y, c.place.y, 0.5f);
        }
        EXPECT_EQ(pointer->arrow->text(), c.arrow);
        EXPECT_EQ(marker->pivot.y, c.inView ? 1.0f : 0.5f);
    }
}

TEST_F(TargetPointerTest, OnTheEdgeItSlidesClearOfAPanelThere) {
    // A minimap in the top-right corner: x 1540..1900, y 100..460.
    engine::Object* panel = world.createObject("Minimap", marker->object().parent());
    auto* pr = panel->addComponent<engine::RectTransform>();
    pr->setAnchor({0, 0});
    pr->pivot = {0, 0};
    pr->position = {1540, 100};
    pr->size = {360, 360};
    marker->size = {136, 112};
    pointer->avoid = {engine::Ref<engine::RectTransform>(pr)};
    target->transform().setPosition({200, 30, 10}); // off to the right and a little up: behind the panel
    world.frame();
    EXPECT_FALSE(pointer->onScreen());
    EXPECT_NEAR(marker->position.x, 1920 - pointer->edgeMargin, 0.5f);
    EXPECT_NEAR(marker->position.y, 460 + 56, 0.5f); // just below it
    target->transform().setPosition({200, -30, 10}); // lower down the edge: nothing in the way
    world.frame();
    EXPECT_GT(marker->position.y, 540.0f);
    panel->setActive(false);
    target->transform().setPosition({200, 30, 10});
    world.frame();
    EXPECT_LT(marker->position.y, 460.0f); // a hidden panel is not in the way
    panel->setActive(true);
    pr->position = {1100, 400};                   // a panel over the view instead
    target->transform().setPosition({10, 0, 30}); // in view, but behind it
    world.frame();
    EXPECT_TRUE(pointer->onScreen());
    EXPECT_NEAR(marker->position.x, 1920 - pointer->edgeMargin, 0.5f); // pointed at from the edge
    EXPECT_EQ(marker->pivot.y, 0.5f);
}

TEST_F(TargetPointerTest, TellsTheFlatDistanceFromTheChaserInWholeMetres) {
    chaser->transform().setPosition({0, 0, -10});
    target->transform().setPosition({30, 25, 30}); // 50 m flat, whatever the height
    world.frame();
    EXPECT_EQ(pointer->distance->text(), "50 m");
}

TEST_F(TargetPointerTest, HidesWithoutALiveCameraOrATarget) {
    target->transform().setPosition({0, 0, 30});
    world.frame();
    EXPECT_TRUE(marker->object().activeSelf());
    camera->object().setActive(false);
    world.frame();
    EXPECT_FALSE(marker->object().activeSelf());
    camera->object().setActive(true);
    pointer->target = nullptr;
    world.frame();
    EXPECT_FALSE(marker->object().activeSelf());
}

TEST(TargetPointerArrows, EachDirectionGetsTheNearestOfEightArrows) {
    const struct {
        Vec2 d;
        const char* arrow;
    } cases[] = {{{1, 0}, "\u2192"},    {{1, 1}, "\u2198"},     {{0, 1}, "\u2193"},  {{-1, 1}, "\u2199"},
                 {{-1, 0}, "\u2190"},   {{-1, -1}, "\u2196"},   {{0, -1}, "\u2191"}, {{1, -1}, "\u2197"},
                 {{1, 0.3f}, "\u2192"}, {{0.3f, -1}, "\u2191"}, {{0, 0}, "\u2193"}};
    for (const auto& c : cases)
        EXPECT_EQ(kit::TargetPointer::arrowFor(c.d), c.arrow) << c.d.x << "," << c.d.y;
}

} // namespace
