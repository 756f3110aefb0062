// tests/engine/platform/BrowserTest.cpp — an address reaches the system's opener as one argument, by exec.
#include "engine/platform/Browser.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/engine/platform/Scratch.hpp"

TEST(Browser, TheAddressReachesTheOpenerAsItsOneArgumentWithNoShellBetween) {
    platform_test::StandInOpener opener;
    // A shell would split this at the space and run what follows the semicolon; an exec does neither.
    // (The web opener never lets such an address through: this holds even below its check.)
    const std::string ran = opener.scratch().file("ran");
    const std::string address = "https://www.example.com/a b;touch " + ran;
    std::string error;
    ASSERT_TRUE(engine::openInBrowser(address, error)) << error;
    EXPECT_EQ(opener.record(1), "1\n" + address + "\nend\n");
    EXPECT_FALSE(std::filesystem::exists(ran));
}
