// tests/game/mission/PlayFlowSelectorTests.cpp — the play scene's flow roots by game mode.
#include <gtest/gtest.h>

#include "game/mission/Enemy_Filler.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "tests/game/mission/MissionRig.hpp"

namespace {

using missiontest::MissionRig;

// Loads the same scene once for each mode in a fresh rig and checks which flow root is active.
// Modes 0 and 1 share the mission flow, 2 takes combat, and 3 has none and must log an error.
TEST(PlayFlowSelector, ActivatesOnlyTheChosenModesFlowSoTheOtherFlowsComponentsAreNeverCreated) {
    struct Case {
        int mode;
        bool mission, combat;
    };
    for (Case c : {Case{0, true, false}, Case{1, true, false}, Case{2, false, true}, Case{3, false, false}}) {
        MissionRig rig;
        ModeSelectionScript::ModeNum = c.mode;
        rig.load("Flow");
        EXPECT_EQ(rig.active("MissionRoot"), c.mission) << "mode " << c.mode;
        EXPECT_EQ(rig.active("CombatRoot"), c.combat) << "mode " << c.mode;
        // The component can be found under an inactive root too, so isCreated tells whether it
        // ever came to life.
        EXPECT_EQ(rig.component<Enemy_Filler>("ChaseBar").isCreated(), c.mission) << "mode " << c.mode;
        EXPECT_EQ(rig.component<Enemy_Filler>("CombatBar").isCreated(), c.combat) << "mode " << c.mode;
        // Comparing with the mode also proves the error absent for modes 0 to 2.
        EXPECT_EQ(rig.log.has(
                      "engine: error: wiring: PlayFlowSelector on \"PlayFlow\" has no play flow for mode 3"),
                  c.mode == 3);
    }
}

} // namespace
