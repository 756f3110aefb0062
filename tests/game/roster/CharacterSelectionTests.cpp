// tests/game/roster/CharacterSelectionTests.cpp — the character screen: its start, browsing that stops at
// both ends, buying with exact and short balances, the success panel's game-time wait, a new visit.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/prefs/Prefs.hpp"
#include "game/roster/CharacterSelection.hpp"
#include "game/wiring/TabGroup.hpp"
#include "tests/game/roster/GarageRig.hpp"

namespace {

using rostertest::GarageTest;
using CharacterTest = GarageTest;

// Fixture roster: four characters priced 0, 500, 1500 and 3000; Next starts pressable.

// The browsing of one case: 'n' Next, 'p' Previous, 'b' buy the character shown.
void browse(CharacterSelection& cs, const std::string& presses) {
    for (char c : presses) {
        if (c == 'n') cs.Next();
        if (c == 'p') cs.Previous();
        if (c == 'b') cs.BuyPlayer();
    }
}

TEST_F(CharacterTest, AFreshInstallOpensOnCharacterZeroOwnedWithPreviousNotPressable) {
    // The capture has to begin before the garage opens, because the index is logged during the
    // screen's start.
    engine::LogCapture log;
    openGarage();
    EXPECT_EQ(CharacterSelection::CurrentPlayer, 0);
    EXPECT_TRUE(log.has("0"));
    // The store was empty, so the screen's start itself records character 0 as owned; despite the
    // key's name, 1 means owned.
    EXPECT_EQ(pref("PlayerLocked0"), 1);
    EXPECT_TRUE(shown("charModel0"));
    EXPECT_FALSE(shown("charModel1"));
    EXPECT_TRUE(shown("charSelect"));
    EXPECT_FALSE(shown("charBuy"));
    EXPECT_FALSE(shown("charPriceBox"));
    EXPECT_FALSE(pressable("charPrev"));
    EXPECT_TRUE(pressable("charNext"));
}

TEST_F(CharacterTest, BrowsingStopsAtBothEndsAndShowsOneModelWithItsPrice) {
    openGarage();
    auto& cs = comp<CharacterSelection>("chars");
    // Created after opening, so the "1" below can only come from Next.
    engine::LogCapture log;
    cs.Next();
    EXPECT_EQ(CharacterSelection::CurrentPlayer, 1);
    EXPECT_TRUE(log.has("1"));
    EXPECT_TRUE(pressable("charPrev"));
    EXPECT_TRUE(pressable("charNext"));
    EXPECT_EQ(label("charPrice"), "500");
    EXPECT_TRUE(shown("charBuy"));
    EXPECT_TRUE(shown("charPriceBox"));
    EXPECT_FALSE(shown("charSelect"));
    cs.Next();
    EXPECT_TRUE(pressable("charNext")); // at 2 of 0..3: one more to go
    cs.Next();
    EXPECT_EQ(CharacterSelection::CurrentPlayer, 3);
    EXPECT_FALSE(pressable("charNext")); // the second-to-last entry's Next reached the end
    EXPECT_EQ(label("charPrice"), "3000");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(shown("charModel" + std::to_string(i)));
    EXPECT_TRUE(shown("charModel3"));
    cs.Previous();
    cs.Previous();
    // Two steps back from 3 lead to 1, where one more step is still possible.
    EXPECT_TRUE(pressable("charPrev"));
    cs.Previous(); // from entry 1
    EXPECT_EQ(CharacterSelection::CurrentPlayer, 0);
    EXPECT_FALSE(pressable("charPrev"));
    EXPECT_TRUE(pressable("charNext"));
    EXPECT_TRUE(shown("charSelect")); // character 0 is owned
    EXPECT_FALSE(shown("charBuy"));
}

TEST_F(CharacterTest, ABalanceOfExactlyThePriceBuysAndOneCoinShortChangesNothing) {
    struct Case {
        int balance;
        bool bought;
    };
    for (Case c : {Case{500, true}, Case{499, false}}) {
        SCOPED_TRACE(c.balance);
        // The first pass leaves character 1 owned, which would spoil the second, so the store is
        // emptied before the balance is set.
        engine::Prefs::deleteAll();
        setCoins(c.balance);
        openGarage();
        // Looked up again in each pass, since opening the garage loads the scene anew and replaces
        // its components.
        auto& cs = comp<CharacterSelection>("chars");
        cs.Next(); // character 1, 500 coins
        cs.BuyPlayer();
        if (c.bought) {
            EXPECT_EQ(coins(), 0);
            EXPECT_EQ(pref("PlayerLocked1"), 1);
            EXPECT_EQ(label("charCoins"), "0");
            // The purchase also refreshes the wallet's own label, outside the character screen.
            EXPECT_EQ(label("walletCoins"), "0");
            EXPECT_TRUE(shown("coinBar"));
            EXPECT_TRUE(shown("charSelect"));
            EXPECT_FALSE(shown("charBuy"));
            EXPECT_FALSE(shown("charPriceBox"));
            EXPECT_TRUE(shown("charSuccess"));
            EXPECT_FALSE(shown("charLess"));
        } else {
            EXPECT_TRUE(shown("charLess"));
            EXPECT_EQ(coins(), 499);
            EXPECT_FALSE(hasPref("PlayerLocked1"));
            // The label is still empty, so neither opening the screen nor a refused purchase
            // writes it.
            EXPECT_EQ(label("charCoins"), "");
            EXPECT_TRUE(shown("charBuy"));
            EXPECT_FALSE(shown("charSelect"));
            EXPECT_FALSE(shown("charSuccess"));
        }
    }
}

TEST_F(CharacterTest, TheSuccessPanelStaysForOneAndAHalfSecondsOfGameTime) {
    setCoins(500);
    openGarage();
    auto& cs = comp<CharacterSelection>("chars");
    cs.Next();
    cs.BuyPlayer();
    world_.setTimeScale(0);
    // More than twice the 90 frames the wait takes, so a wait on real time or on a frame count
    // would have ended here.
    frames(200); // a paused game holds the wait
    EXPECT_TRUE(shown("charSuccess"));
    world_.setTimeScale(1);
    // 89 frames make about 1.483 s, just under the 1.5 s.
    frames(89);
    EXPECT_TRUE(shown("charSuccess"));
    frames(1); // 90 steps of 1/60 s
    EXPECT_FALSE(shown("charSuccess"));
}

TEST_F(CharacterTest, ABoughtCharacterStaysOwnedAndANewVisitStartsAtCharacterZero) {
    setCoins(2000);
    openGarage();
    auto& cs = comp<CharacterSelection>("chars");
    cs.Next();
    cs.Next();
    cs.BuyPlayer(); // character 2, 1500
    reopenGarage();
    // The index is static and stood at 2 when the garage was left, so it is the new visit's start
    // that puts it back to 0.
    EXPECT_EQ(CharacterSelection::CurrentPlayer, 0);
    EXPECT_TRUE(shown("charModel0"));
    EXPECT_FALSE(shown("charModel2"));
    EXPECT_FALSE(pressable("charPrev"));
    // The earlier reference belongs to the scene that was unloaded, so the component has to be
    // fetched again.
    auto& again = comp<CharacterSelection>("chars");
    again.Next();
    EXPECT_TRUE(shown("charBuy")); // character 1 was never bought
    again.Next();
    EXPECT_TRUE(shown("charSelect"));
    EXPECT_FALSE(shown("charBuy"));
    // 2000 less 1500. The rest would exactly pay for character 1, but browsing past it spends
    // nothing.
    EXPECT_EQ(coins(), 500);
}

TEST_F(CharacterTest, SelectLoadsTheNextSceneOnTheFollowingFrameKeepingTheIndex) {
    engine::Prefs::setInt("PlayerLocked1", 1); // Select shows only on an owned character
    openGarage();
    auto& cs = comp<CharacterSelection>("chars");
    cs.Next();
    cs.Select();
    EXPECT_FALSE(world_.hasPendingSceneLoad());
    frames(1);
    EXPECT_TRUE(world_.hasPendingSceneLoad());
    frames(1);
    EXPECT_EQ(world_.sceneName(), "Next");
    EXPECT_EQ(CharacterSelection::CurrentPlayer, 1);
}

// Play on another tab reads CurrentPlayer as the character tab left it, so leaving that tab on a
// character that was not bought puts back the owned character shown last; a return to the tab then
// shows that character, with the controls that browsing to it would leave.
TEST_F(CharacterTest, LeavingTheTabOnACharacterNotOwnedPutsTheOwnedOneShownLastBack) {
    struct Case {
        const char* name;
        const char* owned;   // characters owned before the visit, besides 0
        const char* presses; // see browse()
        int left;            // CurrentPlayer once the tab is left
    };
    const Case cases[] = {
        {"never bought", "", "n", 0},
        {"bought on this visit, then on", "", "nbn", 1},
        {"owned before, then on", "1", "nn", 1},
        {"back past an owned one", "2", "nnnpp", 2},
        {"owned on view", "1", "n", 1},
        {"owned at the far end", "3", "nnn", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Prefs::deleteAll();
        for (const char* o = c.owned; *o; ++o) engine::Prefs::setInt("PlayerLocked" + std::string(1, *o), 1);
        setCoins(500);
        openGarage();
        auto& tabs = comp<TabGroup>("Tabs");
        auto& cs = comp<CharacterSelection>("chars");
        tabs.Show(2);
        browse(cs, c.presses);
        tabs.Show(0);
        EXPECT_EQ(CharacterSelection::CurrentPlayer, c.left);

        tabs.Show(2);
        EXPECT_EQ(CharacterSelection::CurrentPlayer, c.left);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(shown("charModel" + std::to_string(i)), i == c.left) << i;
        EXPECT_TRUE(shown("charSelect"));
        EXPECT_FALSE(shown("charBuy"));
        EXPECT_FALSE(shown("charPriceBox"));
        EXPECT_EQ(pressable("charPrev"), c.left > 0);
        EXPECT_EQ(pressable("charNext"), c.left < 3);
    }
}

TEST_F(CharacterTest, LeavingTheGarageOnACharacterNotOwnedLeavesTheOwnedOneToPlay) {
    openGarage();
    auto& cs = comp<CharacterSelection>("chars");
    cs.Next();
    cs.LoadPreviousScene();
    frames(1);
    EXPECT_EQ(world_.sceneName(), "MainMenu");
    EXPECT_EQ(CharacterSelection::CurrentPlayer, 0);
}

} // namespace
