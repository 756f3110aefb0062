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

namespace {

using engine::AdSize;
using engine::Object;
using engine::Rect;
using engine::Vec2;

std::string pathOf(const Object& o) {
    std::string path;
    for (const Object* p = &o; p; p = p->parent()) path = "/" + p->name() + path;
    return path;
}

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

// ---------------------------------------------------------------- a player

// Drives the run as a player does: presses go to a button's centre as touches, after checking that the
// button is the one a touch there reaches. The first thing that goes wrong stops the rest of the way
// and is kept for the report.
class Player {
public:
    explicit Player(village::Runtime& runtime) : runtime_(runtime) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    engine::World& world() { return runtime_.world(); }
    engine::UiSystem& ui() { return runtime_.ui(); }

    void frames(int n) {
        for (int i = 0; i < n && ok(); ++i) runtime_.frame();
    }
    void run(double seconds) { frames(framesOf(seconds)); }

    void until(const std::function<bool()>& done, double seconds, const std::string& what) {
        if (!ok()) return;
        for (int i = framesOf(seconds); !done(); --i) {
            if (i == 0) {
                fail("not " + what + " within " + std::to_string(seconds) + " s");
                return;
            }
            runtime_.frame();
        }
    }
    void untilScene(const std::string& scene, double seconds) {
        until([&] { return world().sceneName() == scene; }, seconds, "in scene " + scene);
    }
    void untilActive(const std::string& path, double seconds) {
        until(
            [&] {
                Object* o = world().findPath(path);
                return o && o->activeInHierarchy();
            },
            seconds, "active: " + path);
    }

    // The topmost pressable live button bound to `method` of a `type` component (with that argument).
    void press(const std::string& type, const std::string& method, std::optional<int> arg = {}) {
        if (!ok()) return;
        engine::Value value = arg ? engine::Value::ofInt(*arg) : engine::Value();
        std::vector<engine::Button*> buttons = runtime_.ui().buttons();
        for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
            engine::Button* b = *it;
            bool bound = std::any_of(b->onClick.calls.begin(), b->onClick.calls.end(), [&](const auto& call) {
                const engine::Component* target = call.target.get();
                const engine::ComponentType* t = target ? engine::TypeRegistry::of(*target) : nullptr;
                return t && t->name == type && call.matches(target, method, &value);
            });
            if (bound && runtime_.ui().isPressable(*b)) {
                tap(*b);
                return;
            }
        }
        fail("no pressable button calls " + type + "." + method + (arg ? " " + std::to_string(*arg) : ""));
    }
    // The button at `path` (for one whose bound calls only show or hide objects).
    void press(const std::string& path) {
        if (!ok()) return;
        Object* o = world().findPath(path);
        engine::Button* b = o ? o->getComponent<engine::Button>() : nullptr;
        if (!b || !runtime_.ui().isPressable(*b)) return fail("no pressable button at " + path);
        tap(*b);
    }
    // A finger kept down on a button (a pedal), until release().
    void hold(const engine::Button* button) {
        if (!ok()) return;
        if (!button || !runtime_.ui().isPressable(*button)) return fail("no pressable button to hold");
        heldAt_ = runtime_.ui().center(button->object());
        runtime_.input().pushTouchDown(kHoldFinger, heldAt_, engine::PointerSpace::Reference);
        frames(1);
    }
    void release() {
        runtime_.input().pushTouchUp(kHoldFinger, heldAt_, engine::PointerSpace::Reference);
        frames(1);
    }
    void move(Object* object, engine::Vec3 to) {
        if (!ok()) return;
        if (!object) return fail("nothing to move");
        object->transform().setPosition(to);
    }
    void move(const std::string& path, engine::Vec3 to) { move(world().findPath(path), to); }
    void setPref(const char* key, int value) {
        runtime_.prefs().setInt(key, value);
        runtime_.prefs().flush();
    }
    // For a state that no control of the content reaches: the game's own method a binding would call.
    void call(const std::function<void()>& method) {
        if (ok()) method();
    }
    void fail(std::string what) {
        if (ok()) error_ = std::move(what);
    }

private:
    static constexpr int64_t kFinger = 11, kHoldFinger = 12;

