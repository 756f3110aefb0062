// tests/game/screens/WiringTests.cpp — the scene-data helpers of the front-end scenes.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "game/wiring/StoreIntOnPress.hpp"
#include "tests/game/screens/ScreensRig.hpp"

namespace {

using screenstest::ScreensRig;

// Loads small front-end scenes in a headless rig and checks which objects end up active and what
// lands in the preference store. Each case builds its own ScreensRig, so world and store start
// fresh, while ModeSelectionScript::ModeNum is static and outlives the rig. It must therefore be
// set before load, because the panels are checked straight afterwards with no frame run.
TEST(ModeSwitch, ActivatesTheObjectOfTheCurrentModeOnly) {
    struct Case {
        int mode;
        // Modes 0 and 1 share PanelA; 3 and -1 match no panel.
        bool a, b;
    } cases[] = {{0, true, false}, {1, true, false}, {2, false, true}, {3, false, false}, {-1, false, false}};
    for (auto c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        ScreensRig rig;
        engine::LogCapture log;
        ModeSelectionScript::ModeNum = c.mode;
        rig.load("Switch");
        EXPECT_EQ(rig.world->findPath("/PanelA")->activeSelf(), c.a);
        EXPECT_EQ(rig.world->findPath("/PanelB")->activeSelf(), c.b);
        // The error is expected exactly when neither panel is active, so mode 2 must stay silent
        // and mode 3 must log.
        EXPECT_EQ(log.contains("ModeSwitch on \"Switch\" has no object for mode"), !c.a && !c.b);
    }
}

TEST(StoreIntOnPress, StoresFlushesAndMarksTheChoiceOfItsKeyOnly) {
    ScreensRig rig;
    rig.load("Choices");
    rig.frames(1);
    auto marker = [&](const char* name) { return rig.world->findPath(name)->activeSelf(); };
    EXPECT_FALSE(marker("/Marker1"));
    auto& three = *rig.world->findPath("/Three")->getComponent<StoreIntOnPress>();
    auto& one = *rig.world->findPath("/One")->getComponent<StoreIntOnPress>();
    three.Store();
    EXPECT_EQ(rig.store->getInt("ModeSimple", 0), 3);
    // Store has to flush by itself, as nothing here saves the store.
    EXPECT_FALSE(rig.store->hasPendingChanges());
    EXPECT_TRUE(marker("/Marker3"));
    EXPECT_FALSE(marker("/Marker1"));
    EXPECT_FALSE(marker("/MarkerOther"));
    one.Store();
    EXPECT_TRUE(marker("/Marker1"));
    EXPECT_FALSE(marker("/Marker3"));
}

TEST(StoreIntOnPress, StoreIfAbsentKeepsAnEarlierChoice) {
    ScreensRig rig;
    // Written before the scene loads, so the components find an earlier choice.
    rig.store->setInt("ModeSimple", 3);
    rig.load("Choices");
    rig.frames(1); // the first frame shows the stored choice
    EXPECT_TRUE(rig.world->findPath("/Marker3")->activeSelf());
    rig.world->findPath("/One")->getComponent<StoreIntOnPress>()->StoreIfAbsent();
    EXPECT_EQ(rig.store->getInt("ModeSimple", 0), 3);
    // With the key gone, the same call now writes; the default of 0 tells a missing value from the
    // stored 1.
    rig.store->deleteAll();
    rig.world->findPath("/One")->getComponent<StoreIntOnPress>()->StoreIfAbsent();
    EXPECT_EQ(rig.store->getInt("ModeSimple", 0), 1);
}

} // namespace
