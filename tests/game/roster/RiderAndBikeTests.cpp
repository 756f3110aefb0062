// tests/game/roster/RiderAndBikeTests.cpp — the rider and bike screens: wrapping browse, the fixed
// charges, the shared ownership keys, a new visit's labels, and the bike screen's gliding camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Object.hpp"
#include "engine/prefs/Prefs.hpp"
#include "game/roster/BikeSelectionScript.hpp"
#include "game/roster/CameraController.hpp"
#include "game/roster/PlayerSelectionScript.hpp"
#include "tests/game/roster/GarageRig.hpp"

namespace {

using rostertest::GarageTest;
using RiderTest = GarageTest;

// Fixture rosters: Ravi (free), Meena (shown price 1000), Arjun (shown price 2000); the rider screen's
// Previous control starts hidden.

TEST_F(RiderTest, TheStartDescribesEntryZeroWithPlayShownAndNoPrice) {
    // No balance is stored before opening, so the coin label below reads 0. The bike lock is
    // hidden because both screens start on entry 0, which is free.
    openGarage();
    EXPECT_EQ(label("ridersName"), "Ravi");
    EXPECT_EQ(label("ridersAge"), "24");
    EXPECT_EQ(label("ridersOcc"), "Farmer");
    EXPECT_FLOAT_EQ(fill("ridersExp"), 0.4f);
    EXPECT_FLOAT_EQ(fill("ridersDrive"), 0.5f);
    EXPECT_FLOAT_EQ(fill("ridersSpeed"), 0.6f);
    EXPECT_TRUE(shown("ridersPlay"));
    EXPECT_FALSE(shown("ridersBuy"));
    EXPECT_FALSE(shown("ridersPriceBox"));
    EXPECT_EQ(PlayerSelectionScript::previus, 0);
    EXPECT_EQ(label("bikesCoins"), "0");
    EXPECT_FALSE(shown("bikesLock"));
}

TEST_F(RiderTest, PreviousAtEntryZeroWrapsToTheLastEntryAndLeavesBothControlsShown) {
    openGarage();
    // Shown by hand because the fixture hides it. The later check on this control then tells
    // whether the wrap from 0 to 2 switched it off, as arriving at 0 by a plain step back would
    // do.
    obj("ridersPrev").setActive(true); // as a scene that shows it at start
    comp<PlayerSelectionScript>("riders").PreviousFunction();
    EXPECT_EQ(PlayerSelectionScript::previus, 2);
    EXPECT_EQ(label("ridersName"), "Arjun");
    EXPECT_TRUE(shown("ridersModel2"));
    EXPECT_FALSE(shown("ridersModel0"));
    EXPECT_TRUE(shown("ridersPrev"));
    EXPECT_TRUE(shown("ridersNext"));
    EXPECT_TRUE(shown("ridersBuy"));
    EXPECT_EQ(label("ridersPrice"), "2000");
}

// The path is 0, 1, 2, 1, 0. Both controls show in the middle, Next goes at 2, and stepping back
// brings Next in again before Previous goes at 0.
TEST_F(RiderTest, EachControlHidesItselfAtItsOwnEnd) {
    openGarage();
    auto& rs = comp<PlayerSelectionScript>("riders");
    rs.NextFunction();
    EXPECT_TRUE(shown("ridersPrev"));
    EXPECT_TRUE(shown("ridersNext"));
    rs.NextFunction(); // 1 -> 2, the last
    EXPECT_FALSE(shown("ridersNext"));
    rs.PreviousFunction();
    rs.PreviousFunction(); // 1 -> 0
    EXPECT_FALSE(shown("ridersPrev"));
    EXPECT_TRUE(shown("ridersNext"));
    EXPECT_EQ(PlayerSelectionScript::previus, 0);
}

// The charge is 1000 for entry 1 and 2000 for entry 2, whatever the label says. With entry 2
// labelled 5, a balance of 2000 ends at 0 and not 1995, and a balance of 1999 is refused although
// it covers the label many times over.
TEST_F(RiderTest, EntriesCostTheirFixedAmountWhateverTheirShownPrice) {
    struct Case {
        int entry;
        int shownPrice; // what the entry's label says
        int balance;
        bool bought;
        int left;
    };
    const Case cases[] = {
        {1, 1000, 1000, true, 0},  {1, 1000, 999, false, 999}, {2, 2000, 2000, true, 0},
        {2, 5, 2000, true, 0},     {2, 5, 1999, false, 1999},  {2, 2000, 2500, true, 500},
        {0, 0, 5000, false, 5000}, // entry 0 is not for sale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << c.entry << ", balance " << c.balance);
        // Clears the ownership stored by the case before. The first case stores Pl1, and the
        // second, one coin short, expects no such key.
        engine::Prefs::deleteAll();
        setCoins(c.balance);
        openGarage();
        auto& rs = comp<PlayerSelectionScript>("riders");
        // Changed after the screen has started but before browsing, because the label takes the
        // price when the entry is shown. Setting it after the presses would leave the old price on
        // the label.
        rs.PlayersClass[c.entry].Price = c.shownPrice;
        for (int i = 0; i < c.entry; ++i) rs.NextFunction();
        // Entry 0 has its price box hidden, so its label is not compared.
        if (c.entry > 0) {
            EXPECT_EQ(label("ridersPrice"), std::to_string(c.shownPrice));
        }
        rs.BuyPlayer();
        EXPECT_EQ(coins(), c.left);
        // This holds for entry 0 as well: trying to buy it with 5000 coins opens the panel for
        // missing coins, even though the balance is ample.
        EXPECT_EQ(shown("ridersNotCoins"), !c.bought);
        if (c.bought) {
            // The stored value is the entry's own number, not a plain flag: buying entry 2 writes
            // 2 under Pl2.
            EXPECT_EQ(pref("Pl" + std::to_string(c.entry)), c.entry);
            EXPECT_TRUE(shown("ridersPlay"));
            EXPECT_FALSE(shown("ridersBuy"));
            EXPECT_TRUE(shown("ridersSuccess"));
            EXPECT_TRUE(shown("ridersPriceBox")); // stays until the entry is shown again
        } else {
            // Both keys are checked, so a refused buy that stored ownership under the other
            // entry's number would be caught too.
            EXPECT_FALSE(hasPref("Pl1"));
            EXPECT_FALSE(hasPref("Pl2"));
            EXPECT_FALSE(shown("ridersSuccess"));
        }
    }
}

TEST_F(RiderTest, TheSuccessPanelClosesAfterOneAndAHalfSecondsAndOnLeavingTheScreen) {
    // Exactly enough for both purchases: 1000 for entry 1, then the remaining 2000 for entry 2.
    setCoins(3000);
    openGarage();
    auto& rs = comp<PlayerSelectionScript>("riders");
    rs.NextFunction();
    rs.BuyPlayer();
    // One and a half seconds at 60 frames a second is 90 frames, so the panel is still up after 89
    // and gone after one more.
    frames(89);
    EXPECT_TRUE(shown("ridersSuccess"));
    frames(1);
    EXPECT_FALSE(shown("ridersSuccess"));

    rs.NextFunction();
    rs.BuyPlayer();
    // No frame runs between the buy and this switch, so the panel can't have closed by its timer.
    // Hiding and showing the screen has to close it.
    obj("riders").setActive(false); // another tab: the panel's timer stops with the screen
    obj("riders").setActive(true);
    EXPECT_FALSE(shown("ridersSuccess"));
}

TEST_F(RiderTest, AnEntryBoughtOnTheBikeScreenIsOwnedOnTheRiderScreen) {
    setCoins(1000);
    openGarage();
    auto& bikes = comp<BikeSelectionScript>("bikes");
    bikes.NextFunction();
    EXPECT_TRUE(shown("bikesLock"));
    EXPECT_TRUE(shown("bikesBuy"));
    bikes.BuyPlayer();
    EXPECT_EQ(coins(), 0);
    EXPECT_FALSE(shown("bikesLock"));
    EXPECT_TRUE(shown("bikesPlay"));
    EXPECT_EQ(label("bikesCoins"), "1000"); // set at start; the wallet's coin bar follows the buy
    EXPECT_EQ(label("walletCoins"), "0");
    EXPECT_EQ(BikeSelectionScript::previus, 1);
    EXPECT_EQ(PlayerSelectionScript::previus, 0); // a bike choice does not reach the play scene

    // The garage is not reopened after the bike purchase. The rider screen must therefore look up
    // ownership when it shows an entry, since a copy taken at the start would still say entry 1 is
    // unowned.
    comp<PlayerSelectionScript>("riders").NextFunction();
    EXPECT_TRUE(shown("ridersPlay"));
    EXPECT_FALSE(shown("ridersBuy"));
    EXPECT_FALSE(shown("ridersPriceBox"));
}

TEST_F(RiderTest, ANewVisitDescribesEntryZeroAndResetsTheHandedOverIndex) {
    // Pays for entry 2 exactly. Entry 1 is browsed past without buying, which shows that entries
    // need not be bought in order.
    setCoins(2000);
    openGarage();
    auto& rs = comp<PlayerSelectionScript>("riders");
    rs.NextFunction();
    rs.NextFunction();
    rs.BuyPlayer();
    EXPECT_EQ(PlayerSelectionScript::previus, 2); // what the play scene would read now
    reopenGarage();
    EXPECT_EQ(PlayerSelectionScript::previus, 0);
    EXPECT_EQ(label("ridersName"), "Ravi");
    EXPECT_FLOAT_EQ(fill("ridersSpeed"), 0.6f);
    // Fetched again instead of using rs, which was taken from the visit before.
    EXPECT_EQ(comp<PlayerSelectionScript>("riders").next, 0);
    // Only the selection starts over; the purchase is still stored.
    EXPECT_EQ(pref("Pl2"), 2);
}

using CameraTest = GarageTest;

TEST_F(CameraTest, TheCameraCoversOneThirtiethOfTheWayPerFrameAtSpeedTwoAndSixtyFrames) {
    openGarage();
    auto& cam = comp<CameraController>("BikeCamera");
    // The expected 1/30 comes from this value: speed 2 times a frame of 1/60 s. With another speed
    // the numbers below would mean nothing, so the test stops here.
    ASSERT_FLOAT_EQ(cam.transitionSpeed, 2.0f);
    engine::Transform& t = obj("BikeCamera").transform();
    // A copy, taken before the camera moves. t is a reference and will already show the new
    // position when the expected one is worked out.
    engine::Vec3 start = t.position();
    engine::Vec3 target = obj("bikeView1").transform().position();
    float startYaw = t.eulerAngles().y;
    comp<BikeSelectionScript>("bikes").NextFunction();
    frames(1);
    engine::Vec3 expected = start + (target - start) * (1.0f / 30.0f);
    EXPECT_NEAR(t.position().x, expected.x, 1e-4);
    EXPECT_NEAR(t.position().y, expected.y, 1e-4);
    EXPECT_NEAR(t.position().z, expected.z, 1e-4);
    // The view is turned 20 degrees from the starting yaw, so the first frame adds 20/30, about
    // 0.67 degrees. Rotation uses the same fraction as position.
    EXPECT_NEAR(t.eulerAngles().y, startYaw + 20.0f / 30.0f, 1e-3);
    // The next frame covers 1/30 of what is left, never overshooting.
    engine::Vec3 before = t.position();
    frames(1);
    EXPECT_NEAR(t.position().x, before.x + (target.x - before.x) / 30.0f, 1e-4);
    world_.setTimeScale(0);
    before = t.position();
    frames(10);
    EXPECT_NEAR(t.position().x, before.x, 1e-6); // stands still while paused
    world_.setTimeScale(1);
    // Each frame leaves 29/30 of the distance. After 600 frames about two billionths of it
    // remains, far inside the tolerances, although the glide has no fixed end time.
    frames(600);
    EXPECT_NEAR(t.position().x, target.x, 1e-3);
    EXPECT_NEAR(t.eulerAngles().y, 20.0f, 1e-2);
}

TEST_F(CameraTest, TurnsAlongTheShorterArc) {
    openGarage();
    auto& cam = comp<CameraController>("BikeCamera");
    // From 10 to 350 is 20 degrees through 0 but 340 the other way. Half a turn along the long arc
    // would give 180, so the result after one frame separates the two clearly.
    obj("bikeView2").transform().setEulerAngles({0, 350, 0});
    obj("BikeCamera").transform().setEulerAngles({0, 10, 0});
    cam.transitionSpeed = 30.0f; // t = 0.5 a frame
    cam.ChangePlayer(2);
    frames(1);
    float yaw = obj("BikeCamera").transform().eulerAngles().y;
    // The yaw may come back just below 0 or just below 360. Adding 360 first turns -0.001 into
    // 359.999, and the next line folds that to 0.001, so both sides of zero count as close to it.
    float wrapped = std::fmod(yaw + 360.0f, 360.0f);
    float offZero = std::min(wrapped, 360.0f - wrapped); // halfway from 10 to 350 the short way is 0
    EXPECT_NEAR(offZero, 0.0f, 1e-2) << "yaw went the long way round: " << yaw;
}

} // namespace
