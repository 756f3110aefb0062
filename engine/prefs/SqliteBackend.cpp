// engine/prefs/SqliteBackend.cpp — the preference store's file, kept by SQLite: the only file that sees it.
#include "engine/prefs/PrefBackend.hpp"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// The file's identity, in its header: the application id marks it as a preference store of this game,
// user_version is the layout of its table. A valid database with anything else is "another schema".
constexpr int kApplicationId = 0x564C5046; // "VLPF"
constexpr int kSchemaVersion = 1;

// Durability. WAL with synchronous=FULL: a commit appends its pages to the -wal file and fsyncs it
// once before COMMIT returns; a kill (or a power cut) at any instant leaves a WAL whose checksummed
// commit frames say exactly which transactions happened, so the store reopens in the old or the new
// state, never a mix. Checkpoints copy the WAL into the main file with their own fsyncs.
// Measured with bench_prefs (three changed keys against pwrite+fsync of the same bytes, ext4 on a
// virtual disk): WAL+FULL 135-175 us a flush, ratio 1.4-1.5, one fdatasync per flush. The rollback
// journal needs the journal, the database and the directory synced on every flush: DELETE+EXTRA (DELETE
// survives a power cut only with EXTRA, see below) 1.0-1.6 ms, ratio 6.8; DELETE+FULL ratio 4.8-5.1;
// TRUNCATE+FULL ratio 5.7. WAL+NORMAL (ratio 0.3) skips the sync at commit: not durable, not used.
// The cost of WAL is two companion files (-wal, -shm) while the store is open; the store moves them
// aside together with a damaged file.
constexpr const char* kJournalMode = "wal";
constexpr const char* kSynchronous = "FULL";
constexpr const char* kRollbackSynchronous = "EXTRA";

// Another run of the game may hold the write lock for the length of one flush: wait that long.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";

struct SqliteState {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    int lastFailure = SQLITE_OK; // the code behind a failed open, to tell read-only from damaged
};

// The only result codes that speak against the file itself. Everything else (a full disk, an I/O
// error, no file handles, a permission refused, a lock) says nothing about what the file holds: a
// healthy store must never be moved aside for it.
bool saysDamaged(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

// A file that is there and does not begin with the SQLite header is judged here, before SQLite sees
// it: SQLite deletes the journals it finds beside a file it cannot read, and those must be moved aside
// with the file, untouched. A file that cannot be read at all (no permission, no handles left, an I/O
// error) is judged nothing: it is left alone. Empty `problem` when the file is absent, empty (a new
// store) or begins as a database.
struct HeaderVerdict {
    PrefOpenStatus status = PrefOpenStatus::ok;
    std::string problem;
};

HeaderVerdict checkHeader(const std::string& file) {
    static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                    'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        return {PrefOpenStatus::unavailable, std::string("cannot read it: ") + std::strerror(errno)};
    }
    char head[sizeof kMagic];
    size_t got = 0;
    int readError = 0;
    while (got < sizeof head) {
        const ssize_t n = ::read(fd, head + got, sizeof head - got);
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            readError = n < 0 ? errno : 0;
            break;
        }
    }
    ::close(fd);
    if (readError)
        return {PrefOpenStatus::unavailable, std::string("cannot read it: ") + std::strerror(readError)};
    if (got == 0) return {};
    if (got < sizeof head || std::memcmp(head, kMagic, sizeof kMagic) != 0)
        return {PrefOpenStatus::damaged, "not a database: it does not begin with the SQLite header"};
    return {};
}

