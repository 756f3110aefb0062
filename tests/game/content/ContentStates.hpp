// tests/game/content/ContentStates.hpp — the content tests' player and their table of every state of the
// game in which a control can be pressed, each with the way a player gets there from the start of a run.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Runtime.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/ComponentType.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "engine/input/Input.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/services/AdBannerView.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/mission/Game_Controller.hpp"
#include "kit/vehicle/VehicleControls.hpp"

namespace content_test {

using engine::AdSize;
using engine::Object;
using engine::Vec2;

inline std::string pathOf(const Object& o) {
    std::string path;
    for (const Object* p = &o; p; p = p->parent()) path = "/" + p->name() + path;
    return path;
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

inline void toMainMenu(Player& p) {
    p.untilScene("MainMenu", 6);
    p.frames(2);
}
inline void toGarage(Player& p) {
    toMainMenu(p);
    p.press("MainMenuUI", "btn_Play");
    p.untilScene("PlayerSelection", 5);
    p.frames(2);
}
inline void toModes(Player& p) {
    toGarage(p);
    p.press("PlayerSelectionScript", "nextButtonFunction");
    p.untilScene("ModeSelection", 3);
    p.frames(2);
}
inline void toLevels(Player& p, int mode) {
    toModes(p);
    p.press("ModeSelectionScript", "ModeSelection", mode);
    p.press("ModeSelectionScript", "NextScen");
    p.untilScene("LevelSelection", 3);
    p.frames(2);
}
inline void toLoading(Player& p, int mode, int level) {
    toLevels(p, mode);
    p.press("LevelSelection", "btnSelectLevel", level);
    p.frames(1);
    p.press("LevelSelection", "Next_BTN");
    p.untilScene("LoadingScene", 3);
    p.frames(2);
}
inline void toPlay(Player& p, int mode, int level) {
    toLoading(p, mode, level);
    p.untilScene("GamePlayVillage", 15);
    p.frames(2);
}
// The throttle of the chase's driving controls, once they are up.
inline engine::Button* pedal(Player& p) {
    kit::VehicleControls* controls = p.world().findFirst<kit::VehicleControls>();
    engine::Button* b = controls ? controls->throttleButton.get() : nullptr;
    return b && p.ui().isPressable(*b) ? b : nullptr;
}
// Past the intro of the chase level or free ride just loaded: the driving controls are up.
inline void toDriving(Player& p) {
    p.until([&p] { return pedal(p) != nullptr; }, 8, "driving");
    p.run(0.5);
}
// Chase level 1.
inline void toChase(Player& p) {
    toPlay(p, 0, 0);
    toDriving(p);
}
// Combat level `level` (0-based), on the bike once the level has faded in.
inline void toCombat(Player& p, int level) {
    p.setPref("levelUnlock2", level);
    toPlay(p, 2, level);
    p.untilActive("/CombatRoot/Player/BikeRoot/Bike0", 3);
    p.run(4);
}
// Combat level 2, off the bike at its encounter.
inline void toOnFoot(Player& p) {
    toCombat(p, 1);
    p.move("/CombatRoot/Player/BikeRoot/Bike0", {0, 0.5f, 150});
    p.untilActive("/CombatRoot/Player/FpsRoot", 1);
    p.run(0.5);
}
// Combat level 1 won at its finish.
inline void toVictory(Player& p) {
    toCombat(p, 0);
    p.move("/CombatRoot/Player/BikeRoot/Bike0", {0, 0.5f, 359.5f});
    p.untilActive("/CombatRoot/CombatCanvas/Victory", 2);
}

inline const std::string kMissionPanels = "/MissionRoot/MissionUI/PanelCanvas/";
inline const std::string kCombatPanels = "/CombatRoot/CombatCanvas/";

inline void toCoinStore(Player& p) {
    toMainMenu(p);
    p.press("MainMenuUI", "StoreFunction");
}
// No control of the content opens the reward panel: the wallet's method is what a binding would call.
inline void toRewardPanel(Player& p) {
    toMainMenu(p);
    p.call([] { InAppPurchaseScript::_instance->RewardGivenFunction(); });
    p.frames(1);
}
inline void toGarageTab(Player& p, int tab) {
    toGarage(p);
    if (tab > 0) p.press("TabGroup", "Show", tab);
}
// Each garage screen's second entry is locked and dearer than the first-run gift.
inline void toRiderWithoutCoins(Player& p) {
    toGarageTab(p, 0);
    p.press("PlayerSelectionScript", "NextFunction");
    p.press("PlayerSelectionScript", "BuyPlayer");
}
inline void toBikeWithoutCoins(Player& p) {
    toGarageTab(p, 1);
    p.press("BikeSelectionScript", "NextFunction");
    p.press("BikeSelectionScript", "BuyPlayer");
}
inline void toCharacterPurchase(Player& p) {
    toGarageTab(p, 2);
    p.press("CharacterSelection", "Next");
    p.press("/Characters/Canvas/Buy");
}
inline void toCharacterWithoutCoins(Player& p) {
    toCharacterPurchase(p);
    p.press("CharacterSelection", "BuyPlayer");
}
inline void toTractorWithoutCoins(Player& p) {
    toGarageTab(p, 3);
    p.press("TractorSelection", "Next");
    p.press("TractorSelection", "BuyFunction");
}
inline void toEnemySets(Player& p) {
    toModes(p);
    p.press("ModeSelectionScript", "ModeSelection", 2);
}
// Free ride goes from mode selection straight to play: no control opens level selection in that mode,
// so the scene is loaded the way a Next to it would.
inline void toFreeRideLevels(Player& p) {
    toModes(p);
    p.press("ModeSelectionScript", "ModeSelection", 1);
    p.call([&p] { p.world().loadScene("LevelSelection"); });
    p.untilScene("LevelSelection", 3);
    p.frames(2);
}
// The driving controls belong to the play HUD, which the pause hides with the rest of it: a paused
// chase shows its pause panel and nothing to drive with.
inline void toChasePause(Player& p) {
    toChase(p);
    p.press("Game_Controller", "btn_pause");
}
// On the gas, then a few metres behind the runaway: the bump itself is the physics system's.
inline void toChaseComplete(Player& p) {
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
inline void toChaseOver(Player& p) {
    toChase(p);
    p.call([] { Game_Controller::instance->GameOver(); });
    p.run(2.5);
}
inline void toFreeRide(Player& p) {
    toModes(p);
    p.press("ModeSelectionScript", "ModeSelection", 1);
    p.press("ModeSelectionScript", "NextScen");
    p.untilScene("GamePlayVillage", 3);
    toDriving(p);
}
inline void toCombatPause(Player& p) {
    toCombat(p, 0);
    p.press("GameManager", "btn_pause");
}
inline void toCombatComplete(Player& p) {
    toVictory(p);
    p.press("GameManager", "FinalComplete");
    p.untilActive(kCombatPanels + "LevelComplete", 3);
}
// The encounter's enemies win while the player stands there.
inline void toCombatOver(Player& p) {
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

inline const AdSize kBanner = AdSize::Banner;
inline const AdSize kMrec = AdSize::MediumRectangle;

// Every state of the content in which a control can be pressed, and how a player gets there from the
// start of a run. The banner stays up from the main menu on.
inline std::vector<State> states() {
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

} // namespace content_test
