// tests/engine/prefs/PrefDamageTest.cpp — unreadable stores, files that cannot move, tampered values.
#include "engine/prefs/PrefStore.hpp"

#include "engine/core/Log.hpp"
#include "tests/engine/prefs/ForkedChild.hpp"
#include "tests/engine/prefs/RawSql.hpp"
#include "tests/engine/prefs/TempDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <regex>

#include <sys/stat.h>
#include <unistd.h>

using engine::LogCapture;
using engine::PrefStore;
using prefs_test::readBytes;
using prefs_test::TempDir;
using prefs_test::writeBytes;

namespace fs = std::filesystem;

namespace {

// Damages what lies behind a PrefStore, opens the store, and checks the log and what became of the
// old bytes. An unreadable store is moved aside and replaced by a fresh one; where moving or
// creating is impossible the store runs from memory; a bad value costs only its own key. In the
// tests that count errors, LogCapture begins after the damage is done, so setup cannot add to the
// count of lines with this prefix.
constexpr const char* kPrefsError = "engine: error: prefs: ";

// A store written the ordinary way, with enough keys to span many pages.
void writeHealthyStore(const std::string& file, int keys) {
    // Each value equals its index, so "key number 2" holds 2; later tests read these back.
    auto store = PrefStore::open(file);
    for (int i = 0; i < keys; ++i) store->setInt("key number " + std::to_string(i), i);
    // ASSERT returns from this helper only, which is why it is void; the calling test carries on
    // after a failure.
    ASSERT_TRUE(store->close());
}

std::string randomBytes(size_t size) {
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    return bytes;
}

// The names in `dir` that start with "prefs.db.damaged-" and carry no companion suffix.
std::vector<std::string> asideFiles(const TempDir& dir) {
    // regex_match must fit the whole name: an ending of "-1" passes, while "-wal" or "-journal"
    // does not. A damaged store with companions therefore still counts as one.
    static const std::regex pattern(R"(prefs\.db\.damaged-\d{8}-\d{6}(-\d+)?)");
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (std::regex_match(entry.path().filename().string(), pattern))
            found.push_back(entry.path().string());
    return found;
}

struct DamageCase {
    const char* name;
    // Puts the damaged thing at `file`; returns what the aside copy must hold (a file's bytes, or the
    // name of a file found inside a directory).
    std::function<std::string(const std::string& file)> make;
    const char* problemWords; // part of the error line that says what was wrong
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DamageCase.
void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

std::string makeRandomBytes(const std::string& file) {
    std::string bytes = randomBytes(5000);
    writeBytes(file, bytes);
    return bytes;
}

std::string makeTruncated(const std::string& file) {
    // 400 keys make the file long enough that its first half keeps the SQLite header. It is still
    // recognised as a database, but one with pages missing, hence "malformed" and not "not a
    // database".
    writeHealthyStore(file, 400);
    std::string bytes = *readBytes(file);
    bytes.resize(bytes.size() / 2);
    writeBytes(file, bytes);
    return bytes;
}

std::string makeAnotherSchema(const std::string& file) {
    // A sound SQLite database with someone else's table: being readable by SQLite is not enough to
    // be taken for a store.
    EXPECT_EQ(prefs_test::rawSql(file, "CREATE TABLE scores (player TEXT, points INTEGER);"
                                       "INSERT INTO scores VALUES ('ann', 12), ('bob', 7);"),
              "");
    return *readBytes(file);
}

std::string makeAnotherVersion(const std::string& file) {
    writeHealthyStore(file, 3);
    // Table and keys stay intact; only the version number differs, and the log must quote it.
    EXPECT_EQ(prefs_test::rawSql(file, "PRAGMA user_version = 2"), "");
    return *readBytes(file);
}

std::string makeDirectory(const std::string& file) {
    fs::create_directory(file);
    writeBytes(file + "/keepsake.txt", "left here by someone");
    // A directory has no bytes of its own to compare, so the test looks for this file inside the
    // moved copy.
    return "keepsake.txt";
}

std::string makePipe(const std::string& file) {
    ::mkfifo(file.c_str(), 0600);
    // Nothing to compare: the test checks only that the moved thing is still a pipe. A plain
    // blocking open for reading would wait here until a writer appeared.
    return "";
}

// Only what SQLite itself reports as damaged or not a database, and what fails its check, moves.
const DamageCase kDamageCases[] = {
    {"RandomBytes", makeRandomBytes, "not a database"},
    {"TruncatedStore", makeTruncated, "malformed"},
};

class PrefDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PrefDamageTest, ADamagedStoreIsMovedAsideWithOneLineAndAFreshStoreTakesItsPlace) {
    const DamageCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.file("prefs.db");
    const std::string original = c.make(file);

