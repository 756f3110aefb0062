// tests/game/content/AdCoverageTest.cpp — no ad view covers a control: every scene and panel state of the
// real content, reached through its own controls, on a 16:9 screen and on a phone-wide one.
#include <cmath>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Runtime.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/ComponentType.hpp"
#include "engine/data/SceneBuilder.hpp"
#include "engine/data/SceneFiles.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Screen.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/services/AdBannerView.hpp"
#include "engine/services/AdNetwork.hpp"
#include "engine/services/Services.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/mission/Game_Controller.hpp"
#include "kit/fps/FpsStickView.hpp"
#include "kit/vehicle/VehicleControls.hpp"
#include "tests/game/content/ContentRun.hpp"
#include "tests/game/content/ContentStates.hpp"

namespace {

using content_test::kBanner;
using content_test::kMrec;
using content_test::pathOf;
using content_test::Player;
using content_test::State;
using content_test::states;
using engine::AdSize;
using engine::Object;
using engine::Rect;
using engine::Vec2;

std::string describe(Rect r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f, %.0f) %.0f x %.0f", r.x, r.y, r.width, r.height);
    return text;
}

bool meets(Rect a, Rect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// A reference rectangle in window pixels, through the screen's own mapping.
Rect inWindow(Rect r) {
    Vec2 a = engine::Screen::toWindow(r.position());
    Vec2 b = engine::Screen::toWindow({r.x + r.width, r.y + r.height});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// ---------------------------------------------------------------- panels

// A panel is what a state shows: an object that the scene data leaves inactive and that holds, below
// it, a button under a canvas. A button belongs to the nearest such object above it; one that is
// itself switched off (Buy before a locked entry, Next on the last level) belongs to its surroundings,
// where the code switches it on. Found in the scene data as built, before any of the game's code has
// run, so that what the code switches at the start (the play flow's roots, the tab panels) counts.
std::set<std::string> panelsOf(const std::string& assets, const std::string& file) {
    engine::SceneFiles files(assets);
    std::vector<std::string> errors;
    std::shared_ptr<const engine::SceneDef> scene = files.scene(assets + "/scenes/" + file, errors);
    std::set<std::string> panels;
    if (!scene) {
        for (const std::string& e : errors) ADD_FAILURE() << e;
        return panels;
    }
    engine::World scratch; // no callback runs while building, and dropping it runs none either
    scratch.beginBuild();
    std::vector<Object*> roots;
    engine::SceneBuilder builder(scratch, errors);
    builder.addScene(*scene, roots);
    builder.finish();
    scratch.visit([&](Object& o) {
        if (!o.getComponent<engine::Button>() || !o.getComponentInParent<engine::Canvas>()) return true;
        for (const Object* p = o.parent(); p; p = p->parent())
            if (!p->activeSelf()) {
                panels.insert(pathOf(*p));
                break;
            }
        return true;
    });
    return panels;
}

// ---------------------------------------------------------------- the check

// The controls a player may meet in the state as it stands: every live button, pressable or not, and
// every one switched off by itself where all above it is up (the code switches such a button on in
// place: Buy on a locked entry, the more-games control on a video level); and the live zone of the
// on-foot move stick, where a thumb that lands anywhere must reach the stick, not an ad.
std::vector<Object*> buttonsOf(village::Runtime& runtime) {
    std::vector<Object*> out;
    for (engine::Button* b : runtime.ui().buttons()) out.push_back(&b->object());
    runtime.world().visit([&](Object& o) {
        if (const auto* stick = o.getComponent<kit::FpsStickView>(); stick && stick->isLive())
            out.push_back(&o);
        const Object* parent = o.parent();
        if (o.activeSelf() || !parent || !parent->activeInHierarchy() || !o.getComponent<engine::Button>())
            return true;
        if (const engine::Canvas* c = parent->getComponentInParent<engine::Canvas>(); c && c->isLive())
            out.push_back(&o);
        return true;
    });
    return out;
}

struct ScreenSize {
    int width, height;
    const char* name;
};
const ScreenSize kScreens[] = {
    {1920, 1080, "1920 x 1080"}, {2400, 1080, "2400 x 1080"}, {2048, 1536, "2048 x 1536"}};

// Everything wrong with the state as reached, one line each. A button counts where it takes touches (its
// rectangle grown to the minimum touch size), not only where it draws: a tap anywhere it answers must
// reach it, and an ad view above takes the touch first.
std::vector<std::string> coverage(village::Runtime& runtime, const State& state) {
    std::vector<std::string> out;
    engine::AdNetwork& ads = runtime.services().ads();
    for (AdSize size : {kBanner, kMrec}) {
        bool expected = std::find(state.ads.begin(), state.ads.end(), size) != state.ads.end();
        if (ads.view(size).shown() != expected)
            out.push_back("the " + std::string(ads.view(size).sizeName()) + " view is " +
                          (expected ? "hidden" : "shown") + ", the table says " +
                          (expected ? "shown" : "hidden"));
    }
    for (const std::string& panel : state.panels) {
        Object* o = runtime.world().findPath(panel);
        if (!o || !o->activeInHierarchy()) out.push_back("the panel " + panel + " is not up");
    }
    std::vector<Object*> buttons = buttonsOf(runtime);
    for (const ScreenSize& screen : kScreens) {
        engine::Screen::setSize(screen.width, screen.height);
        for (AdSize size : {kBanner, kMrec}) {
            const engine::AdBannerView& view = ads.view(size);
            if (!view.shown()) continue;
            Rect ad = view.screenRect();
            for (Object* b : buttons) {
                Rect touch = inWindow(runtime.ui().touchRectOf(*b));
                if (meets(touch, ad))
                    out.push_back(std::string(screen.name) + ": " + pathOf(*b) + " takes touches over " +
                                  describe(touch) + ", under the " + std::string(view.sizeName()) +
                                  " view at " + describe(ad));
            }
        }
    }
    engine::Screen::reset();
    return out;
}

} // namespace

TEST(AdCoverage, NoAdViewCoversAControlInAnyStateOfTheContent) {
    content_test::ScratchStore store("ad-coverage");
    {
        village::Runtime::Config config = content_test::contentConfig(store);
        // As a recorded run: the pause panels then show their Mark control too, which must be as clear
        // of the ad views as the rest.
        config.recording = true;
        village::Runtime runtime(config);
        ASSERT_TRUE(runtime.boot());

        // Which panels the table reached, by scene; those of objects kept alive across scenes (the
        // services' dialogs) count wherever they were reached.
        std::set<std::pair<std::string, std::string>> reached;
        bool sawStick = false; // the move stick's zone was among the controls checked somewhere
        for (const State& state : states()) {
            SCOPED_TRACE(state.scene + ", " + state.name);
            runtime.restart();
            Player player(runtime);
            state.reach(player);
            if (!player.ok()) {
                ADD_FAILURE() << "not reached: " << player.error();
                continue;
            }
            if (runtime.world().sceneName() != state.scene) {
                ADD_FAILURE() << "reached in scene " << runtime.world().sceneName();
                continue;
            }
            for (Object* o : buttonsOf(runtime)) sawStick = sawStick || o->getComponent<kit::FpsStickView>();
            std::string report;
            for (const std::string& line : coverage(runtime, state)) report += "\n  " + line;
            EXPECT_TRUE(report.empty()) << report;
            for (const std::string& panel : state.panels) {
                Object* o = runtime.world().findPath(panel);
                reached.insert({o && o->isKeptAlive() ? "" : state.scene, panel});
            }
        }

        EXPECT_TRUE(sawStick) << "no state of the table showed the on-foot move stick's zone";

        engine::SceneFiles files(VILLAGE_SOURCE_ASSETS);
        engine::SceneIndex index;
        std::vector<std::string> errors;
        ASSERT_TRUE(files.readIndex(index, errors));
        std::set<std::string> panels;
        for (const auto& [scene, file] : index.scenes)
            for (const std::string& panel : panelsOf(VILLAGE_SOURCE_ASSETS, file)) {
                panels.insert(panel);
                EXPECT_TRUE(reached.count({scene, panel}) || reached.count({"", panel}))
                    << scene << " holds the panel " << panel
                    << ", which no state of the table shows: add the state that shows it and the way there";
            }
        for (const State& state : states())
            for (const std::string& panel : state.panels)
                EXPECT_TRUE(panels.count(panel)) << state.scene << ", " << state.name << " lists " << panel
                                                 << ", which is not a panel of the content";
        runtime.shutdown();
    }
}
