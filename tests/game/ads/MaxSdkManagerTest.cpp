// tests/game/ads/MaxSdkManagerTest.cpp — the ad service's lookup may find nothing; a step that uses the
// service then faults and ends, never reading through nothing.
#include <gtest/gtest.h>

#include "engine/core/Fault.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "game/GameTypes.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/ads/MaxSdkManager.hpp"

namespace {

class AdServiceLookup : public ::testing::Test {
protected:
    AdServiceLookup() {
        village::registerGameTypes();
        engine::Statics::resetAll();
    }
    ~AdServiceLookup() override { engine::Statics::resetAll(); }
};

TEST_F(AdServiceLookup, InstanceMayReturnNothingAndUsingItThenRaisesAMissingReference) {
    ASSERT_EQ(engine::World::current(), nullptr);
    EXPECT_FALSE(MaxSdkManager::Instance()) << "no world";
    InAppPurchaseScript alone; // a wallet with no world around it
    EXPECT_THROW(alone.WatchVideo(), engine::MissingReference);

    engine::World world;
    InAppPurchaseScript* wallet = world.createObject("InAppPurchase")->addComponent<InAppPurchaseScript>();
    world.frame();
    EXPECT_FALSE(MaxSdkManager::Instance()) << "a world without the service";
    EXPECT_THROW(wallet->WatchVideo(), engine::MissingReference);
    EXPECT_THROW(wallet->RewardButtonFunction(1), engine::MissingReference);
}

} // namespace