    LogCapture log;
    auto store = PrefStore::open(dir.path());
    EXPECT_EQ(store->path(), file);

    // Moved aside under a name with the time in it, holding what was there.
    const std::vector<std::string> aside = asideFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), original);

    // One clear line: what happened, where, and where the old file went.
    ASSERT_EQ(log.count(kPrefsError), 1) << (log.lines().empty() ? "no line" : log.lines().front());
    EXPECT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines().front();
    EXPECT_NE(line.find(file + " ("), std::string::npos) << line;
    EXPECT_NE(line.find(c.problemWords), std::string::npos) << line;
    EXPECT_NE(line.find("moved it aside to " + aside[0]), std::string::npos) << line;

    // Empty, working, and saved to a fresh file.
    EXPECT_TRUE(store->persistent());
    EXPECT_FALSE(store->hasKey("key number 1"));
    store->setInt("coins", 250);
    ASSERT_TRUE(store->flush());
    store->abandon();
    log.clear();
    store = PrefStore::open(file);
    EXPECT_EQ(store->getInt("coins", 0), 250);
    // The aside copy is not forgotten: every start names it.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines().front().find("moved aside earlier are kept beside it, unread: " + aside[0]),
              std::string::npos)
        << log.lines().front();
    EXPECT_EQ(asideFiles(dir).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Not a damaged store of ours: someone else's database, a later version's store, a directory, a pipe.
// Each is left exactly as it is; the run plays from memory and says so in one line.
TEST(PrefDamage, WhatIsNotADamagedStoreIsLeftAsItIsAndTheRunPlaysFromMemory) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& file)> make;
        const char* problemWords;
    };
    const Case cases[] = {
        {"another schema", makeAnotherSchema, "another schema"},
        {"another schema version", makeAnotherVersion, "schema version (2"},
        {"a directory in its place", makeDirectory, "a directory is in its place"},
        {"a named pipe", makePipe, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.file("prefs.db");
        const std::string original = c.make(file);
        const bool isFile = fs::is_regular_file(file);

        LogCapture log;
        auto store = PrefStore::open(dir.path());
        ASSERT_EQ(log.lines().size(), 1u);
        const std::string& line = log.lines().front();
        EXPECT_NE(line.find(file + " ("), std::string::npos) << line;
        EXPECT_NE(line.find(c.problemWords), std::string::npos) << line;
        EXPECT_NE(line.find("left as it is"), std::string::npos) << line;
        EXPECT_NE(line.find("running from memory only"), std::string::npos) << line;
        EXPECT_TRUE(asideFiles(dir).empty());
        EXPECT_FALSE(store->persistent());

        store->setInt("coins", 5);
        EXPECT_EQ(store->getInt("coins", 0), 5);
        EXPECT_FALSE(store->flush());
        store->close();
        if (isFile) {
            EXPECT_EQ(readBytes(file), original);
        } else if (fs::is_directory(file)) {
            EXPECT_EQ(readBytes(file + "/" + original), "left here by someone");
        }
    }
}

