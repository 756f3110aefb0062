// tests/game/roster/GaragePurchaseTests.cpp — what every purchase of the garage shows at once: the
// wallet's coin bar with the balance left, whichever screen took the coins.
#include <gtest/gtest.h>

#include <functional>

#include "engine/prefs/Prefs.hpp"
#include "game/roster/BikeSelectionScript.hpp"
#include "game/roster/CharacterSelection.hpp"
#include "game/roster/PlayerSelectionScript.hpp"
#include "game/roster/TractorSelection.hpp"
#include "tests/game/roster/GarageRig.hpp"

namespace {

using rostertest::GarageTest;
using GaragePurchaseTest = GarageTest;

// The balance changes after the garage opened, as a reward on another screen would change it, so a
// bar that is not written by the purchase still shows the number from before.
TEST_F(GaragePurchaseTest, EveryPurchaseShowsTheBalanceLeftOnTheWalletsCoinBarAtOnce) {
    struct Case {
        const char* screen;
        std::function<void()> buy;
        int left;
    };
    const Case cases[] = {
        {"rider entry 1",
         [this] {
             auto& s = comp<PlayerSelectionScript>("riders");
             s.NextFunction();
             s.BuyPlayer();
         },
         3000},
        {"bike entry 1",
         [this] {
             auto& s = comp<BikeSelectionScript>("bikes");
             s.NextFunction();
             s.BuyPlayer();
         },
         3000},
        {"character 1",
         [this] {
             auto& s = comp<CharacterSelection>("chars");
             s.Next();
             s.BuyPlayer();
         },
         3500},
        {"tractor skin 1",
         [this] {
             auto& s = comp<TractorSelection>("tractor");
             s.Next();
             s.BuyFunction();
         },
         1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        world_.dropAll(); // the last case's wallet outlives scene loads: one wallet per run
        engine::Prefs::deleteAll();
        setCoins(3200);
        openGarage();
        setCoins(4000);
        c.buy();
        ASSERT_EQ(coins(), c.left);
        EXPECT_TRUE(shown("coinBar"));
        EXPECT_EQ(label("walletCoins"), std::to_string(c.left));
    }
}

} // namespace
