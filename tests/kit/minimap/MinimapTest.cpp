// tests/kit/minimap/MinimapTest.cpp — the top-down camera over the UI rectangle follows its target inside
// the level's area, the dots show where the target and markers are, and a disabled map does nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/graphics/Camera.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Screen.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiSystem.hpp"
#include "kit/minimap/MapFeature.hpp"
#include "kit/minimap/Minimap.hpp"

namespace minimaptest {
namespace {

using engine::Vec2;
using engine::Vec3;

class MinimapTest : public ::testing::Test {
protected:
    MinimapTest() {
        engine::Screen::reset();
        target = world.createObject("Player");
        marker = world.createObject("Thief");
        engine::Object* canvas = world.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        engine::Object* frame = world.createObject("MapFrame", canvas);
        rect = frame->addComponent<engine::RectTransform>();
        rect->setAnchor({1, 0});
        rect->pivot = {1, 0};
        rect->position = {-20, 20};
        rect->size = {400, 400}; // top-right corner: x 1500..1900, y 20..420
        engine::Object* camObject = world.createObject("MapCamera");
        camera = camObject->addComponent<engine::Camera>();
        camera->depth = 10;
        map = camObject->addComponent<kit::Minimap>();
        map->target = target->ref();
        map->rect = rect;
        map->worldCenter = {0, 0, 0};
        map->worldSize = {400, 400};
        map->viewSize = 80;
        map->markers = {marker->ref()};
    }
    ~MinimapTest() override { engine::Screen::reset(); }

    engine::Object* dot(int i) const { return map->dots().at(i).get(); }
    Vec2 dotAt(int i) const { return dot(i)->getComponent<engine::RectTransform>()->position; }
    Vec3 cameraAt() const { return camera->transform().position(); }

