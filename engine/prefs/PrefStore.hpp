// engine/prefs/PrefStore.hpp — the preference store: 32-bit integers under string keys, durable on flush.
#pragma once
#include "engine/prefs/PrefBackend.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Reads and writes go to an in-memory copy. flush() writes every change since the last flush (sets,
// deletes, a deleteAll) in one transaction and returns only once it is durable: a process killed at
// any instant afterwards keeps it, and a kill during the flush leaves the old or the new state. Changes
// not flushed are lost when the process dies. Only a file that SQLite reports as damaged or not a
// database, and that fails its integrity check, is moved aside as "<file>.damaged-YYYYMMDD-HHMMSS"
// (its journals with it, as found) with one error line, and the store starts empty. Any other failure
// (a full disk, a permission refused, no file handles, another schema, a directory in its place) leaves
// the file untouched: the run plays from memory and says so in one line. Nothing is deleted. At start,
// an absent or empty store is replaced by the newest aside copy that reads soundly now; aside copies
// otherwise are named in one line. Used from the main thread only.
class PrefStore {
public:
    // Opens the store at `path` (never empty: the player's own lives in the platform's data directory,
    // engine/platform/DataDirectory.hpp): an existing directory means the file "prefs.db" inside it;
    // missing parent directories are created. Always gives a store: when the file can be neither
    // opened nor moved aside, it runs from memory only (see persistent()).
    static std::unique_ptr<PrefStore> open(const std::string& path);
    // The store file open(path) would use (the same rules), for what must know it first: the lock.
    static std::string resolve(const std::string& path);

    ~PrefStore(); // close(): a store that goes away cleanly is flushed
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    int getInt(std::string_view key, int defaultValue) const; // the value, or defaultValue when absent
    void setInt(std::string_view key, int value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();
    // Makes every change so far durable; false (with an error line) when it could not, and the changes
    // then stay pending for the next flush. Inside a transaction it is deferred to the commit (true).
    bool flush();

    // A transaction groups writes that must land together (a charge and what it bought): from begin()
    // to commit() no flush reaches the file, and the commit flushes them all in one, so a kill at any
    // instant keeps all of them or none. rollback() puts the memory copy back as it was at begin().
    // Transactions do not nest here: PrefTransaction joins an open one instead.
    void begin();
    bool commit(); // ends the transaction; the flush's result
    void rollback();
    bool inTransaction() const { return transaction_ != nullptr; }
    // Flushes that reached the file since the store opened: how tests see that writes landed as one.
    int commits() const { return commits_; }

    // Every stored value, pending writes included, by key.
    const std::map<std::string, int, std::less<>>& values() const { return values_; }
    const std::string& path() const { return file_; }       // the store file
    bool persistent() const { return backend_ != nullptr; } // false: memory only, or closed
    bool hasPendingChanges() const { return !pending_.empty(); }
    // True once per store (one run) after a flush has failed: the player is to be told, once, that
    // progress cannot be saved right now.
    bool takeSaveFailureNotice();

    // Flushes, then closes the file; the flush's result. Reads keep working on the memory copy; a
    // flush after close is a programmer error. Calling it again does nothing.
    bool close();
    // Closes the file without writing pending changes: what a killed process leaves behind.
    void abandon();

private:
    explicit PrefStore(std::string file);
    void start();
    void load(const PrefOpenResult& opened);
    void moveAside(const std::string& problem);
    std::vector<std::string> asideCopies() const; // newest first
    bool restoreAside();
    void mentionAsides() const;
    void retryCreate();

    std::string file_;
    std::unique_ptr<PrefBackend> backend_; // null: memory only, or closed
    std::map<std::string, int, std::less<>> values_;
    PrefChanges pending_;
    bool closed_ = false;
    bool retryCreate_ = false; // no file could be created at start: a flush tries again
    bool saveFailed_ = false;
    bool failing_ = false; // the last flush failed (and said so)
    bool noticeTaken_ = false;
    int commits_ = 0;
    // The memory copy as it was at begin(), for a rollback; null outside a transaction.
    struct Snapshot {
        std::map<std::string, int, std::less<>> values;
        PrefChanges pending;
    };
    std::unique_ptr<Snapshot> transaction_;
};

} // namespace engine
