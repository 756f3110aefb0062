// tests/game/content/PayingButtonsTest.cpp — a reward pays once: every button of the game's content that
// pays by itself answers one press per showing of its panel, and no button that starts a rewarded video
// is held to that (it pays once per video watched, however many in a row).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/Runtime.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Button.hpp"
#include "tests/game/content/ContentRun.hpp"

namespace {

// Bound calls that put coins (or a level) in the player's hands with no video in between.
const std::set<std::string> paysByItself = {
    "GameManager.FinalComplete",
    "InAppPurchaseScript.Purchase",
    "InAppPurchaseScript.RewardGivenFunction",
    "InAppPurchaseScript.CoinsCollectionFunction",
    "InAppPurchaseScript.Coin_reward",
};
// Bound calls that ask for a rewarded video, whose completion pays.
const std::set<std::string> startsAVideo = {
    "InAppPurchaseScript.RewardButtonFunction",
    "InAppPurchaseScript.WatchVideo",
    "PlayerSelectionScript.RewardedFunction",
    "BikeSelectionScript.RewardedFunction",
    "CharacterSelection.RewardedFunction",
    "LevelSelection.RewardedToLevelPlay",
    "LevelSelection.rewardedVideo",
    "ModeSelectionScript.watchvideo",
};

std::string pathOf(const engine::Object& o) {
    std::string path;
    for (const engine::Object* p = &o; p; p = p->parent()) path = "/" + p->name() + path;
    return path;
}

std::string nameOf(const engine::BoundCall& call) {
    if (call.action != engine::BoundCall::Action::Call || !call.target) return "";
    return call.target->typeName() + "." + call.methodName;
}

TEST(PayingButtons, AButtonThatPaysByItselfPaysOncePerShowingAndAVideoButtonOncePerVideo) {
    content_test::ScratchStore store("paying-buttons");
    {
        village::Runtime runtime(content_test::contentConfig(store));
        ASSERT_TRUE(runtime.boot());
        std::vector<std::string> faults;
        int paying = 0;
        for (const char* scene : {"Splash", "MainMenu", "PlayerSelection", "ModeSelection", "LevelSelection",
                                  "LoadingScene", "GamePlayVillage"}) {
            runtime.world().loadScene(scene);
            runtime.frame();
            runtime.frame();
            ASSERT_EQ(runtime.world().sceneName(), scene);
            runtime.world().visit([&](engine::Object& o) {
                const engine::Button* button = o.getComponent<engine::Button>();
                if (!button) return true;
                bool pays = false, video = false, spent = false;
                for (const engine::BoundCall& call : button->onClick.calls) {
                    const std::string name = nameOf(call);
                    pays = pays || paysByItself.count(name);
                    video = video || startsAVideo.count(name);
                    // The helper must be the button's own: another button's would re-arm with the
                    // wrong panel.
                    spent = spent || (name == "OncePerShowing.Spend" && &call.target->object() == &o);
                }
                const std::string where = std::string(scene) + " " + pathOf(o);
                if (pays) ++paying;
                if (pays && !spent) faults.push_back(where + ": pays by itself with no OncePerShowing.Spend");
                if (video && spent) faults.push_back(where + ": starts a video but answers once per showing");
                return true;
            });
        }
        std::string report;
        for (const std::string& f : faults) report += "\n  " + f;
        EXPECT_TRUE(faults.empty()) << report;
        EXPECT_GT(paying, 0) << "combat's Continue pays by itself";
        runtime.shutdown();
    }
}

} // namespace