    int framesOf(double seconds) const {
        return std::max(1, static_cast<int>(std::lround(seconds / runtime_.config().step)));
    }
    void tap(engine::Button& b) {
        Vec2 at = runtime_.ui().center(b.object());
        engine::UiHit hit = runtime_.ui().topmostAt(at);
        if (hit.button != &b)
            return fail("the touch at the centre of " + pathOf(b.object()) + " goes to " + hit.describe());
        runtime_.input().pushTouchDown(kFinger, at, engine::PointerSpace::Reference);
        runtime_.frame();
        runtime_.input().pushTouchUp(kFinger, at, engine::PointerSpace::Reference);
        runtime_.frame();
    }

    village::Runtime& runtime_;
    std::string error_;
    Vec2 heldAt_;
};

// ---------------------------------------------------------------- the way to each screen

void toMainMenu(Player& p) {
    p.untilScene("MainMenu", 6);
    p.frames(2);
}
void toGarage(Player& p) {
    toMainMenu(p);
    p.press("MainMenuUI", "btn_Play");
    p.untilScene("PlayerSelection", 5);
    p.frames(2);
}
void toModes(Player& p) {
    toGarage(p);
    p.press("PlayerSelectionScript", "nextButtonFunction");
    p.untilScene("ModeSelection", 3);
    p.frames(2);
}
void toLevels(Player& p, int mode) {
    toModes(p);
    p.press("ModeSelectionScript", "ModeSelection", mode);
    p.press("ModeSelectionScript", "NextScen");
    p.untilScene("LevelSelection", 3);
    p.frames(2);
}
void toLoading(Player& p, int mode, int level) {
    toLevels(p, mode);
    p.press("LevelSelection", "btnSelectLevel", level);
    p.frames(1);
    p.press("LevelSelection", "Next_BTN");
    p.untilScene("LoadingScene", 3);
    p.frames(2);
}
void toPlay(Player& p, int mode, int level) {
    toLoading(p, mode, level);
    p.untilScene("GamePlayVillage", 15);
    p.frames(2);
}
// The throttle of the chase's driving controls, once they are up.
engine::Button* pedal(Player& p) {
    kit::VehicleControls* controls = p.world().findFirst<kit::VehicleControls>();
    engine::Button* b = controls ? controls->throttleButton.get() : nullptr;
    return b && p.ui().isPressable(*b) ? b : nullptr;
}
// Past the intro of the chase level or free ride just loaded: the driving controls are up.
void toDriving(Player& p) {
    p.until([&p] { return pedal(p) != nullptr; }, 8, "driving");
    p.run(0.5);
}
// Chase level 1.
void toChase(Player& p) {
    toPlay(p, 0, 0);
    toDriving(p);
}
// Combat level `level` (0-based), on the bike once the level has faded in.
void toCombat(Player& p, int level) {
    p.setPref("levelUnlock2", level);
    toPlay(p, 2, level);
    p.untilActive("/CombatRoot/Player/BikeRoot/Bike0", 3);
    p.run(4);
}
// Combat level 2, off the bike at its encounter.
void toOnFoot(Player& p) {
    toCombat(p, 1);
    p.move("/CombatRoot/Player/BikeRoot/Bike0", {0, 0.5f, 150});
    p.untilActive("/CombatRoot/Player/FpsRoot", 1);
    p.run(0.5);
}
// Combat level 1 won at its finish.
void toVictory(Player& p) {
    toCombat(p, 0);
    p.move("/CombatRoot/Player/BikeRoot/Bike0", {0, 0.5f, 359.5f});
    p.untilActive("/CombatRoot/CombatCanvas/Victory", 2);
}

const std::string kMissionPanels = "/MissionRoot/MissionUI/PanelCanvas/";
const std::string kCombatPanels = "/CombatRoot/CombatCanvas/";

