// tests/game/mission/CoinTests.cpp — coin pickups through real trigger entries, and the reward
// display's coin effects.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.hpp"
#include "engine/tween/PunchScale.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/mission/Coin_scaling.hpp"
#include "tests/game/mission/MissionRig.hpp"

namespace {

using missiontest::MissionRig;

// Moves one body in and out of the coins' trigger volumes and reads back what was paid, heard and
// shown, so payments come from the physics system's own entries and not from direct calls. Each
// test starts with 100 coins stored before the scene loads, and tags the body before its first
// entry, since the tag decides whether a coin pays. The reward display and the coin image need no
// body: they are switched on and followed through time.
class Coins : public ::testing::Test {
protected:
    void SetUp() override {
        rig.setPref("coins", 100);
        rig.load("Coins");
    }
    // Teleports the body into a coin's trigger volume (or out of it) and lets physics report it.
    void enter(const std::string& coin) {
        rig.find("Body").transform().setPosition(rig.find(coin).transform().position());
        rig.frames(2);
    }
    // Needed between two enter calls on the same coin: a body that stays inside makes no new
    // entry.
    void leave() {
        rig.find("Body").transform().setPosition({0, 0, -30});
        rig.frames(2);
    }
    void tagBody(const std::string& tag) { rig.find("Body").setTag(tag); }

    MissionRig rig;
};

TEST_F(Coins, EachCoinPaysOnlyTheTagsItTakes) {
    struct Case {
        const char* tag;
        const char* coin;
        int paid;
    };
    const Case cases[] = {
        {"Player", "RespawningCoin", 5}, {"Bike", "RespawningCoin", 0}, {"Untagged", "RespawningCoin", 0},
        {"Player", "OneTimeCoin", 10},   {"Bike", "OneTimeCoin", 10},   {"Untagged", "OneTimeCoin", 0},
    };
    // Every case gets its own rig, so neither coins already paid nor a one-time coin already taken
    // carries over. The helpers above act on the shared rig, so their steps are written out here.
    for (const Case& c : cases) {
        MissionRig fresh;
        fresh.setPref("coins", 100);
        fresh.load("Coins");
        fresh.find("Body").setTag(c.tag);
        fresh.find("Body").transform().setPosition(fresh.find(c.coin).transform().position());
        fresh.frames(2);
        EXPECT_EQ(fresh.pref("coins"), 100 + c.paid) << c.tag << " into " << c.coin;
    }
}

TEST_F(Coins, AOneTimeCoinPlaysTheCoinSoundDisappearsAndNeverPaysAgain) {
    tagBody("Player");
    enter("OneTimeCoin");
    EXPECT_EQ(rig.pref("coins"), 110);
    // Compares the whole list, so a second coin sound or any other sound would fail too.
    EXPECT_EQ(rig.played(), std::vector<std::string>{"Coin"});
    EXPECT_FALSE(rig.find("OneTimeCoin").activeSelf());
    EXPECT_EQ(rig.component<engine::TextLabel>("Coins").text(), "110"); // the wallet's label
    leave();
    enter("OneTimeCoin");
    EXPECT_EQ(rig.pref("coins"), 110);
}

TEST_F(Coins, ARespawningCoinBurstsHidesAndComesBackAboutASecondLaterWithATimeOfZero) {
    tagBody("Player");
    enter("RespawningCoin");
    EXPECT_EQ(rig.pref("coins"), 105);
    EXPECT_TRUE(rig.find("RespawningCoin").findChild("Confetti")->activeSelf());
    EXPECT_FALSE(rig.find("RespawningCoin").findChild("Coin")->activeSelf());
    rig.seconds(1.0);
    EXPECT_FALSE(rig.find("RespawningCoin").findChild("Confetti")->activeSelf());
    // The confetti goes first, and the coin's own wait begins after that. Even a wait of zero may
    // end only in the next frame, hence the extra one.
    rig.frames(1);
    EXPECT_TRUE(rig.find("RespawningCoin").findChild("Coin")->activeSelf());
}

TEST_F(Coins, AHiddenRespawningCoinStillPaysOnANewEntry) {
    tagBody("Player");
    enter("SlowCoin");
    leave();
    EXPECT_FALSE(rig.find("SlowCoin").findChild("Coin")->activeSelf());
    // Only the child that shows the coin is hidden; the parent with the trigger stays active and
    // pays again: 100 + 5 + 5 = 110.
    enter("SlowCoin");
    EXPECT_EQ(rig.pref("coins"), 110);
    EXPECT_TRUE(rig.find("SlowCoin").findChild("Confetti")->activeSelf());
}

TEST_F(Coins, PausedTimeHoldsTheRespawnAndTheRewardDisplaysRemoval) {
    tagBody("Player");
    enter("SlowCoin");
    rig.find("RewardDisplay").setActive(true);
    rig.world.setTimeScale(0);
    // Ten seconds of frames with game time standing still. Waits that ran on real time would have
    // ended here, as 3.1 s is enough for both once time runs again.
    rig.seconds(10.0);
    EXPECT_FALSE(rig.find("SlowCoin").findChild("Coin")->activeSelf());
    EXPECT_NE(rig.world.findByName("RewardDisplay"), nullptr);
    rig.world.setTimeScale(1);
    rig.seconds(3.1);
    EXPECT_EQ(rig.world.findByName("RewardDisplay"), nullptr);
    EXPECT_TRUE(rig.find("SlowCoin").findChild("Coin")->activeSelf());
}

TEST_F(Coins, TheCoinImageMovesThenPunchesOnceAndSettlesOnItsScale) {
    engine::Object& image = rig.find("CoinImage");
    image.setActive(true);
    rig.frames(1); // its first frame
    EXPECT_TRUE(rig.component<Coin_scaling>("CoinImage").check);
    auto& tween = rig.component<engine::Tween>("CoinImage");
    // At 60 frames a second the move is due 45 frames after the image's first frame: 44 must not
    // start it and one more must. Six further frames make 51, or 0.85 s, by which time the punch
    // has begun.
    rig.frames(44);
    EXPECT_FALSE(tween.isPlaying());
    rig.frames(1); // 0.75 s
    EXPECT_TRUE(tween.isPlaying());
    rig.frames(6); // 0.85 s
    auto* punch = image.getComponent<engine::PunchScale>();
    ASSERT_NE(punch, nullptr);
    EXPECT_TRUE(punch->isPunching());
    // Long enough for both effects to end. A punch that left some of its offset behind would show
    // in the scale, which must be back at 1 almost exactly.
    rig.seconds(1.5);
    EXPECT_FALSE(punch->isPunching());
    EXPECT_FALSE(tween.isPlaying());
    EXPECT_NEAR(image.transform().localScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(image.transform().localPosition().y, 100.0f, 1e-3f);
}

} // namespace
