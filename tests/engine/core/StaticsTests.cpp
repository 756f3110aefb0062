// tests/engine/core/StaticsTests.cpp — run-wide statics return to their start values on a run reset.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Statics.hpp"
#include "tests/engine/core/CoreFixture.hpp"

namespace coretest {
namespace {

using engine::Statics;
using engine::StaticValue;

// These sit at namespace scope because Statics keeps their addresses: a later resetAll writes
// through them, and nothing here unregisters them.
int g_level;
float g_volume;
bool g_muted;
std::string g_player;

TEST(Statics, RegisteredStaticsStartAtTheirStartValueAndReturnToItOnReset) {
    Statics::add("Game", "level", &g_level, 0);
    Statics::add("Audio", "volume", &g_volume, 0.75f);
    Statics::add("Audio", "muted", &g_muted, false);
    Statics::add("Game", "player", &g_player, std::string("nobody"));
    // Globals start zeroed, so 0.75 and "nobody" can only have come from the add calls:
    // registering writes the start value at once.
    EXPECT_EQ(g_volume, 0.75f);
    EXPECT_EQ(g_player, "nobody");

    g_level = 12;
    g_volume = 0.1f;
    g_muted = true;
    g_player = "someone";
    EXPECT_EQ(Statics::read("Game", "level"), StaticValue{12});
    EXPECT_EQ(Statics::read("Audio", "muted"), StaticValue{true});
    EXPECT_EQ(Statics::read("Game", "player"), StaticValue{std::string("someone")});
    EXPECT_FALSE(Statics::read("Game", "unknown").has_value());

    Statics::resetAll();
    EXPECT_EQ(g_level, 0);
    EXPECT_EQ(g_volume, 0.75f);
    EXPECT_FALSE(g_muted);
    EXPECT_EQ(g_player, "nobody");
    // A float static reads back widened to double, hence the cast from 0.75f in the expected
    // value.
    EXPECT_EQ(Statics::read("Audio", "volume"), StaticValue{double(0.75f)});
}

TEST(Statics, HandleStaticsResetToEmptyAndResetHooksRun) {
    // Static, since its address stays registered after the test body returns.
    static engine::Ref<engine::Object> s_current;
    engine::World world;
    s_current = world.createObject("Current")->ref();
    // A handle takes no start value; its reset state is empty, and it reads back as a bool telling
    // whether it refers to an object.
    Statics::add("Game", "current", &s_current);
    int hookRuns = 0;
    Statics::addResetHook("counter", [&] { ++hookRuns; });
    EXPECT_EQ(Statics::read("Game", "current"), StaticValue{true});

    Statics::resetAll();
    EXPECT_FALSE(s_current);
    EXPECT_EQ(Statics::read("Game", "current"), StaticValue{false});
    EXPECT_EQ(hookRuns, 1);
    // The first hook captures the local hookRuns by reference, so replacing it also keeps later
    // resets from calling into a finished test.
    Statics::addResetHook("counter", [] {}); // registering a name again replaces it
    Statics::resetAll();
    EXPECT_EQ(hookRuns, 1);
}

} // namespace
} // namespace coretest
