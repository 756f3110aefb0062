// engine/core/BoundedFile.cpp — the capped whole-file read on POSIX descriptors.
#include "engine/core/BoundedFile.hpp"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Reads a whole file into memory up to a size limit. read() refuses a regular file by its reported
// size before reading, then reads in chunks to the end or to one byte past the limit, since a pipe
// has no such size and a file may grow meanwhile. The descriptor is owned by a local object, so
// every return closes it. excess() and sizeName() put a too-large result into words.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

BoundedFile::Result BoundedFile::read(const std::string& path, std::size_t limit) {
    Result r;
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        r.error = errno;
        return r;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        r.error = errno;
        return r;
    }
    const bool sized = S_ISREG(st.st_mode);
    if (sized && std::uint64_t(st.st_size) > limit) {
        r.status = Status::TooLarge;
        r.size = std::uint64_t(st.st_size);
        return r;
    }
    // One byte past the limit is enough to know a stream is too long.
    const std::size_t cap = limit + 1;
    if (sized) r.text.reserve(std::min(cap, std::size_t(st.st_size) + 1));
    char chunk[64 * 1024];
    while (r.text.size() < cap) {
        // With a limit of 100000 the cap is 100001: the first request is for 65536 bytes and, if
        // filled, the next for 34465.
        const std::size_t want = std::min(sizeof chunk, cap - r.text.size());
        const ssize_t got = ::read(fd.get(), chunk, want);
        if (got < 0) {
            // A signal interrupted the call before any data came, so it is simply tried again.
            if (errno == EINTR) continue;
            r.error = errno;
            r.text.clear();
            return r;
        }
        if (got == 0) break;
        r.text.append(chunk, std::size_t(got));
    }
    if (r.text.size() > limit) {
        r.status = Status::TooLarge;
        // Zero stands for an unknown total, as with a pipe, and excess() words it so. A regular
        // file that grew is measured again, but never reported below the bytes already read.
        r.size = 0;
        if (sized && ::fstat(fd.get(), &st) == 0)
            r.size = std::max(std::uint64_t(st.st_size), std::uint64_t(cap));
        r.text.clear();
        r.text.shrink_to_fit();
        return r;
    }
    r.status = Status::Ok;
    return r;
}

std::string BoundedFile::excess(const Result& result, std::size_t limit) {
    if (result.size == 0) return "more than the limit of " + sizeName(limit);
    return std::to_string(result.size) + " bytes, over the limit of " + sizeName(limit);
}

std::string BoundedFile::sizeName(std::size_t bytes) {
    // Units are used only when they divide evenly: 1572864 gives "1536 KiB", and 1500 stays in
    // bytes.
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

} // namespace engine
