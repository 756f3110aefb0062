// tests/game/screens/LevelSelectionContentTests.cpp — the level selection screen of the real game, as
// each mode opens it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Runtime.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Button.hpp"
#include "game/screens/ModeSelectionScript.hpp"

namespace {

// Nothing reads the vehicle picked on this screen (each character drives its own vehicle), so a
// picker there would let the player pick the car and get the tractor: no control of the screen, shown
// or hidden, may offer it. The handlers themselves stay callable (LevelSelectionTests).
TEST(LevelSelectionScreen, OffersNoVehiclePickerInAnyMode) {
    char pattern[] = "/tmp/level-selection-content-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    {
        village::Runtime::Config config;
        config.assets = VILLAGE_SOURCE_ASSETS;
        config.prefsPath = dir;
        config.scenario = true;
        village::Runtime runtime(config);
        ASSERT_TRUE(runtime.boot());
        for (int mode : {0, 1, 2}) {
            SCOPED_TRACE("mode " + std::to_string(mode));
            ModeSelectionScript::ModeNum = mode;
            runtime.world().loadScene("LevelSelection");
            for (int i = 0; i < 3; ++i) runtime.frame();
            ASSERT_EQ(runtime.world().sceneName(), "LevelSelection");
            for (const engine::Button* button : runtime.world().findAll<engine::Button>(true))
                for (const engine::BoundCall& call : button->onClick.calls)
                    EXPECT_TRUE(call.methodName != "SelectVehicaleMode1" &&
                                call.methodName != "SelectMode2Vehicl")
                        << button->object().name() << " offers " << call.methodName;
        }
    }
    std::filesystem::remove_all(dir);
}

} // namespace
