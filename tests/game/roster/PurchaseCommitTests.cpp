// tests/game/roster/PurchaseCommitTests.cpp — every purchase of the garage reaches the store file in one
// commit, the charge with what it bought: no kill can fall between them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/prefs/PrefStore.hpp"
#include "engine/prefs/Prefs.hpp"
#include "game/roster/BikeSelectionScript.hpp"
#include "game/roster/CharacterSelection.hpp"
#include "game/roster/PlayerSelectionScript.hpp"
#include "game/roster/TractorSelection.hpp"
#include "tests/game/roster/GarageRig.hpp"

namespace {

using rostertest::GarageTest;
using PurchaseTest = GarageTest;

// Every state the file can be found in is one a commit left: a purchase with one commit goes from the
// old state to the new one whole, whatever instant a kill falls on.
TEST_F(PurchaseTest, APurchaseReachesTheStoreFileInOneCommitWithItsCharge) {
    struct Case {
        const char* name;
        std::function<void()> buy;
        const char* ownedKey;
        int ownedValue;
        int price;
    };
    const Case cases[] = {
        {"rider 1",
         [this] {
             auto& riders = comp<PlayerSelectionScript>("riders");
             riders.NextFunction();
             riders.BuyPlayer();
         },
         "Pl1", 1, 1000},
        {"bike 2",
         [this] {
             auto& bikes = comp<BikeSelectionScript>("bikes");
             bikes.NextFunction();
             bikes.NextFunction();
             bikes.BuyPlayer();
         },
         "Pl2", 2, 2000},
        {"character 2",
         [this] {
             auto& chars = comp<CharacterSelection>("chars");
             chars.Next();
             chars.Next();
             chars.BuyPlayer();
         },
         "PlayerLocked2", 1, 1500},
        {"tractor skin 1",
         [this] {
             auto& tractor = comp<TractorSelection>("tractor");
             tractor.Next();
             tractor.BuyFunction();
         },
         "TractorSkin1", 1, TractorSelection::price},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Prefs::deleteAll();
        setCoins(5000);
        openGarage();
        ASSERT_FALSE(hasPref(c.ownedKey));
        const int before = store_->commits();
        c.buy();
        EXPECT_EQ(store_->commits(), before + 1);
        EXPECT_FALSE(store_->hasPendingChanges());

        // What the file holds, read by a second connection as the next start would.
        auto file = engine::PrefStore::open(store_->path());
        EXPECT_EQ(file->getInt("coins", -1), 5000 - c.price);
        EXPECT_EQ(file->getInt(c.ownedKey, -1), c.ownedValue);
        file->abandon();
    }
}

} // namespace