    engine::LogCapture capture;
    engine::World world;
    engine::Input input{world};
    engine::UiSystem ui{world, input};
    engine::Object* target = nullptr;
    engine::Object* marker = nullptr;
    engine::RectTransform* rect = nullptr;
    engine::Camera* camera = nullptr;
    kit::Minimap* map = nullptr;
};

TEST_F(MinimapTest, LooksDownOnTheTargetThroughTheRectangle) {
    target->transform().setPosition({30, 0, -20});
    marker->transform().setPosition({40, 0, -10}); // 10 m right of and 10 m above the target on the map
    world.frame();

    EXPECT_NEAR(cameraAt().x, 30.0f, 1e-4f);
    EXPECT_NEAR(cameraAt().z, -20.0f, 1e-4f);
    EXPECT_NEAR(cameraAt().y, map->height, 1e-4f);
    Vec3 f = camera->transform().forward();
    EXPECT_NEAR(f.y, -1.0f, 1e-5f);
    EXPECT_NEAR((camera->transform().up()).z, 1.0f, 1e-5f); // +z at the top of the map
    // The viewport is the rectangle, as fractions of the screen.
    EXPECT_NEAR(camera->viewport.x, 1500.0f / 1920.0f, 1e-5f);
    EXPECT_NEAR(camera->viewport.y, 20.0f / 1080.0f, 1e-5f);
    EXPECT_NEAR(camera->viewport.w, 400.0f / 1920.0f, 1e-5f);
    EXPECT_NEAR(camera->viewport.h, 400.0f / 1080.0f, 1e-5f);
    // From that height the field of view spans viewSize metres top to bottom.
    float half = map->height * std::tan(camera->fieldOfView * 0.5f / 57.29578f);
    EXPECT_NEAR(2 * half, map->viewSize, 1e-2f);

    ASSERT_EQ(map->dots().size(), 2u);
    EXPECT_TRUE(dot(0)->activeInHierarchy());
    EXPECT_NEAR(dotAt(0).x, 200.0f, 1e-3f);
    EXPECT_NEAR(dotAt(0).y, 200.0f, 1e-3f);
    EXPECT_EQ(dot(0)->getComponent<engine::Image>()->color, map->targetColor);
    EXPECT_NEAR(dotAt(1).x, 200.0f + 400.0f * 10 / 80, 1e-3f);
    EXPECT_NEAR(dotAt(1).y, 200.0f - 400.0f * 10 / 80, 1e-3f);
    EXPECT_EQ(dot(1)->getComponent<engine::Image>()->color, map->markerColor);
    EXPECT_FALSE(dot(0)->getComponent<engine::Image>()->raycastTarget);
}

TEST_F(MinimapTest, FollowsTheTargetAndHidesMarkersOffTheMap) {
    world.frame();
    target->transform().setPosition({-50, 0, 60});
    marker->transform().setPosition({100, 0, 60}); // 150 m away: off an 80 m map
    world.frame();
    EXPECT_NEAR(cameraAt().x, -50.0f, 1e-4f);
    EXPECT_NEAR(cameraAt().z, 60.0f, 1e-4f);
    EXPECT_FALSE(dot(1)->activeSelf());
    marker->transform().setPosition({-50, 0, 70});
    world.frame();
    EXPECT_TRUE(dot(1)->activeSelf());
}

TEST_F(MinimapTest, ClampedMarkersStayOnTheEdgeTowardsWhereTheyAre) {
    map->clampMarkers = true;
    const struct {
        Vec3 at;
        Vec2 dot; // where its dot sits on the 400 x 400 map, the target at the centre
    } cases[] = {
        {{150, 0, 0}, {400 - 9, 200}},            // far east: the right edge, half a dot in
        {{0, 0, -500}, {200, 400 - 9}},           // far south: the bottom edge
        {{-300, 0, 300}, {9, 9}},                 // far north-west: the corner
        {{10, 0, 0}, {200 + 400 * 10 / 80, 200}}, // on the map: where it is
    };
    for (const auto& c : cases) {
        marker->transform().setPosition(c.at);
        world.frame();
        EXPECT_TRUE(dot(1)->activeSelf()) << c.at.x << " " << c.at.z;
        EXPECT_NEAR(dotAt(1).x, c.dot.x, 1e-2f) << c.at.x << " " << c.at.z;
        EXPECT_NEAR(dotAt(1).y, c.dot.y, 1e-2f) << c.at.x << " " << c.at.z;
    }
}

TEST_F(MinimapTest, TheTargetsDotShowsItsHeading) {
    map->showHeading = true;
    const struct {
        float yaw;
        const char* arrow;
    } cases[] = {{0, "\u2191"}, {90, "\u2192"}, {180, "\u2193"}, {-90, "\u2190"}, {45, "\u2197"}};
    for (const auto& c : cases) {
        target->transform().setEulerAngles({0, c.yaw, 0});
        world.frame();
        EXPECT_EQ(map->heading(), c.arrow) << c.yaw;
    }
}

TEST_F(MinimapTest, WithoutTheWorldItDrawsTheFeaturesCutToTheMapUnderTheDots) {
    engine::Object* road = world.createObject("Road");
    road->transform().setPosition({0, 0, 10});
    road->transform().setLocalScale({200, 1, 8}); // runs far past both sides of the 80 m map
    road->addComponent<kit::MapFeature>()->color = engine::Color(0.9f, 0.9f, 0.8f, 1);
    engine::Object* house = world.createObject("House");
    house->transform().setPosition({20, 0, -20});
    house->transform().setEulerAngles({0, 90, 0});
    house->addComponent<kit::MapFeature>()->size = {8, 4}; // turned a quarter: 4 m along x, 8 along z
    engine::Object* far = world.createObject("FarBarn");
    far->transform().setPosition({300, 0, 300});
    far->addComponent<kit::MapFeature>()->size = {12, 10};
    map->showWorld = false;
    map->drawFeatures = true;
    map->setEnabled(false);
    map->setEnabled(true);
    world.frame();
    EXPECT_FALSE(camera->isLive());
    ASSERT_EQ(map->strips().size(), 3u);
    auto stripRect = [&](int i) { return map->strips()[i]->getComponent<engine::RectTransform>(); };
    // The road: cut to the map's width, 8 m tall, 10 m north of the centre.
    EXPECT_NEAR(stripRect(0)->size.x, 400.0f, 1e-2f);
    EXPECT_NEAR(stripRect(0)->size.y, 400.0f * 8 / 80, 1e-2f);
    EXPECT_NEAR(stripRect(0)->position.x, 200.0f, 1e-2f);
    EXPECT_NEAR(stripRect(0)->position.y, 200.0f - 400.0f * 10 / 80, 1e-2f);
    EXPECT_NEAR(stripRect(1)->size.x, 400.0f * 4 / 80, 1e-2f);
    EXPECT_NEAR(stripRect(1)->size.y, 400.0f * 8 / 80, 1e-2f);
    EXPECT_FALSE(map->strips()[2]->activeSelf()); // wholly off the map
    // Made before the dots, so drawn under them.
    const auto& children = rect->object().children();
    auto indexOf = [&](const engine::Object* o) {
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i].get() == o) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(indexOf(map->strips()[0].get()), indexOf(dot(0)));
}

TEST_F(MinimapTest, StaysInsideTheLevelAreaNearItsEdge) {
    target->transform().setPosition({195, 0, -199});
    world.frame();
    // 400 x 400 area, 80 x 80 view (the rectangle is square on a 16:9 screen stretched the same way).
    EXPECT_NEAR(cameraAt().x, 160.0f, 1e-3f);
    EXPECT_NEAR(cameraAt().z, -160.0f, 1e-3f);
    // The dot moves off the centre towards the corner where the target is.
    EXPECT_GT(dotAt(0).x, 350.0f);
    EXPECT_GT(dotAt(0).y, 350.0f);
}

TEST_F(MinimapTest, WithoutFollowingShowsTheWholeArea) {
    map->followTarget = false;
    map->worldCenter = {10, 0, 20};
    target->transform().setPosition({110, 0, 20});
    world.frame();
    EXPECT_NEAR(cameraAt().x, 10.0f, 1e-4f);
    EXPECT_NEAR(cameraAt().z, 20.0f, 1e-4f);
    EXPECT_NEAR(map->viewExtent().y, 400.0f, 1e-3f);
    EXPECT_NEAR(dotAt(0).x, 200.0f + 400.0f * 100 / 400, 1e-3f);
}

TEST_F(MinimapTest, DisabledDoesNothingUntilEnabledAgain) {
    target->transform().setPosition({5, 0, 5});
    world.frame();
    map->setEnabled(false);
    EXPECT_FALSE(camera->enabled());
    EXPECT_FALSE(dot(0)->activeSelf());
    target->transform().setPosition({-30, 0, 40});
    world.frame();
    EXPECT_NEAR(cameraAt().x, 5.0f, 1e-4f);
    EXPECT_NEAR(cameraAt().z, 5.0f, 1e-4f);

    map->setEnabled(true);
    EXPECT_TRUE(camera->enabled());
    EXPECT_TRUE(dot(0)->activeSelf());
    EXPECT_NEAR(cameraAt().x, -30.0f, 1e-4f); // caught up at once, not a frame late
}

TEST_F(MinimapTest, WaitsForATargetWithoutFaulting) {
    map->target = nullptr;
    world.frame();
    EXPECT_EQ(world.faultCount(), 0);
    EXPECT_FALSE(dot(0)->activeSelf());
    EXPECT_NEAR(cameraAt().x, 0.0f, 1e-4f); // over the area's centre

    // A target that goes away leaves the map where it last was.
    engine::Object* passing = world.createObject("Passing");
    passing->transform().setPosition({-25, 0, 15});
    map->target = passing->ref();
    world.frame();
    world.destroy(passing);
    world.frame();
    world.frame();
    EXPECT_NEAR(cameraAt().x, -25.0f, 1e-4f);
    EXPECT_NEAR(cameraAt().z, 15.0f, 1e-4f);
    EXPECT_FALSE(dot(0)->activeSelf());
    map->target = target->ref();
    target->transform().setPosition({12, 0, 0});
    world.frame();
    EXPECT_NEAR(cameraAt().x, 12.0f, 1e-4f);
    EXPECT_TRUE(dot(0)->activeSelf());
}

} // namespace
} // namespace minimaptest
