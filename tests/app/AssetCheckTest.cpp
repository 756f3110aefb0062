// tests/app/AssetCheckTest.cpp — `--check` reports every error of every kind of asset file, and the game's
// own assets have none.
#include <gtest/gtest.h>

#include <string>

#include "app/AssetCheck.hpp"
#include "engine/core/Log.hpp"

namespace {

TEST(AssetCheck, EveryErrorOfEveryKindOfFileIsReportedNotOnlyTheFirst) {
    engine::LogCapture log;
    EXPECT_EQ(village::AssetCheck::run(VILLAGE_CHECK_FIXTURE), 1);
    // One file of each kind with a mistake, and the scene file with two: the check goes past each. A
    // scene's mesh that names no model is caught here, not first when the object goes live in play.
    const char* expected[] = {
        "materials: materials/walls.json: /0/unlitt: unknown key",
        "start.json:/objects/0/components/0/type (line 3): unknown component type \"NoSuchComponent\"",
        "start.json:/objects/1/components/0/sortOrderr (line 4): unknown field \"sortOrderr\" on Canvas",
        "gone.json: cannot read the scene file",
        "templates/props/house.json (line 2): malformed JSON",
        "icons.atlas.json: cannot read its image",
        "intro.json:/trakcs (line 1): unknown key \"trakcs\"",
        "settings.json:/packageId: expected a package identifier",
        "models: textures/palette.png: the cell of \"green\" does not hold its colour from the palette",
        "models: models/props/hut.json: /parts/0/color: \"mauve\" is neither a slot",
        "templates/props/shed.json:/root/components/0/mesh (line 2): no mesh \"props/shed\"",
        "a model: no file models/props/shed.json)",
    };
    for (const char* line : expected) EXPECT_TRUE(log.contains(line)) << line;
    EXPECT_EQ(log.count("engine: error: "), 12);
}

TEST(AssetCheck, TheGamesOwnAssetsHaveNoError) {
    engine::LogCapture log(false);
    EXPECT_EQ(village::AssetCheck::run(VILLAGE_SOURCE_ASSETS), 0);
    EXPECT_EQ(log.count("engine: error: "), 0);
}

} // namespace
