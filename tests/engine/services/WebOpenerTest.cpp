// tests/engine/services/WebOpenerTest.cpp — which addresses open, what is started, and the record.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Log.hpp"
#include "engine/services/ProcessLauncher.hpp"
#include "engine/services/WebOpener.hpp"
#include "tests/engine/services/ServicesRig.hpp"

using namespace engine;

namespace {
struct Spawns {
    std::vector<std::vector<std::string>> argv;
    WebOpener::Spawner hook() {
        return [this](const std::vector<std::string>& a) {
            argv.push_back(a);
            return true;
        };
    }
};
} // namespace

TEST(WebOpener, OnlyPlainHttpsAddressesAreOpenedAndEachRefusalIsOneLine) {
    struct Case {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://play.example.com/store/apps/details?id=com.example.villagerush", true},
        {"https://example.com", true},
        {"HTTPS://Example.COM/a%20b", true},
        {"https://example.com:8443/path/#top", true},
        {"https://example.com/a-b_c.d~e/?x=1&y=2+3,4=@5", true},
        {"http://example.com", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/file", false},
        {"", false},
        {"https://", false},
        {"https:/example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\"x", false},
        {"https://example.com/'x'", false},
        {"https://example.com/;reboot", false},
        {"https://example.com/|cat", false},
        {"https://example.com/`id`", false},
        {"https://example.com/$(id)", false},
        {"https://example.com/\nx", false},
        {"https://example.com/\x01", false},
        {"https://example.com/%zz", false},
        {"https://example.com/%4", false},
        {"https://user@evil.example/", false},
        {"https://exa..mple.com/", false},
        {"https://example.com:port/", false},
        {"https://example.com/\xc3\xa9", false},
    };
    for (const Case& c : cases) {
        Spawns spawns;
        WebOpener opener(true, spawns.hook());
        LogCapture log;
        bool opened = opener.openUrl(c.address);
        EXPECT_EQ(opened, c.opens) << c.address;
        if (c.opens) {
            ASSERT_EQ(spawns.argv.size(), 1u) << c.address;
            EXPECT_EQ(spawns.argv[0], (std::vector<std::string>{"xdg-open", c.address}));
            EXPECT_EQ(opener.opened(), (std::vector<std::string>{c.address}));
            EXPECT_TRUE(log.lines().empty()) << c.address;
        } else {
            EXPECT_TRUE(spawns.argv.empty()) << c.address;
            EXPECT_TRUE(opener.opened().empty()) << c.address;
            ASSERT_EQ(log.lines().size(), 1u) << c.address;
            EXPECT_TRUE(log.lines()[0].starts_with("engine: error: services: refused to open \""))
                << log.lines()[0];
            EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos) << "one line, whatever the address holds";
        }
    }
}

TEST(WebOpener, WithoutLaunchingAddressesAreOnlyRecordedAndTheMarkLimitsWhatIsSeen) {
    Spawns spawns;
    WebOpener opener(false, spawns.hook());
    EXPECT_TRUE(opener.openUrl("https://play.example.com/store/apps/details?id=com.example.villagerush"));
    EXPECT_TRUE(spawns.argv.empty());
    EXPECT_TRUE(opener.openedSinceMark("https://play.example.com/store/apps/details?id="));
    EXPECT_FALSE(opener.openedSinceMark("https://other.example.com"));
    opener.mark();
    EXPECT_FALSE(opener.openedSinceMark("https://play.example.com"));
    opener.openUrl("https://www.example.com/privacy");
    EXPECT_TRUE(opener.openedSinceMark("https://www.example.com/"));
    opener.resetRun();
    EXPECT_TRUE(opener.opened().empty());
}

TEST(ProcessLauncher, AProgramThatCannotBeStartedIsOneLine) {
    ProcessLauncher launcher;
    LogCapture log;
    EXPECT_FALSE(launcher.launch({"village-no-such-program", "https://example.com"}));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.lines()[0].starts_with("engine: error: services: cannot start village-no-such-program: "))
        << log.lines()[0];
    EXPECT_EQ(launcher.running(), 0);
}

namespace {
// The descriptors of this process open on `path`, by whether each is closed on exec.
std::vector<bool> descriptorsOn(const std::string& path) {
    std::vector<bool> cloexec;
    std::error_code ec;
    const std::string target = std::filesystem::canonical(path, ec).string();
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(entry.path(), linkError).string() != target) continue;
        cloexec.push_back((::fcntl(std::stoi(entry.path().filename().string()), F_GETFD) & FD_CLOEXEC) != 0);
    }
    return cloexec;
}
} // namespace

// The web opener's helper got the game's log, fonts and analytics file. It starts with its three
// standard descriptors only, whatever a library of the game left open without close-on-exec; and the
// game's own files are close-on-exec besides.
TEST(ProcessLauncher, AStartedProgramInheritsNoDescriptorOfTheGameButItsStandardThree) {
    svctest::TempDir dir;
    const std::string logFile = dir.path() + "/village.log", listing = dir.path() + "/fds";
    ASSERT_TRUE(Log::openFile(logFile));
    EXPECT_EQ(descriptorsOn(logFile), std::vector<bool>{true});
    const int leaked = ::open("/dev/null", O_RDONLY); // as a library might: no close-on-exec
    ASSERT_GE(leaked, 3);

    ProcessLauncher launcher;
    // The started program lists its own descriptors with their targets: "N -> TARGET".
    ASSERT_TRUE(launcher.launch({"/bin/sh", "-c", "exec 1>" + listing + "; exec ls -l /proc/self/fd/"}));
    for (int i = 0; i < 500 && launcher.running() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        launcher.reap();
    }
    ::close(leaked);
    Log::closeFile();
    ASSERT_EQ(launcher.running(), 0);
    std::ifstream in(listing);
    std::vector<std::string> fds;
    for (std::string line; std::getline(in, line);) {
        const size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos) continue;
        const std::string target = line.substr(arrow + 4);
        if (target.starts_with("/proc/") && target.ends_with("/fd")) continue; // ls reading the listing
        const size_t name = line.rfind(' ', arrow - 1);
        fds.push_back(line.substr(name + 1, arrow - name - 1));
    }
    EXPECT_EQ(fds, (std::vector<std::string>{"0", "1", "2"}));
}