TEST(PrefDamage, JournalsBesideADamagedFileMoveAsideWithIt) {
    TempDir dir;
    const std::string file = dir.file("prefs.db");
    const std::string bytes = randomBytes(3000);
    writeBytes(file, bytes);
    // Placed under the names SQLite uses for a database's companions. They must take the new name
    // of the main file plus their own suffix, so that the set stays together.
    writeBytes(file + "-wal", "stale log");
    writeBytes(file + "-journal", "stale journal");

    LogCapture log;
    auto store = PrefStore::open(file);
    const std::vector<std::string> aside = asideFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), bytes);
    EXPECT_EQ(readBytes(aside[0] + "-wal"), "stale log");
    EXPECT_EQ(readBytes(aside[0] + "-journal"), "stale journal");
    // Left behind, it would lie beside the fresh store, where SQLite could take it for that
    // store's own rollback journal.
    EXPECT_FALSE(fs::exists(file + "-journal"));
    EXPECT_EQ(log.count(kPrefsError), 1);
    store->setInt("a", 1);
    EXPECT_TRUE(store->flush());
}

// A store killed with its last flushes still in the log, then damaged: the file, its log and its index
// move aside as they were found. Closing SQLite's connection would fold the log into the file first.
TEST(PrefDamage, ADamagedStoreMovesAsideWithItsLogAsFound) {
    TempDir dir;
    const std::string file = dir.file("prefs.db");
    writeHealthyStore(file, 400);
    {
        prefs_test::ForkedChild child([&](int fd) {
            auto store = PrefStore::open(file);
            for (int i = 0; i < 5; ++i) {
                store->setInt("late key " + std::to_string(i), i);
                if (!store->flush()) ::_exit(3);
            }
            prefs_test::report(fd, "y", 1);
            for (;;) ::pause();
        });
        char flushed = 0;
        ASSERT_TRUE(child.read(&flushed, 1));
        ASSERT_TRUE(child.kill());
    }
    std::string bytes = *readBytes(file);
    bytes.resize(bytes.size() / 2);
    writeBytes(file, bytes);
    const std::string log = *readBytes(file + "-wal");
    ASSERT_FALSE(log.empty()) << "the killed child left no log to fold in";

    LogCapture lines;
    auto store = PrefStore::open(file);
    ASSERT_EQ(lines.count(kPrefsError), 1);
    const std::vector<std::string> aside = asideFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    // Compared as booleans: a page of bytes in a failure helps no one.
    EXPECT_TRUE(readBytes(aside[0]) == bytes) << "the damaged file was changed before it moved";
    EXPECT_TRUE(readBytes(aside[0] + "-wal") == log) << "its log was changed or lost before it moved";
    EXPECT_TRUE(fs::exists(aside[0] + "-shm"));
    EXPECT_FALSE(store->hasKey("late key 0"));
}

// A kill while a new store is being made (SQLite writing its first page) leaves an empty file and the
// rollback journal of that write, which saved the pages of a database that had none. The next start is
// an ordinary first start: nothing is moved aside, and no line says otherwise.
TEST(PrefDamage, AKillWhileANewStoreIsBeingMadeLeavesAnOrdinaryFirstStart) {
    TempDir dir;
    const std::string file = dir.file("prefs.db");
    writeBytes(file, "");
    writeBytes(file + "-journal", randomBytes(512));

    LogCapture log;
    auto store = PrefStore::open(file);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_TRUE(asideFiles(dir).empty());
    EXPECT_TRUE(store->persistent());
    store->setInt("coins", 100);
    EXPECT_TRUE(store->close());
    store = PrefStore::open(file);
    EXPECT_EQ(store->getInt("coins", 0), 100);
}

