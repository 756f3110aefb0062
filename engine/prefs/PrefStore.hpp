// engine/prefs/PrefStore.hpp — the preference store: 32-bit integers under string keys, durable on flush.
#pragma once
#include "engine/prefs/PrefBackend.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Reads and writes go to an in-memory copy. flush() writes every change since the last flush (sets,
// deletes, a deleteAll) in one transaction and returns only once it is durable: a process killed at
// any instant afterwards keeps it, and a kill during the flush leaves the old or the new state. Changes
// not flushed are lost when the process dies. A store file that cannot be read (damaged, not a
// database, another schema, unreadable, a directory in its place) is moved aside as
// "<file>.damaged-YYYYMMDD-HHMMSS" with one error line, and the store starts empty; nothing is deleted.
// Used from the main thread only.
class PrefStore {
public:
    // Opens the store at `path` (never empty: the player's own lives in the platform's data directory,
    // engine/platform/DataDirectory.hpp): an existing directory means the file "prefs.db" inside it;
    // missing parent directories are created. Always gives a store: when the file can be neither
    // opened nor moved aside, it runs from memory only (see persistent()).
    static std::unique_ptr<PrefStore> open(const std::string& path);

    ~PrefStore(); // close(): a store that goes away cleanly is flushed
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    int getInt(std::string_view key, int defaultValue) const; // the value, or defaultValue when absent
    void setInt(std::string_view key, int value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();
    // Makes every change so far durable; false (with an error line) when it could not, and the changes
    // then stay pending for the next flush.
    bool flush();

    const std::string& path() const { return file_; }       // the store file
    bool persistent() const { return backend_ != nullptr; } // false: memory only, or closed
    bool hasPendingChanges() const { return !pending_.empty(); }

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

    std::string file_;
    std::unique_ptr<PrefBackend> backend_; // null: memory only, or closed
    std::map<std::string, int, std::less<>> values_;
    PrefChanges pending_;
    bool closed_ = false;
};

} // namespace engine
