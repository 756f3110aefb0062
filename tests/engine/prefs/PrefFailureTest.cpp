// tests/engine/prefs/PrefFailureTest.cpp — failures that say nothing about the store: a full disk, a
// refused permission, no file handles; and aside copies that read soundly again.
#include "engine/prefs/PrefStore.hpp"

#include "engine/core/Log.hpp"
#include "tests/engine/prefs/ForkedChild.hpp"
#include "tests/engine/prefs/TempDir.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using engine::LogCapture;
using engine::PrefStore;
using prefs_test::ForkedChild;
using prefs_test::readBytes;
using prefs_test::report;
using prefs_test::TempDir;

namespace fs = std::filesystem;

namespace {

// The store file's bytes (by size and hash, for readable failures) and every other name beside it.
// SQLite's own journals, made empty by an open that failed, are not counted.
std::map<std::string, std::string> snapshot(const TempDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = readBytes(entry.path().string()).value_or("<unreadable>");
        if ((name == "prefs.db-wal" && bytes.empty()) || name == "prefs.db-shm") continue;
        files[name] =
            std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
}

void writeStore(const std::string& file, int coins) {
    auto store = PrefStore::open(file);
    store->setInt("coins", coins);
    store->setInt("levelUnlock0", 3);
    ASSERT_TRUE(store->close());
}

// A full disk: writes past `bytes` fail with EFBIG (SIGXFSZ ignored); the hard limit stays, so the
// child can lift it again.
bool limitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    limit.rlim_cur = bytes;
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool liftFileSizeLimit() {
    rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    limit.rlim_cur = limit.rlim_max;
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// No file handles left: the next descriptor this process opens is past its limit.
bool exhaustFileHandles() {
    const int next = ::dup(0);
    if (next < 0) return false;
    ::close(next);
    rlimit limit{static_cast<rlim_t>(next), static_cast<rlim_t>(next)};
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// A permission refused. Root reads every file whatever its mode, so as root the child becomes an
// unprivileged user for whom the store (root's, mode 0600) is closed; otherwise the store's mode is 0.
bool refusePermission(const std::string& file) {
    if (::geteuid() != 0) return ::chmod(file.c_str(), 0) == 0;
    ::chmod(fs::path(file).parent_path().c_str(), 0755); // the directory may be entered, not written
    ::chmod(file.c_str(), 0600);
    return ::setgid(65534) == 0 && ::setuid(65534) == 0 && ::access(file.c_str(), R_OK) != 0;
}

struct FailureCase {
    const char* name;
    std::function<bool(const std::string& file)> impose; // in the child, before the store opens
    const char* problemWords;
};

// The store a player has, opened in a child under the failure: it must be read nowhere and changed
// nowhere, and the next start without the failure reads it whole.
TEST(PrefFailure, AHealthyStoreIsNeverMovedAsideOrChangedForAFailureThatSaysNothingAboutIt) {
    const FailureCase cases[] = {
        {"a full disk", [](const std::string&) { return limitFileSize(4096); }, "disk I/O error"},
        {"no file handles", [](const std::string&) { return exhaustFileHandles(); }, "Too many open files"},
        {"a permission refused", refusePermission, "Permission denied"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.file("prefs.db");
        writeStore(file, 700);
        const auto before = snapshot(dir);

        ForkedChild child([&](int fd) {
            if (!c.impose(file)) {
                report(fd, "cannot impose");
                return;
            }
            LogCapture log;
            auto store = PrefStore::open(file);
            // Plain strings, no stream: with no file handle left, the sanitizer builds' check of a
            // stream's dynamic type cannot read the process's maps and reports a false fault.
            std::string out = "lines " + std::to_string(log.lines().size()) + "\n";
            for (const auto& line : log.lines()) out += line + "\n";
            store->setInt("coins", store->getInt("coins", 0) + 100); // the first-run gift, from memory
            out += "coins " + std::to_string(store->getInt("coins", 0)) + "\n";
            out += "flush " + std::to_string(store->flush()) + "\n";
            const bool first = store->takeSaveFailureNotice();
            const bool second = store->takeSaveFailureNotice();
            out += "notice " + std::to_string(first) + std::to_string(second) + "\n";
            store->abandon();
            report(fd, out);
        });
        const std::string said = child.readAll();
        if (said == "cannot impose") {
            ADD_FAILURE() << "the child could not impose the failure";
            continue;
        }
        EXPECT_NE(said.find("lines 1\n"), std::string::npos) << said;
        EXPECT_NE(said.find(c.problemWords), std::string::npos) << said;
        EXPECT_NE(said.find("it is left as it is; running from memory only"), std::string::npos) << said;
        EXPECT_NE(said.find("coins 100\n"), std::string::npos) << said;
        EXPECT_NE(said.find("flush 0\n"), std::string::npos) << said;
        EXPECT_NE(said.find("notice 10\n"), std::string::npos) << said;

        // Untouched, byte for byte, with nothing beside it; the next start reads it whole.
        ::chmod(file.c_str(), 0600);
        EXPECT_EQ(snapshot(dir), before);
        LogCapture log;
        auto store = PrefStore::open(file);
        EXPECT_EQ(store->getInt("coins", 0), 700);
        EXPECT_EQ(store->getInt("levelUnlock0", 0), 3);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
}

// The disk fills up while the store is open, or before it could even be created: the changes stay in
// memory, and the first flush after space comes back saves them.
TEST(PrefFailure, AFlushThatFailsOnAFullDiskIsTriedAgainAtTheNextFlush) {
    for (const bool storeExists : {true, false}) {
        SCOPED_TRACE(storeExists ? "store open before the disk filled" : "store never created");
        TempDir dir;
        const std::string file = dir.file("prefs.db");
        if (storeExists) writeStore(file, 700);
        ForkedChild child([&](int fd) {
            LogCapture log;
            if (!storeExists && !limitFileSize(0)) ::_exit(3);
            auto store = PrefStore::open(file);
            if (storeExists && !limitFileSize(0)) ::_exit(3);
            store->setInt("coins", store->getInt("coins", 0) + 50);
            std::ostringstream out;
            log.clear();
            out << "full " << store->flush();
            store->setInt("coins", store->getInt("coins", 0) + 1);
            out << store->flush() << " lines " << log.lines().size();
            if (!liftFileSizeLimit()) ::_exit(3);
            out << " freed " << store->flush() << " saved again " << log.count("saved again") << " aside "
                << log.count("moved it aside");
            report(fd, out.str());
        });
        // One line for the failing flushes however many, one when saving works again.
        EXPECT_EQ(child.readAll(), "full 00 lines 1 freed 1 saved again 1 aside 0");
        auto store = PrefStore::open(file);
        EXPECT_EQ(store->getInt("coins", 0), storeExists ? 751 : 51);
    }
}

// Stores moved aside by mistake (by a build that took a full disk for damage) come back: an absent or
// empty store is replaced by the newest aside copy that reads soundly, and a store that holds values
// is never replaced.
TEST(PrefFailure, AnAbsentOrEmptyStoreIsReplacedByTheNewestSoundAsideCopy) {
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> make; // elsewhere: a start here would restore
        int coinsAfter;
    };
    const Case cases[] = {
        {"nothing in place", nullptr, 700},
        {"an empty store in place", [](const std::string& file) { PrefStore::open(file)->close(); }, 700},
        {"a store with values in place", [](const std::string& file) { writeStore(file, 100); }, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir, elsewhere;
        const std::string file = dir.file("prefs.db");
        writeStore(elsewhere.file("older"), 650);
        fs::rename(elsewhere.file("older"), file + ".damaged-20260101-120000");
        writeStore(elsewhere.file("newer"), 700);
        fs::rename(elsewhere.file("newer"), file + ".damaged-20260101-120000-2"); // same second, later
        prefs_test::writeBytes(file + ".damaged-20260301-090000", "garbage that reads as nothing");
        if (c.make) {
            c.make(elsewhere.file("in place"));
            fs::rename(elsewhere.file("in place"), file);
        }

        LogCapture log;
        auto store = PrefStore::open(file);
        EXPECT_EQ(store->getInt("coins", 0), c.coinsAfter);
        ASSERT_EQ(log.lines().size(), 1u);
        const std::string& line = log.lines().front();
        if (c.coinsAfter == 700) {
            EXPECT_NE(line.find(file + ".damaged-20260101-120000-2, moved aside earlier, reads soundly now"),
                      std::string::npos)
                << line;
            EXPECT_FALSE(fs::exists(file + ".damaged-20260101-120000-2"));
        } else {
            EXPECT_NE(line.find("kept beside it, unread: " + file + ".damaged-20260301-090000, " + file +
                                ".damaged-20260101-120000-2, " + file + ".damaged-20260101-120000"),
                      std::string::npos)
                << line;
        }
        store->close();
        // Nothing went: the older copies stay, and an empty store that was replaced is kept too.
        EXPECT_TRUE(fs::exists(file + ".damaged-20260101-120000"));
        EXPECT_TRUE(fs::exists(file + ".damaged-20260301-090000"));
        int replaced = 0;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            replaced += entry.path().filename().string().starts_with("prefs.db.replaced-") &&
                        !entry.path().filename().string().ends_with("-wal") &&
                        !entry.path().filename().string().ends_with("-shm");
        EXPECT_EQ(replaced, std::string(c.name) == "an empty store in place" ? 1 : 0);
    }
}

} // namespace