TEST(PrefDamage, AJournalWithoutItsStoreIsMovedAsideNotDeleted) {
    TempDir dir;
    const std::string file = dir.file("prefs.db");
    // No prefs.db is written, only its log.
    writeBytes(file + "-wal", "orphaned log");

    LogCapture log;
    auto store = PrefStore::open(file);
    EXPECT_EQ(log.count(kPrefsError), 1);
    EXPECT_NE(log.lines().front().find("without its store"), std::string::npos) << log.lines().front();
    // Stops at "damaged-" because the time that follows cannot be known beforehand.
    EXPECT_NE(log.lines().front().find("moved " + file + "-wal aside to " + file + ".damaged-"),
              std::string::npos)
        << log.lines().front();
    std::vector<std::string> moved;
    // asideFiles() rejects names with a companion suffix, so this looks for the prefix and suffix
    // itself.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().ends_with("-wal") &&
            entry.path().filename().string().starts_with("prefs.db.damaged-"))
            moved.push_back(entry.path().string());
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(readBytes(moved[0]), "orphaned log");
    store->setInt("a", 1);
    EXPECT_TRUE(store->flush());
}

// A file name so long that the aside name exceeds the file system's limit: a rename that fails for
// root too. The store must keep the file where it is, say so, and work from memory.
TEST(PrefDamage, AFileThatCannotBeMovedAsideIsLeftAloneAndTheStoreRunsFromMemory) {
    TempDir dir;
    // 240 + 3 = 243 characters fit the usual limit of 255. The aside name adds ".damaged-", eight
    // digits, a dash and six digits, 24 more, and 267 does not fit.
    const std::string file = dir.file(std::string(240, 'p') + ".db");
    const std::string bytes = randomBytes(2000);
    writeBytes(file, bytes);

    LogCapture log;
    auto store = PrefStore::open(file);
    ASSERT_EQ(log.count(kPrefsError), 1);
    const std::string& line = log.lines().front();
    EXPECT_NE(line.find("cannot move it aside"), std::string::npos) << line;
    EXPECT_NE(line.find("running from memory only"), std::string::npos) << line;
    EXPECT_EQ(readBytes(file), bytes); // untouched, not deleted
    EXPECT_FALSE(store->persistent());

    store->setInt("coins", 5);
    EXPECT_EQ(store->getInt("coins", 0), 5);
    // Cleared so that the next count covers the flush alone.
    log.clear();
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(log.count(kPrefsError), 1);
    // A failed flush must not forget the change, and close() must report the failure as well.
    EXPECT_TRUE(store->hasPendingChanges());
    EXPECT_FALSE(store->close());
    // Compared again at the end, since flush() or close() could have written over the file.
    EXPECT_EQ(readBytes(file), bytes);
}

// A store that can be read but not written is not damaged: its values are read, nothing is moved, and
// each flush fails with a line while the changes stay pending. Root writes every file whatever its
// mode, so as root the store is opened by a child that has become an unprivileged user.
TEST(PrefDamage, AStoreThatCannotBeWrittenIsReadAndItsFlushesFail) {
    struct Case {
        const char* name;
        mode_t fileMode;      // the store file's mode
        mode_t directoryMode; // its directory's
    };
    const bool root = ::geteuid() == 0;
    for (const Case c : {Case{"read-only file", 0444, root ? 0777u : 0755u},
                         Case{"read-only directory", root ? 0666u : 0644u, 0555}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.file("prefs.db");
        writeHealthyStore(file, 3);
        ::chmod(file.c_str(), c.fileMode);
        ::chmod(dir.path().c_str(), c.directoryMode);
        const std::string bytes = *readBytes(file);

        prefs_test::ForkedChild child([&](int fd) {
            if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
                prefs_test::report(fd, "cannot drop to an unprivileged user");
                return;
            }
            LogCapture log;
            auto store = PrefStore::open(file);
            std::string said = std::to_string(log.count(kPrefsError)) + " " +
                               std::to_string(log.count("cannot be written")) + " " +
                               std::to_string(store->getInt("key number 2", 0));
            store->setInt("coins", 1);
            log.clear();
            const bool saved = store->flush();
            said += std::string(" flush ") + (saved ? "saved" : "failed") + " " +
                    std::to_string(log.count(kPrefsError)) + (store->hasPendingChanges() ? " pending" : "");
            store->abandon();
            prefs_test::report(fd, said);
        });
        const std::string said = child.readAll();
        if (said == "cannot drop to an unprivileged user") GTEST_SKIP() << said;
        EXPECT_EQ(said, "1 1 2 flush failed 1 pending");
        EXPECT_TRUE(asideFiles(dir).empty());
        EXPECT_EQ(readBytes(file), bytes);
    }
}