void toCoinStore(Player& p) {
    toMainMenu(p);
    p.press("MainMenuUI", "StoreFunction");
}
// No control of the content opens the reward panel: the wallet's method is what a binding would call.
void toRewardPanel(Player& p) {
    toMainMenu(p);
    p.call([] { InAppPurchaseScript::_instance->RewardGivenFunction(); });
    p.frames(1);
}
void toGarageTab(Player& p, int tab) {
    toGarage(p);
    if (tab > 0) p.press("TabGroup", "Show", tab);
}
// Each garage screen's second entry is locked and dearer than the first-run gift.
void toRiderWithoutCoins(Player& p) {
    toGarageTab(p, 0);
    p.press("PlayerSelectionScript", "NextFunction");
    p.press("PlayerSelectionScript", "BuyPlayer");
}
void toBikeWithoutCoins(Player& p) {
    toGarageTab(p, 1);
    p.press("BikeSelectionScript", "NextFunction");
    p.press("BikeSelectionScript", "BuyPlayer");
}
void toCharacterPurchase(Player& p) {
    toGarageTab(p, 2);
    p.press("CharacterSelection", "Next");
    p.press("/Characters/Canvas/Buy");
}
void toCharacterWithoutCoins(Player& p) {
    toCharacterPurchase(p);
    p.press("CharacterSelection", "BuyPlayer");
}
void toTractorWithoutCoins(Player& p) {
    toGarageTab(p, 3);
    p.press("TractorSelection", "Next");
    p.press("TractorSelection", "BuyFunction");
}
void toEnemySets(Player& p) {
    toModes(p);
    p.press("ModeSelectionScript", "ModeSelection", 2);
}
// Free ride goes from mode selection straight to play: no control opens level selection in that mode,
// so the scene is loaded the way a Next to it would.
void toFreeRideLevels(Player& p) {
    toModes(p);
    p.press("ModeSelectionScript", "ModeSelection", 1);
    p.call([&p] { p.world().loadScene("LevelSelection"); });
    p.untilScene("LevelSelection", 3);
    p.frames(2);
}
// The driving controls belong to the play HUD, which the pause hides with the rest of it: a paused
// chase shows its pause panel and nothing to drive with.
void toChasePause(Player& p) {
    toChase(p);
    p.press("Game_Controller", "btn_pause");
}
// On the gas, then a few metres behind the runaway: the bump itself is the physics system's.
void toChaseComplete(Player& p) {
    toChase(p);
    p.hold(pedal(p));
    p.run(1);
    Object* car = nullptr;
    p.world().visit([&](Object& o) {
        if (o.activeInHierarchy() && o.compareTag("Player")) car = &o;
        return !car;
    });
    Object* runaway = p.world().findPath("/MissionRoot/ChaseLevels/Chase1/Runaway");
    if (!runaway) return p.fail("no runaway in chase level 1");
    p.move(car, runaway->transform().position() - runaway->transform().forward() * 6.0f);
    p.untilActive(kMissionPanels + "LevelCompletePanel", 20);
    p.release();
}
// Nothing in the chase content fails a level: GameOver is what a binding would call.
void toChaseOver(Player& p) {
    toChase(p);
    p.call([] { Game_Controller::instance->GameOver(); });
    p.run(2.5);
}
void toFreeRide(Player& p) {
    toModes(p);
    p.press("ModeSelectionScript", "ModeSelection", 1);
    p.press("ModeSelectionScript", "NextScen");
    p.untilScene("GamePlayVillage", 3);
    toDriving(p);
}
void toCombatPause(Player& p) {
    toCombat(p, 0);
    p.press("GameManager", "btn_pause");
}
void toCombatComplete(Player& p) {
    toVictory(p);
    p.press("GameManager", "FinalComplete");
    p.untilActive(kCombatPanels + "LevelComplete", 3);
}
// The encounter's enemies win while the player stands there.
void toCombatOver(Player& p) {
    toOnFoot(p);
    p.untilActive(kCombatPanels + "GameOver", 40);
}

// ---------------------------------------------------------------- the table

struct State {
    std::string scene;
    std::string name;
    std::vector<std::string> panels; // the panels (see panelsOf) this state shows
    std::vector<AdSize> ads;         // the ad views up in it
    std::function<void(Player&)> reach;
};

