// tests/game/roster/TractorSelectionTests.cpp — the tractor screen: skins toggling on the shared
// material, the 2999 and 3000 coin cases, a skin paid for once, and the tab helper.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/graphics/Materials.hpp"
#include "engine/prefs/Prefs.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/Image.hpp"
#include "game/roster/TractorSelection.hpp"
#include "game/wiring/TabGroup.hpp"
#include "tests/game/roster/GarageRig.hpp"

namespace {

using rostertest::GarageTest;
using TractorTest = GarageTest;

// Reads the texture from the shared material rather than from the screen, so the tests check what
// the selection really wrote there.
std::string tractorTexture() {
    return engine::Materials::get({"tractor_body"})->mainTexture;
}

// The coins are set before the garage opens because the label and the log line are both produced
// while the screen starts.
TEST_F(TractorTest, TheStartShowsTheBalanceAndTheFreeSkin) {
    setCoins(1234);
    // The capture has to exist before openGarage, or the line written during the start would be
    // missed.
    engine::LogCapture log;
    openGarage();
    EXPECT_TRUE(log.has("prefs coins value1234"));
    EXPECT_EQ(label("tracCoins"), "1234");
    EXPECT_EQ(tractorTexture(), "tractor_skin0");
    EXPECT_TRUE(shown("tracPlay"));
    EXPECT_FALSE(shown("tracBuy"));
    EXPECT_FALSE(shown("tracLock"));
    EXPECT_EQ(comp<engine::Image>("tracSpec").sprite.name, "spec0");
}

// With two skins both directions wrap, so the ids run 0, 1, 0, 1, 0 over the four presses; the
// first Previous goes from 0 round to 1.
TEST_F(TractorTest, NextAndPreviousToggleTheSkinTextureAndSheet) {
    openGarage();
    auto& ts = comp<TractorSelection>("tractor");
    struct Step {
        // A pointer to member lets one table drive both buttons through the same checks.
        void (TractorSelection::*press)();
        int id;
    };
    const Step steps[] = {{&TractorSelection::Next, 1},
                          {&TractorSelection::Next, 0},
                          {&TractorSelection::Previous, 1},
                          {&TractorSelection::Previous, 0}};
    for (const Step& s : steps) {
        (ts.*s.press)();
        EXPECT_EQ(ts.id, s.id);
        EXPECT_EQ(tractorTexture(), "tractor_skin" + std::to_string(s.id));
        EXPECT_EQ(comp<engine::Image>("tracSpec").sprite.name, "spec" + std::to_string(s.id));
    }
}

// The store begins empty, so skin 1 is locked. Play gives way to the buy, lock and video controls
// there, and the second Next returns to skin 0, where they must all be hidden again.
TEST_F(TractorTest, SkinOneIsLockedUntilBoughtWithBuyOnlyOnALockedSkin) {
    openGarage();
    auto& ts = comp<TractorSelection>("tractor");
    ts.Next();
    EXPECT_FALSE(shown("tracPlay"));
    EXPECT_TRUE(shown("tracBuy"));
    EXPECT_TRUE(shown("tracLock"));
    EXPECT_TRUE(shown("tracVideo"));
    ts.Next();
    EXPECT_TRUE(shown("tracPlay"));
    EXPECT_FALSE(shown("tracBuy"));
    EXPECT_FALSE(shown("tracLock"));
    EXPECT_FALSE(shown("tracVideo"));
}

// Tests both sides of the price: 2999 coins leave the balance untouched and open tracOpen, while
// 3000 coins leave 0, store the skin's key and open tracSuccess.
TEST_F(TractorTest, ThreeThousandCoinsBuySkinOneAndOneCoinLessShowsThePanel) {
    struct Case {
        int balance;
        bool bought;
    };
    for (Case c : {Case{2999, false}, Case{3000, true}}) {
        SCOPED_TRACE(c.balance);
        // Clears what the previous case stored, including any owned skin. It has to come before
        // setCoins, since the balance is kept in the same prefs.
        engine::Prefs::deleteAll();
        setCoins(c.balance);
        openGarage();
        auto& ts = comp<TractorSelection>("tractor");
        ts.Next();
        ts.BuyFunction();
        EXPECT_EQ(shown("tracOpen"), !c.bought);
        EXPECT_EQ(shown("tracSuccess"), c.bought);
        EXPECT_EQ(coins(), c.bought ? 0 : 2999);
        EXPECT_EQ(label("tracCoins"), c.bought ? "0" : "2999");
        EXPECT_EQ(shown("tracPlay"), c.bought);
        EXPECT_EQ(shown("tracBuy"), !c.bought);
        EXPECT_EQ(shown("tracLock"), !c.bought);
        // A refused purchase must leave no key at all, not a key holding 0.
        EXPECT_EQ(engine::Prefs::hasKey("TractorSkin1"), c.bought);
        if (c.bought) {
            EXPECT_EQ(pref("TractorSkin1"), 1);
            EXPECT_EQ(tractorTexture(), "tractor_skin1");
            // The success panel has to last through frame 59 and be gone after frame 60, so both
            // checks together pin its duration to the frame.
            frames(59);
            EXPECT_TRUE(shown("tracSuccess"));
            frames(1); // one second of game time
            EXPECT_FALSE(shown("tracSuccess"));
        }
    }
}

// Only the first BuyFunction may charge: 9000 - 3000 = 6000, and the balance stays there through
// the two later calls.
TEST_F(TractorTest, ABoughtSkinIsPaidForOnceAndStaysUnlockedOnANewVisit) {
    setCoins(9000);
    openGarage();
    auto& ts = comp<TractorSelection>("tractor");
    ts.Next();
    ts.BuyFunction();
    ASSERT_EQ(coins(), 6000);
    EXPECT_FALSE(shown("tracBuy"));
    ts.BuyFunction(); // as a binding could still call it: nothing to buy on an unlocked skin
    ts.Next();
    ts.BuyFunction(); // skin 0 is free
    EXPECT_EQ(coins(), 6000);
    // A call with nothing to buy must not be taken for a shortage of coins either, so the panel of
    // a refused purchase stays closed.
    EXPECT_FALSE(shown("tracOpen"));

    reopenGarage();
    // The component is looked up again because reopenGarage loaded a new scene; ts belongs to the
    // earlier visit.
    auto& again = comp<TractorSelection>("tractor");
    EXPECT_EQ(again.id, 0);
    again.Next();
    EXPECT_TRUE(shown("tracPlay"));
    EXPECT_FALSE(shown("tracBuy"));
    EXPECT_FALSE(shown("tracLock"));
    EXPECT_EQ(tractorTexture(), "tractor_skin1");
}

// The material is shared, so a skin that was only previewed would stay on the tractor after the
// player left the tab without buying it.
TEST_F(TractorTest, LeavingOnALockedSkinPutsTheFreeSkinBackOnTheMaterial) {
    openGarage();
    auto& ts = comp<TractorSelection>("tractor");
    ts.Next();
    // Confirms that the preview reached the material; otherwise the last check could pass without
    // anything having been put back.
    ASSERT_EQ(tractorTexture(), "tractor_skin1");
    comp<TabGroup>("Tabs").Show(0);
    EXPECT_EQ(tractorTexture(), "tractor_skin0");
}

// A return to the tab is a new visit: whichever skin was left on view, and whether or not it was
// bought, the screen comes back on skin 0 with every part of it describing skin 0, and with the
// balance as it is now.
TEST_F(TractorTest, EachVisitOfTheTabStartsAtSkinZeroWithEverythingDescribingIt) {
    struct Case {
        const char* name;
        bool skinOneBought;
        int leftOn; // the skin shown when the tab is left
    };
    const Case cases[] = {{"left on locked skin 1", false, 1},
                          {"left on bought skin 1", true, 1},
                          {"left on skin 0", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Prefs::deleteAll();
        // Ownership is written straight to the prefs before the garage opens, so this case needs
        // no purchase and its balance stays at 4000.
        if (c.skinOneBought) engine::Prefs::setInt("TractorSkin1", 1);
        setCoins(4000);
        openGarage();
        auto& tabs = comp<TabGroup>("Tabs");
        auto& ts = comp<TractorSelection>("tractor");
        // Index 3 is the tractor panel and index 2 the character panel, so the calls below enter,
        // leave and re-enter the screen within one loaded scene.
        tabs.Show(3);
        if (c.leftOn == 1) ts.Next();
        tabs.Show(2);
        // Changing the balance while the tab is hidden shows whether the label is written again on
        // return; a stale one would still read 4000.
        setCoins(3100); // spent on another tab
        tabs.Show(3);
        frames(1);
        EXPECT_EQ(ts.id, 0);
        EXPECT_EQ(tractorTexture(), "tractor_skin0");
        EXPECT_EQ(comp<engine::Image>("tracSpec").sprite.name, "spec0");
        EXPECT_TRUE(shown("tracPlay"));
        EXPECT_FALSE(shown("tracBuy"));
        EXPECT_FALSE(shown("tracLock"));
        EXPECT_FALSE(shown("tracVideo"));
        EXPECT_EQ(label("tracCoins"), "3100");
        // 3100 coins would cover the price of 3000, so a wrong charge would show up as a balance
        // of 100.
        ts.BuyFunction(); // nothing on view to pay for
        EXPECT_EQ(coins(), 3100);
    }
}

// Each press only queues the scene load, and the next frame carries it out, so the pending flag is
// checked before the frame and the scene name after it.
TEST_F(TractorTest, PlayAndBackLoadTheirScenes) {
    struct Case {
        void (TractorSelection::*press)();
        const char* scene;
    };
    for (Case c :
         {Case{&TractorSelection::Play, "LoadingScene"}, Case{&TractorSelection::Back, "MainMenu"}}) {
        // The garage is opened for each case because the press before it has left that scene.
        openGarage();
        (comp<TractorSelection>("tractor").*c.press)();
        EXPECT_TRUE(world_.hasPendingSceneLoad());
        frames(1);
        EXPECT_EQ(world_.sceneName(), c.scene);
    }
}

using TabTest = GarageTest;

TEST_F(TabTest, ShowShowsOnePanelAndHidesTheOthers) {
    openGarage();
    auto& tabs = comp<TabGroup>("Tabs");
    const char* panels[] = {"riders", "bikes", "chars", "tractor"};
    // The order jumps about so that panels are hidden on both sides of the chosen one, and it ends
    // on 1, which is why bikes must still be shown after the bad index below.
    for (int shownIndex : {2, 0, 3, 1}) {
        tabs.Show(shownIndex);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(shown(panels[i]), i == shownIndex) << panels[i];
    }
    engine::LogCapture log;
    // The valid indices are 0 to 3. The call goes through the world's invoke, and the fault is
    // then looked for in the captured log.
    world_.invoke(&tabs, "Show", [&] { tabs.Show(7); }); // a bad index faults and changes nothing
    EXPECT_TRUE(shown("bikes"));
    EXPECT_TRUE(log.contains("out of range"));
}

} // namespace