TEST(PrefDamage, AStoreThatCannotBeCreatedRunsFromMemoryAndMovesNothing) {
    TempDir dir;
    // A regular file stands where the path needs a directory, so creating anything below it fails
    // for root too.
    writeBytes(dir.file("plain"), "a file where a directory should be");

    LogCapture log;
    auto store = PrefStore::open(dir.file("plain/sub/prefs.db"));
    EXPECT_EQ(log.count(kPrefsError), 1);
    EXPECT_NE(log.lines().front().find("running from memory only"), std::string::npos) << log.lines().front();
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(readBytes(dir.file("plain")), "a file where a directory should be");
    store->setInt("a", 1);
    EXPECT_FALSE(store->flush());
}

// Values the game cannot have written: each is damaged data for its key alone.
TEST(PrefDamage, AStoredValueThatIsNotA32BitIntegerReadsAsTheDefaultWithOneLine) {
    struct Case {
        // An SQL literal pasted into the INSERT as it stands, so text carries its own quotes and
        // the blob its x prefix.
        const char* sqlValue;
        const char* lineWords;
    };
    // The first two lie one step outside -2147483648 to 2147483647, and the third is the largest
    // 64-bit integer. Cut to 32 bits they would pass for -2147483648, 2147483647 and -1. The rest
    // are stored as a real, a text and a blob.
    const Case cases[] = {
        {"2147483648", "2147483648, outside the 32-bit range"},
        {"-2147483649", "-2147483649, outside the 32-bit range"},
        {"9223372036854775807", "outside the 32-bit range"},
        {"1.5", "not an integer"},
        {"'many'", "not an integer"},
        {"x'0102'", "not an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sqlValue);
        TempDir dir;
        const std::string file = dir.file("prefs.db");
        writeHealthyStore(file, 2);
        ASSERT_EQ(
            prefs_test::rawSql(file, std::string("INSERT INTO prefs VALUES ('coins', ") + c.sqlValue + ")"),
            "");

        LogCapture log;
        auto store = PrefStore::open(file);
        ASSERT_EQ(log.count(kPrefsError), 1);
        EXPECT_NE(log.lines().front().find("\"coins\""), std::string::npos) << log.lines().front();
        EXPECT_NE(log.lines().front().find(c.lineWords), std::string::npos) << log.lines().front();
        EXPECT_FALSE(store->hasKey("coins"));
        // 77 appears nowhere in the file, so it can only be the caller's default.
        EXPECT_EQ(store->getInt("coins", 77), 77);
        EXPECT_EQ(store->getInt("key number 1", 0), 1); // the rest of the store is fine
        EXPECT_TRUE(asideFiles(dir).empty());

        store->setInt("coins", 10); // writing the key repairs it
        ASSERT_TRUE(store->close());
        log.clear();
        // A silent reopen shows that the bad row was replaced, not merely hidden.
        store = PrefStore::open(file);
        EXPECT_EQ(store->getInt("coins", 0), 10);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
}

TEST(PrefDamage, DeletingATamperedKeyRemovesItFromTheFile) {
    TempDir dir;
    const std::string file = dir.file("prefs.db");
    writeHealthyStore(file, 1);
    ASSERT_EQ(prefs_test::rawSql(file, "INSERT INTO prefs VALUES ('coins', 99999999999)"), "");
    {
        LogCapture log;
        auto store = PrefStore::open(file);
        // The key counts as absent once its value is rejected, yet the delete must still reach its
        // row. No flush or close follows, so the deletion has to be on disk by the time the store
        // is destroyed at the end of this block.
        store->deleteKey("coins");
    }
    LogCapture log;
    auto store = PrefStore::open(file);
    // If the row were still there, this open would log the out-of-range value again.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

} // namespace
