// engine/prefs/PrefLock.cpp — the lock file and its flock.
#include "engine/prefs/PrefLock.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

PrefLock::Result PrefLock::acquire(const std::string& storeFile) {
    Result result;
    result.lockFile = storeFile + ".lock";
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(storeFile).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // Close-on-exec: a child the game starts must not hold the store for it after the game ends.
    int fd = ::open(result.lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A lock file someone else made read-only still takes a lock through a read-only descriptor.
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(result.lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        result.problem = std::strerror(errno);
        return result;
    }
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            result.status = Status::inUse;
        } else {
            result.problem = std::strerror(error);
        }
        return result;
    }
    result.status = Status::held;
    result.lock.reset(new PrefLock(fd));
    return result;
}

PrefLock::~PrefLock() {
    ::close(fd_); // closing the only descriptor of its open file releases the flock
}

} // namespace engine
