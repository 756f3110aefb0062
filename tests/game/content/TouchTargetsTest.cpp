// tests/game/content/TouchTargetsTest.cpp — every button of every scene takes touches over at least 9 mm
// on a phone-sized screen, inactive panels' buttons included; on foot, RIDE stands well apart from FIRE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Runtime.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Screen.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiSystem.hpp"
#include "tests/game/content/ContentRun.hpp"

namespace {

// A 6.5-inch phone of 2400 x 1080 pixels: about 405 pixels to the inch. The layout keeps its aspect,
// one scale on both axes (one window pixel per reference pixel on this phone); the layout is taken at
// the phone's own size, so that anchored and stretched rectangles are the phone's.
constexpr int phoneWidth = 2400, phoneHeight = 1080;
constexpr double pixelsPerMm = 2631.8 / 6.5 / 25.4; // the diagonal in pixels over the one in mm
constexpr double minimumMm = 9.0;

std::string pathOf(const engine::Object& o) {
    std::string path;
    for (const engine::Object* p = &o; p; p = p->parent()) path = "/" + p->name() + path;
    return path;
}

TEST(TouchTargets, EveryButtonOfEverySceneIsAtLeastNineMillimetresOnAPhone) {
    content_test::ScratchStore store("touch-targets");
    {
        village::Runtime runtime(content_test::contentConfig(store));
        ASSERT_TRUE(runtime.boot());
        engine::Screen::setSize(phoneWidth, phoneHeight);
        std::vector<std::string> tooSmall;
        for (const char* scene : {"Splash", "MainMenu", "PlayerSelection", "ModeSelection", "LevelSelection",
                                  "LoadingScene", "GamePlayVillage"}) {
            runtime.world().loadScene(scene);
            runtime.frame();
            runtime.frame();
            ASSERT_EQ(runtime.world().sceneName(), scene);
            runtime.world().visit([&](engine::Object& o) {
                if (!o.getComponent<engine::Button>()) return true;
                engine::Rect r = runtime.ui().touchRectOf(o);
                double wMm = r.width * engine::Screen::uiScale() / pixelsPerMm;
                double hMm = r.height * engine::Screen::uiScale() / pixelsPerMm;
                if (wMm < minimumMm || hMm < minimumMm) {
                    char line[256];
                    std::snprintf(line, sizeof line, "%s %s: %.1f x %.1f mm (%.0f x %.0f reference px)",
                                  scene, pathOf(o).c_str(), wMm, hMm, r.width, r.height);
                    tooSmall.push_back(line);
                }
                return true;
            });
        }
        std::string report;
        for (const std::string& s : tooSmall) report += "\n  " + s;
        EXPECT_TRUE(tooSmall.empty())
            << "buttons under " << minimumMm << " mm on a 2400 x 1080 phone:" << report;
        runtime.shutdown();
    }
    engine::Screen::reset();
}

// A thumb that slips off FIRE mid-fight must not land on RIDE, which would put the player back on the
// bike: between the two touch areas lies at least a thumb's width on the phone.
TEST(TouchTargets, OnFootRideStandsAThumbsWidthAwayFromFire) {
    constexpr double thumbMm = 20.0;
    content_test::ScratchStore store("touch-targets");
    {
        village::Runtime runtime(content_test::contentConfig(store));
        ASSERT_TRUE(runtime.boot());
        engine::Screen::setSize(phoneWidth, phoneHeight);
        runtime.world().loadScene("GamePlayVillage");
        runtime.frame();
        runtime.frame();
        const engine::Object* ride = runtime.world().findPath("/CombatRoot/CombatCanvas/AimCanvas/Ride");
        const engine::Object* fire = runtime.world().findPath("/CombatRoot/CombatCanvas/AimCanvas/Fire");
        ASSERT_TRUE(ride && fire);
        const engine::Rect r = runtime.ui().touchRectOf(*ride), f = runtime.ui().touchRectOf(*fire);
        // The gaps along each axis in mm on the phone (negative where the two overlap along it).
        const double gapX = (std::max(r.x, f.x) - std::min(r.x + r.width, f.x + f.width)) *
                            engine::Screen::uiScale() / pixelsPerMm;
        const double gapY = (std::max(r.y, f.y) - std::min(r.y + r.height, f.y + f.height)) *
                            engine::Screen::uiScale() / pixelsPerMm;
        EXPECT_GE(std::max(gapX, gapY), thumbMm)
            << "RIDE and FIRE are " << std::max(gapX, gapY) << " mm apart";
        runtime.shutdown();
    }
    engine::Screen::reset();
}

} // namespace
