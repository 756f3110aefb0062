// tests/engine/services/WebOpenerTest.cpp — which addresses open, what reaches the browser, and the record.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.hpp"
#include "engine/services/WebOpener.hpp"
#include "tests/engine/core/ChildProcess.hpp"
#include "tests/engine/platform/Scratch.hpp"

using namespace engine;

namespace {
struct Launches {
    std::vector<std::string> addresses;
    WebOpener::Launcher hook() {
        return [this](const std::string& a) {
            addresses.push_back(a);
            return true;
        };
    }
};
} // namespace

TEST(WebOpener, OnlyPlainHttpsAddressesAreOpenedAndEachRefusalIsOneLine) {
    // Accepted addresses may have an upper-case scheme, a numeric port, a fragment and complete
    // percent escapes. Refused are other schemes, a missing host, an empty host label, a port in
    // letters, broken escapes such as %4, spaces, quotes, shell characters, control bytes and
    // bytes outside ASCII. The position of a character matters: '@' passes in a query but not
    // before the host.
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
        // A new collector, opener and capture for each case, so an earlier address cannot satisfy
        // or spoil a later check.
        Launches launches;
        WebOpener opener(true, launches.hook());
        LogCapture log;
        bool opened = opener.openUrl(c.address);
        EXPECT_EQ(opened, c.opens) << c.address;
        if (c.opens) {
            EXPECT_EQ(launches.addresses, (std::vector<std::string>{c.address}));
            EXPECT_EQ(opener.opened(), (std::vector<std::string>{c.address}));
            EXPECT_TRUE(log.lines().empty()) << c.address;
        } else {
            EXPECT_TRUE(launches.addresses.empty()) << c.address;
            EXPECT_TRUE(opener.opened().empty()) << c.address;
            ASSERT_EQ(log.lines().size(), 1u) << c.address;
            EXPECT_TRUE(log.lines()[0].starts_with("engine: error: services: refused to open \""))
                << log.lines()[0];
            EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos) << "one line, whatever the address holds";
        }
    }
}

TEST(WebOpener, WithoutLaunchingAddressesAreOnlyRecordedAndTheMarkLimitsWhatIsSeen) {
    Launches launches;
    // The hook is supplied although launching is off, so an empty list proves that it was not
    // called.
    WebOpener opener(false, launches.hook());
    EXPECT_TRUE(opener.openUrl("https://play.example.com/store/apps/details?id=com.example.villagerush"));
    EXPECT_TRUE(launches.addresses.empty());
    // A leading part of the address is enough to match, so a caller need not know the id at its
    // end.
    EXPECT_TRUE(opener.openedSinceMark("https://play.example.com/store/apps/details?id="));
    EXPECT_FALSE(opener.openedSinceMark("https://other.example.com"));
    // Marking starts a new span: the store address opened earlier stops counting, and the privacy
    // page opened next does count.
    opener.mark();
    EXPECT_FALSE(opener.openedSinceMark("https://play.example.com"));
    opener.openUrl("https://www.example.com/privacy");
    EXPECT_TRUE(opener.openedSinceMark("https://www.example.com/"));
    opener.resetRun();
    EXPECT_TRUE(opener.opened().empty());
}

// The real hand-over, with a stand-in for the desktop's opener: refused addresses never reach it, an
// accepted one reaches it whole, as its one argument.
TEST(WebOpener, OnTheBrowserPathOnlyCheckedAddressesReachTheSystemsOpener) {
    platform_test::StandInOpener systemOpener;
    // Without a hook an accepted address goes to the system's opener, which the object above
    // replaces.
    WebOpener opener(true);
    LogCapture log;
    for (const char* refused : {"http://example.com/", "https://example.com/;id", "https://example.com/a b",
                                "https://example.com/$(id)", "file:///etc/passwd"})
        EXPECT_FALSE(opener.openUrl(refused)) << refused;
    // The '&' would end a command if a shell read the address, so its arrival in one piece shows
    // that no shell split it.
    const std::string accepted = "https://www.example.com/village-rush/privacy?x=1&y=2";
    ASSERT_TRUE(opener.openUrl(accepted));
    EXPECT_EQ(systemOpener.record(1), "1\n" + accepted + "\nend\n") << "only the accepted address, once";
    // One line for each of the five refused addresses; the check after it shows that handing over
    // the accepted one reported no failure.
    EXPECT_EQ(log.count("services: refused to open"), 5);
    EXPECT_EQ(log.count("cannot hand"), 0);
}

// The system's opener (started by the platform for an address) got the game's log, fonts and
// analytics file. It starts with its three standard descriptors only, whatever a library of the game
// left open without close-on-exec; and the game's own files are close-on-exec besides.
TEST(WebOpener, TheSystemsOpenerInheritsNoDescriptorOfTheGameButItsStandardThree) {
    platform_test::Scratch dir;
    const std::string logFile = dir.file("village.log"), listing = dir.file("fds");
    {
        // The stand-in opener lists its own descriptors with their targets ("N -> TARGET"), then
        // renames the list into place so that a half-written one is never read.
        std::ofstream script(dir.file("xdg-open"));
        script << "#!/bin/sh\nls -l /proc/self/fd/ > '" << listing << ".part'\nmv '" << listing << ".part' '"
               << listing << "'\n";
    }
    ::chmod(dir.file("xdg-open").c_str(), 0755);
    // The scratch directory goes first, so its xdg-open is found before an installed one, and the
    // old PATH stays behind it because the script needs ls and mv. The new value is built from the
    // old before the variable changes; the fallback covers an unset PATH.
    const char* path = std::getenv("PATH");
    platform_test::ScopedEnv onPath("PATH", (dir.path() + ":" + (path ? path : "/usr/bin:/bin")).c_str());

    ASSERT_TRUE(Log::openFile(logFile));
    // The log file is open on one descriptor, and that one is marked close-on-exec.
    EXPECT_EQ(child_test::descriptorsOn(logFile), std::vector<bool>{true});
    const int leaked = ::open("/dev/null", O_RDONLY); // as a library might: no close-on-exec
    // A number below 3 would mean a standard descriptor had been closed; the leak would then look
    // like one of the three expected ones.
    ASSERT_GE(leaked, 3);
    WebOpener opener(true);
    // The leaked descriptor and the log must both still be open at this call, or there would be
    // nothing to inherit; they are closed only afterwards.
    ASSERT_TRUE(opener.openUrl("https://www.example.com/"));
    ::close(leaked);
    Log::closeFile();
    // The opener runs as a separate process and may finish after openUrl returns. This waits until
    // the list appears, for at most 1000 x 10 ms, about ten seconds.
    for (int i = 0; i < 1000 && !std::filesystem::exists(listing); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(listing);
    ASSERT_TRUE(in) << "the stand-in opener did not run";
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<std::string> fds = child_test::descriptorsListed(text);
    EXPECT_EQ(fds, (std::vector<std::string>{"0", "1", "2"}));
}