const AdSize kBanner = AdSize::Banner;
const AdSize kMrec = AdSize::MediumRectangle;

// Every state of the content in which a control can be pressed, and how a player gets there from the
// start of a run. The banner stays up from the main menu on.
std::vector<State> states() {
    using P = Player&;
    const std::string mission = kMissionPanels, combat = kCombatPanels, chaseLevels = "/ChaseLevels";
    const std::vector<AdSize> banner{kBanner}, both{kBanner, kMrec};
    // clang-format off
    return {
        {"Splash", "splash screen", {}, {}, [](P p) { p.frames(2); }},
        {"MainMenu", "main menu", {}, banner, toMainMenu},
        {"MainMenu", "coin store", {"/InAppPurchase/InappCanvas"}, banner, toCoinStore},
        {"MainMenu", "reward panel", {"/InAppPurchase/RewardedGiven"}, banner, toRewardPanel},
        {"PlayerSelection", "riders", {}, banner, toGarage},
        {"PlayerSelection", "rider, too dear", {"/Riders/Canvas/RiderNotCoins"}, banner, toRiderWithoutCoins},
        {"PlayerSelection", "bikes", {"/Bikes"}, banner, [](P p) { toGarageTab(p, 1); }},
        {"PlayerSelection", "bike, too dear", {"/Bikes/Canvas/BikeNotCoins"}, banner, toBikeWithoutCoins},
        {"PlayerSelection", "characters", {"/Characters"}, banner, [](P p) { toGarageTab(p, 2); }},
        {"PlayerSelection", "character, buy?", {"/Characters/Canvas/CharConfirm"}, banner,
            toCharacterPurchase},
        {"PlayerSelection", "character, too dear", {"/Characters/Canvas/CharLess"}, banner,
            toCharacterWithoutCoins},
        {"PlayerSelection", "tractor", {"/Tractor"}, banner, [](P p) { toGarageTab(p, 3); }},
        {"PlayerSelection", "tractor skin, too dear", {"/Tractor/Canvas/TractorNotCoins"}, banner,
            toTractorWithoutCoins},
        {"ModeSelection", "modes", {}, banner, toModes},
        {"ModeSelection", "enemy sets", {"/Canvas/EnemySets"}, banner, toEnemySets},
        {"LevelSelection", "chase", {chaseLevels}, banner,
            [](P p) { toLevels(p, 0); }},
        {"LevelSelection", "free ride", {chaseLevels}, banner,
            toFreeRideLevels},
        {"LevelSelection", "combat", {"/CombatLevels"}, banner, [](P p) { toLevels(p, 2); }},
        {"LoadingScene", "loading", {}, both, [](P p) { toLoading(p, 0, 0); }},
        {"GamePlayVillage", "chase", {"/MissionRoot"}, banner, toChase},
        {"GamePlayVillage", "chase pause", {mission + "PausePanel"}, both, toChasePause},
        {"GamePlayVillage", "chase level complete", {mission + "LevelCompletePanel"}, both, toChaseComplete},
        {"GamePlayVillage", "chase game over", {mission + "GameOverPanel"}, both, toChaseOver},
        {"GamePlayVillage", "free ride", {"/MissionRoot"}, banner, toFreeRide},
        {"GamePlayVillage", "combat ride", {"/CombatRoot"}, banner, [](P p) { toCombat(p, 0); }},
        {"GamePlayVillage", "combat level 6", {"/CombatRoot/Levels/Level6"}, banner,
            [](P p) { toCombat(p, 5); }},
        {"GamePlayVillage", "combat on foot", {combat + "AimCanvas"}, banner, toOnFoot},
        {"GamePlayVillage", "combat pause", {combat + "Pause"}, banner, toCombatPause},
        {"GamePlayVillage", "combat victory", {combat + "Victory"}, banner, toVictory},
        {"GamePlayVillage", "combat level complete", {combat + "LevelComplete"}, banner, toCombatComplete},
        {"GamePlayVillage", "combat game over", {combat + "GameOver"}, banner, toCombatOver},
    };
    // clang-format on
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