// A path as the path part of a "file:" URI: everything but unreserved characters and '/' escaped.
std::string uriPath(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string describe(sqlite3* db, int rc) {
    std::string what = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return what + " (code " + std::to_string(rc) + ")";
}

class SqliteBackend final : public PrefBackend {
public:
    ~SqliteBackend() override { close(); }

    PrefOpenResult open(const std::string& file) override;
    bool commit(const PrefChanges& changes, std::string& problem) override;
    bool isSound(const std::string& file, std::string& problem) override;
    void close() override;
    std::vector<std::string> companionSuffixes() const override { return {"-wal", "-shm", "-journal"}; }
    // A rollback journal beside an empty file saved the pages of a database that had none: rolling it
    // back gives the empty file again, and SQLite deletes it. A log may hold commits whatever the file.
    std::vector<std::string> companionsThatOutliveAnEmptyFile() const override { return {"-wal", "-shm"}; }

private:
    PrefOpenResult fail(int rc) {
        PrefOpenResult r;
        // SQLite's word alone is not enough: a file is damaged only when its integrity check fails too.
        r.status =
            saysDamaged(rc) && failsIntegrityCheck() ? PrefOpenStatus::damaged : PrefOpenStatus::unavailable;
        r.problem = describe(s_.db, rc);
        close();
        s_.lastFailure = rc;
        return r;
    }
    bool failsIntegrityCheck();
    PrefOpenResult failWith(PrefOpenStatus status, std::string problem) {
        close();
        PrefOpenResult r;
        r.status = status;
        r.problem = std::move(problem);
        return r;
    }
    int exec(const char* sql) { return sqlite3_exec(s_.db, sql, nullptr, nullptr, nullptr); }
    // One integer from a pragma or query; rc is the failure, if any.
    int queryInt(const char* sql, int& out);
    int queryText(const char* sql, std::string& out);
    int initialise();
    int prepare(const char* sql, sqlite3_stmt*& stmt) {
        return sqlite3_prepare_v3(s_.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    }

    PrefOpenResult openAs(const std::string& file, bool readOnly);

    SqliteState s_;
};

int SqliteBackend::queryInt(const char* sql, int& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(s_.db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        out = sqlite3_column_int(stmt, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// True when the open connection's file fails SQLite's check, or the check itself meets a damaged
// file; a check that cannot run for another reason (I/O, memory) proves nothing against the file.
bool SqliteBackend::failsIntegrityCheck() {
    if (!s_.db) return false;
    std::string verdict;
    const int rc = queryText("PRAGMA quick_check", verdict);
    return rc == SQLITE_OK ? verdict != "ok" : saysDamaged(rc);
}

int SqliteBackend::queryText(const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(s_.db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// A brand-new file: the table and the identity in one transaction, so a kill leaves none or all.
int SqliteBackend::initialise() {
    const std::string sql = std::string("BEGIN IMMEDIATE;") + kCreateTable + ";" +
                            "PRAGMA application_id=" + std::to_string(kApplicationId) + ";" +
                            "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";" + "COMMIT;";
    int rc = exec(sql.c_str());
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(s_.db)) exec("ROLLBACK");
    return rc;
}

PrefOpenResult SqliteBackend::open(const std::string& file) {
    close();
    if (HeaderVerdict header = checkHeader(file); header.status != PrefOpenStatus::ok)
        return failWith(header.status, header.problem);
    PrefOpenResult result = openAs(file, false);
    // A store that can be read but not written (a read-only directory cannot take the WAL's files):
    // that says nothing bad about the file. Read it as it is; its flushes will fail with a line.
    if (result.status != PrefOpenStatus::ok && (s_.lastFailure & 0xff) == SQLITE_READONLY)
        result = openAs(file, true);
    return result;
}

PrefOpenResult SqliteBackend::openAs(const std::string& file, bool readOnly) {
    close();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::string name = file;
    if (readOnly) {
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        name = "file:" + uriPath(file);
        // A WAL store cannot be read without its -shm index, which a read-only directory cannot take.
        // With no -wal file beside it every commit is in the main file (the last connection folded the
        // log in), and nobody can write a log there: reading the main file alone is then exact.
        struct stat st;
        if (::stat((file + "-wal").c_str(), &st) != 0) name += "?immutable=1";
    }
    int rc = sqlite3_open_v2(name.c_str(), &s_.db, flags, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(s_.db, 1);
    sqlite3_busy_timeout(s_.db, kBusyTimeoutMs);
    // Until the file is known to be a sound store of ours, closing must not fold its log into it: a
    // file moved aside goes with its -wal exactly as found. Allowed again once it is accepted.
    if ((rc = sqlite3_db_config(s_.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr)) != SQLITE_OK)
        return fail(rc);

    // Identify the file before writing anything to it: a file that turns out to be someone else's must
    // be moved aside exactly as it was found, so the journal mode is set only once it is known ours.
    int applicationId = 0, userVersion = 0, objects = 0;
    if ((rc = queryInt("SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK) return fail(rc);
    if ((rc = queryInt("PRAGMA application_id", applicationId)) != SQLITE_OK) return fail(rc);
    if ((rc = queryInt("PRAGMA user_version", userVersion)) != SQLITE_OK) return fail(rc);

    const bool fresh = objects == 0 && applicationId == 0 && userVersion == 0;
    if (!fresh && applicationId != kApplicationId) {
        char id[16];
        std::snprintf(id, sizeof id, "0x%08X", static_cast<unsigned>(applicationId));
        return failWith(PrefOpenStatus::unavailable, "a database of another schema (application id " +
                                                         std::string(id) + ", " + std::to_string(objects) +
                                                         " tables and indexes), not a preference store");
    }
    if (!fresh && userVersion != kSchemaVersion)
        return failWith(PrefOpenStatus::unavailable,
                        "a preference store of another schema version (" + std::to_string(userVersion) +
                            "; this build reads version " + std::to_string(kSchemaVersion) + ")");

    if (!fresh) {
        // The header can be intact while pages further on are gone (a truncated copy) or garbled.
        std::string verdict;
        if ((rc = queryText("PRAGMA quick_check", verdict)) != SQLITE_OK) return fail(rc);
        if (verdict != "ok") return failWith(PrefOpenStatus::damaged, "damaged database: " + verdict);
    }

    if (fresh && readOnly)
        return failWith(PrefOpenStatus::unavailable, "a new store cannot be written there");

    PrefOpenResult result;
    result.readOnly = sqlite3_db_readonly(s_.db, "main") == 1;
    std::string mode;
    if (!result.readOnly) {
        const std::string sql = std::string("PRAGMA journal_mode=") + kJournalMode;
        if ((rc = queryText(sql.c_str(), mode)) != SQLITE_OK) return fail(rc);
    }
    // journal_mode answers with the mode in effect. Where the WAL cannot be had (no shared memory for
    // its index) the rollback journal stays, and it is durable only with the directory synced after the
    // journal is removed: EXTRA. A removed journal that a power cut brings back would undo the commit.
    const char* sync = mode == kJournalMode ? kSynchronous : kRollbackSynchronous;
    if ((rc = exec((std::string("PRAGMA synchronous=") + sync).c_str())) != SQLITE_OK) return fail(rc);
    if (fresh && (rc = initialise()) != SQLITE_OK) return fail(rc);

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(s_.db, "SELECT key, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) // ours by its header, but the table is not the one this version writes
        return failWith(PrefOpenStatus::unavailable,
                        "a preference store without its table: " + describe(s_.db, rc));
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        PrefRow row;
        // Keys are bytes of any value, zeros included: read them by length, never as C strings.
        const auto* key = static_cast<const char*>(sqlite3_column_blob(select, 0));
        row.key.assign(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        row.isInteger = sqlite3_column_type(select, 1) == SQLITE_INTEGER;
        row.value = sqlite3_column_int64(select, 1);
        result.rows.push_back(std::move(row));
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return fail(rc);

    if ((rc = sqlite3_db_config(s_.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr)) != SQLITE_OK)
        return fail(rc);
    if ((rc = prepare("INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                      "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                      s_.upsert)) != SQLITE_OK ||
        (rc = prepare("DELETE FROM prefs WHERE key = ?1", s_.remove)) != SQLITE_OK ||
        (rc = prepare("DELETE FROM prefs", s_.removeAll)) != SQLITE_OK)
        return fail(rc);
    return result;
}

bool SqliteBackend::commit(const PrefChanges& changes, std::string& problem) {
    if (!s_.db) {
        problem = "the store file is not open";
        return false;
    }
    // Runs one prepared statement to completion and leaves it ready for the next use.
    auto run = [](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };

    // IMMEDIATE takes the write lock now, so a second run of the game waits here (busy timeout)
    // instead of failing halfway through the transaction.
    int rc = exec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK && changes.deleteAll) rc = run(s_.removeAll);
    for (auto it = changes.writes.begin(); rc == SQLITE_OK && it != changes.writes.end(); ++it) {
        const auto& [key, value] = *it;
        // Keys only ever travel as bound parameters: no key is ever part of SQL text.
        sqlite3_stmt* stmt = value ? s_.upsert : s_.remove;
        rc = sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (rc == SQLITE_OK && value) rc = sqlite3_bind_int(stmt, 2, *value);
        if (rc == SQLITE_OK)
            rc = run(stmt);
        else
            sqlite3_clear_bindings(stmt);
    }
    // COMMIT returns once the WAL holding the transaction is synced (synchronous=FULL).
    if (rc == SQLITE_OK) rc = exec("COMMIT");
    if (rc != SQLITE_OK) {
        problem = describe(s_.db, rc);
        if (!sqlite3_get_autocommit(s_.db)) exec("ROLLBACK");
        return false;
    }
    return true;
}

bool SqliteBackend::isSound(const std::string& file, std::string& problem) {
    if (HeaderVerdict header = checkHeader(file); header.status != PrefOpenStatus::ok) {
        problem = header.problem;
        return false;
    }
    // SQLite would change what is looked at: it deletes the log beside an empty file, and plays a rollback
    // journal back into its file. Neither is judged here; such a copy stays as it is.
    struct stat st;
    if (::stat(file.c_str(), &st) != 0 || st.st_size == 0) {
        problem = "an empty file";
        return false;
    }
    if (::stat((file + "-journal").c_str(), &st) == 0) {
        problem = "a rollback journal is beside it";
        return false;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Closing must not fold a log into the file: a copy that is not sound stays exactly as it was.
    if (rc == SQLITE_OK) rc = sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::swap(db, s_.db);
    int applicationId = 0, userVersion = 0, rows = 0;
    std::string verdict;
    if (rc == SQLITE_OK) rc = queryInt("PRAGMA application_id", applicationId);
    if (rc == SQLITE_OK) rc = queryInt("PRAGMA user_version", userVersion);
    if (rc == SQLITE_OK) rc = queryText("PRAGMA quick_check", verdict);
    if (rc == SQLITE_OK) rc = queryInt("SELECT count(*) FROM prefs", rows);
    if (rc != SQLITE_OK)
        problem = describe(s_.db, rc);
    else if (applicationId != kApplicationId || userVersion != kSchemaVersion)
        problem = "not a preference store of this version";
    else if (verdict != "ok")
        problem = "damaged database: " + verdict;
    std::swap(db, s_.db);
    sqlite3_close(db);
    return problem.empty();
}

void SqliteBackend::close() {
    sqlite3_finalize(s_.upsert);
    sqlite3_finalize(s_.remove);
    sqlite3_finalize(s_.removeAll);
    // The last connection to close checkpoints the WAL into the main file and removes it: that copies
    // committed transactions only, so abandoning a store this way writes nothing that was not flushed.
    if (s_.db) sqlite3_close(s_.db);
    s_ = SqliteState{};
}

} // namespace

std::unique_ptr<PrefBackend> makeSqliteBackend() {
    return std::make_unique<SqliteBackend>();
}

} // namespace engine
