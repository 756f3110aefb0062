// tests/engine/platform/DataDirectoryTest.cpp — the data directory stays where earlier versions kept the
// store.
#include "engine/platform/DataDirectory.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/engine/platform/Scratch.hpp"

using platform_test::ScopedEnv;
using platform_test::Scratch;

TEST(DataDirectory, FollowsTheXdgRuleAsTheStoreAlwaysDidAndIsCreated) {
    struct Case {
        const char* name;
        const char* xdgUnderScratch; // XDG_DATA_HOME = <scratch> + this, when not null
        const char* xdgLiteral;      // or this literal value (empty, relative), when not null
        bool unsetXdg;
        // Follows the scratch path directly, so it also pins the joining: "/data/" must not give
        // "/data//village".
        const char* expectedUnderScratch;
    };
    const Case cases[] = {
        {"absolute XDG_DATA_HOME", "/data", nullptr, false, "/data/village"},
        {"absolute XDG_DATA_HOME with a trailing slash", "/data/", nullptr, false, "/data/village"},
        {"unset XDG_DATA_HOME", nullptr, nullptr, true, "/home/.local/share/village"},
        {"empty XDG_DATA_HOME is ignored", nullptr, "", false, "/home/.local/share/village"},
        {"relative XDG_DATA_HOME is ignored", nullptr, "relative/data", false, "/home/.local/share/village"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so a directory made by an earlier one cannot pass for this one's.
        Scratch scratch;
        // Kept in a named string because its c_str() is used both for the variable and in the
        // check at the end.
        const std::string xdg = c.xdgUnderScratch ? scratch.path() + c.xdgUnderScratch : std::string();
        // Set in every case, so the fallback lands in the scratch directory and not in the real
        // home.
        ScopedEnv home("HOME", scratch.file("home").c_str());
        // A null value stands for unset, which is a different case from the empty string.
        ScopedEnv data("XDG_DATA_HOME", c.unsetXdg          ? nullptr
                                        : c.xdgUnderScratch ? xdg.c_str()
                                                            : c.xdgLiteral);
        const std::string dir = engine::userDataDirectory();
        EXPECT_EQ(dir, scratch.path() + c.expectedUnderScratch);
        EXPECT_TRUE(std::filesystem::is_directory(dir));
        // Had the relative value been used, "relative" would have appeared here.
        EXPECT_FALSE(std::filesystem::exists("relative")) << "nothing made under the working directory";
        // The environment is the user's again: the settling was for the one call.
        const char* after = std::getenv("XDG_DATA_HOME");
        // An unset variable must still be unset, and an empty one still present and empty.
        if (c.unsetXdg)
            EXPECT_EQ(after, nullptr);
        else
            EXPECT_STREQ(after, c.xdgUnderScratch ? xdg.c_str() : c.xdgLiteral);
    }
}
