// engine/prefs/PrefLock.hpp — one process owns a store: an exclusive lock on "<store>.lock" beside it.
#pragma once
#include <memory>
#include <string>

namespace engine {

// Held for as long as it lives (a whole process, across restarts of the run): a second game on the same
// store finds it taken and must not start. The lock is an flock() on its own file, not SQLite's locks
// (held only around a write) nor a POSIX record lock (dropped when any descriptor of the file closes);
// the kernel lets it go when the process ends, however it ends.
class PrefLock {
public:
    enum class Status {
        held,       // this process owns the store now
        inUse,      // another running process owns it
        unavailable // no lock file could be made (a read-only place): nothing to say who owns it
    };
    struct Result {
        Status status = Status::unavailable;
        std::unique_ptr<PrefLock> lock; // set when held
        std::string lockFile;
        std::string problem; // why, when unavailable
    };

    // Tries once, without waiting, to own the store file `storeFile`; creates its directory if need be.
    static Result acquire(const std::string& storeFile);

    ~PrefLock(); // releases it
    PrefLock(const PrefLock&) = delete;
    PrefLock& operator=(const PrefLock&) = delete;

private:
    explicit PrefLock(int fd) : fd_(fd) {}
    int fd_;
};

} // namespace engine
