// tests/engine/render/MaterialLibraryTest.cpp — shared named materials, the unknown-name stand-in and run
// resets.
#include "engine/render/MaterialLibrary.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Leaves the name empty; define() fills it in from the key it is given.
Material roof() {
    Material m;
    m.color = Color{0.8f, 0.2f, 0.1f, 1.0f};
    m.mainTexture = "roof_tiles";
    m.textureScale = {2, 2};
    return m;
}
} // namespace

TEST(MaterialLibrary, EveryHolderOfANameSharesOneMaterial) {
    MaterialLibrary lib;
    lib.define("roof", roof());
    auto a = lib.get("roof");
    auto b = lib.get("roof");
    ASSERT_EQ(a, b);
    // Edits the shared object through one pointer and reads it through the other, which works only
    // if get() hands out the same material and not a copy.
    a->mainTexture = "roof_moss";
    EXPECT_EQ(b->mainTexture, "roof_moss");
    EXPECT_EQ(b->name, "roof");
}

TEST(MaterialLibrary, NamesAskedForInTurnEachFindTheirOwnMaterial) {
    // Names of one length with the same first and last letters, asked for in turn and again: a
    // lookup that remembers recent answers must tell them apart by the whole name.
    const char* names[] = {"bark", "bask", "berk", "b__k", "leaves", "loaves", "l", "", "bark2"};
    MaterialLibrary lib;
    for (const char* n : names) {
        Material m;
        m.mainTexture = std::string("tex_") + n;
        lib.define(n, m);
    }
    // Later rounds repeat each lookup after all the other names have been asked for, so a
    // remembered answer that was replaced or mixed up in between would show.
    for (int round = 0; round < 3; ++round)
        for (const char* n : names) {
            auto m = lib.find(n);
            ASSERT_NE(m, nullptr) << n;
            EXPECT_EQ(m->name, n);
            EXPECT_EQ(m->mainTexture, std::string("tex_") + n);
            EXPECT_EQ(lib.get(n), m) << n;
        }
    EXPECT_EQ(lib.find("bank"), nullptr) << "an undefined name of the same shape finds nothing";
}

TEST(MaterialLibrary, RedefiningANameChangesTheMaterialItsHoldersHave) {
    MaterialLibrary lib;
    // define() returns the same shared material that get() gives. The second define() must write
    // into that object, because replacing it would leave existing holders with the old colour.
    auto held = lib.define("roof", roof());
    Material blue = roof();
    blue.color = Color{0, 0, 1, 1};
    lib.define("roof", blue);
    EXPECT_EQ(held->color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(lib.get("roof"), held);
}

TEST(MaterialLibrary, AnUnknownNameIsReportedOnceAndGivesASharedMagentaStandIn) {
    LogCapture log;
    MaterialLibrary lib;
    auto a = lib.get("X");
    auto b = lib.get("X");
    // Comparing the whole list proves that two requests for "X" logged exactly one line.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"engine: error: render: unknown material \"X\""});
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->color, (Color{1, 0, 1, 1}));
    EXPECT_EQ(a->name, "X");
    EXPECT_EQ(lib.find("X"), nullptr) << "a stand-in is not a definition";
}

TEST(MaterialLibrary, ADefinitionArrivingLateReachesTheStandInsHolders) {
    LogCapture log;
    MaterialLibrary lib;
    auto early = lib.get("roof");
    lib.define("roof", roof());
    EXPECT_EQ(early->color, roof().color);
    EXPECT_EQ(lib.get("roof"), early);
    EXPECT_EQ(log.count("unknown material"), 1);
}

TEST(MaterialLibrary, ResetAllReturnsEveryMaterialToItsDefinitionInPlace) {
    LogCapture log;
    MaterialLibrary lib;
    auto held = lib.define("roof", roof());
    held->mainTexture = "roof_moss";
    held->textureOffset = {0.5f, 0};
    auto stand = lib.get("X");
    stand->color = Color::white();

    lib.resetAll();

    // The expected value is roof() plus the name the library adds. Comparing through the old
    // pointer shows that the reset happened in place.
    EXPECT_EQ(*held, [] {
        Material m = roof();
        m.name = "roof";
        return m;
    }());
    EXPECT_EQ(lib.get("roof"), held);
    EXPECT_EQ(stand->color, (Color{1, 0, 1, 1}));
    // This request has to come before the count below: the first get() logged one line, and this
    // one logs the second because the reset forgot that "X" had been reported.
    EXPECT_EQ(lib.get("X"), stand);
    EXPECT_EQ(log.count("unknown material \"X\""), 2) << "a restarted run reports the unknown name again";
}
