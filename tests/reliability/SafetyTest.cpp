// tests/reliability/SafetyTest.cpp — outside data never picks a command, a program or a path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/data/SceneFiles.hpp"
#include "engine/services/WebOpener.hpp"

namespace {

// Addresses that must never reach the browser hand-over: other schemes, and shell or command-line
// characters a launcher could be tricked by if it ever went through a shell.
const char* const kRefused[] = {
    "http://example.com/",
    "file:///etc/passwd",
    "javascript:alert(1)",
    "ftp://example.com/x",
    "https://example.com/;rm -rf ~",
    "https://example.com/$(id)",
    "https://example.com/`id`",
    "https://example.com/a|b",
    "https://example.com/a b",
    "https://example.com/\"q\"",
    "https://example.com/a\nb",
    "https://user@example.com/",
    "https://exa mple.com/",
    "https:///nohost",
    "-https://example.com/",
    "--help",
    "",
};

TEST(Safety, AWebAddressOfAnotherSchemeOrWithShellCharactersNeverReachesTheLauncher) {
    engine::LogCapture log;
    std::vector<std::string> spawned;
    engine::WebOpener opener(true, [&](const std::string& address) {
        spawned.push_back(address);
        return true;
    });
    for (const char* address : kRefused) {
        EXPECT_FALSE(opener.openUrl(address)) << address;
    }
    EXPECT_TRUE(spawned.empty()) << spawned.size() << " refused addresses were launched";

    // A safe one goes to the hand-over whole (it reaches the system's opener as one argument, by exec:
    // tests/engine/platform/BrowserTest.cpp).
    ASSERT_TRUE(opener.openUrl("https://www.example.com/village-rush/privacy?x=1&y=2"));
    EXPECT_EQ(spawned, (std::vector<std::string>{"https://www.example.com/village-rush/privacy?x=1&y=2"}));
}

TEST(Safety, ASceneNameFromDataIsOnlyLookedUpAndNeverBecomesAPath) {
    engine::SceneIndex index;
    index.first = "Splash";
    index.scenes = {{"Splash", "splash.json"}, {"MainMenu", "main_menu.json"}};
    for (const char* name :
         {"../Splash", "Splash/../MainMenu", "/etc/passwd", "splash.json", "..", "Splash\n", "main_menu", ""})
        EXPECT_EQ(index.file(name), nullptr) << name;
    ASSERT_NE(index.file("MainMenu"), nullptr);
    EXPECT_EQ(*index.file("MainMenu"), "main_menu.json");
}

TEST(Safety, ATemplateNameWithPathCharactersIsRefused) {
    for (const char* name :
         {"../secret", "ui/../../x", "/abs", "ui//x", "ui/x.json", "ui\\x", "ui/ x", "", "./ui"})
        EXPECT_FALSE(engine::SceneFiles::isTemplateName(name)) << name;
    EXPECT_TRUE(engine::SceneFiles::isTemplateName("ui/coin_bar-2"));
}

} // namespace
