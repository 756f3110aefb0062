// engine/prefs/PrefBackend.hpp — the storage under the preference store, with no library type in sight.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// One stored row as the file holds it. A tampered file may hold a value that is not an integer or
// does not fit 32 bits: the backend reports it as it is and the store decides what it means.
struct PrefRow {
    std::string key;
    std::int64_t value = 0;
    bool isInteger = true;
};

enum class PrefOpenStatus {
    ok,          // opened (or created) and read
    damaged,     // SQLite reports the file damaged or not a database, and it fails its check: move it aside
    unavailable, // could not open or read it for a reason that proves nothing against what it holds
};

struct PrefOpenResult {
    PrefOpenStatus status = PrefOpenStatus::ok;
    std::string problem;       // what went wrong, worded for the error line
    std::vector<PrefRow> rows; // every stored row when status is ok
    bool readOnly = false;     // readable but not writable: flushes will fail
};

// Everything written since the last successful commit; applied in this order in one transaction.
struct PrefChanges {
    bool deleteAll = false;                                        // first: remove every row
    std::map<std::string, std::optional<int>, std::less<>> writes; // then: set, or delete on nullopt

    bool empty() const { return !deleteAll && writes.empty(); }
};

// A store file. Not thread-safe: the preference store is used from the main thread only.
class PrefBackend {
public:
    virtual ~PrefBackend() = default;

    // Opens the file at `file`, creating an empty store when there is no file, and reads every row.
    virtual PrefOpenResult open(const std::string& file) = 0;
    // Applies `changes` in one transaction; true only once the result is durable on disk. On false
    // nothing of `changes` is applied and `problem` says why.
    virtual bool commit(const PrefChanges& changes, std::string& problem) = 0;
    // True when the store file at `file` is one this build reads and passes its integrity check; else
    // `problem` says why. Needs no open store; changes neither the file nor its journals.
    virtual bool isSound(const std::string& file, std::string& problem) = 0;
    // Closes the file; committed data stays, nothing else is written.
    virtual void close() = 0;
    // The other files the backend keeps beside `file` (journals), by suffix: they travel with it.
    virtual std::vector<std::string> companionSuffixes() const = 0;
    // Those of them that may still hold a store when the file beside them is empty: the library would
    // drop them on open, so they are moved aside instead. The others hold nothing then (the journal of
    // a first write that a kill interrupted while the store was being made) and are left to it.
    virtual std::vector<std::string> companionsThatOutliveAnEmptyFile() const = 0;
};

// The SQLite implementation (engine/prefs/SqliteBackend.cpp).
std::unique_ptr<PrefBackend> makeSqliteBackend();

} // namespace engine
