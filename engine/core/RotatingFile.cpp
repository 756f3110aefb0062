// engine/core/RotatingFile.cpp — the bounded append on POSIX descriptors.
#include "engine/core/RotatingFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace engine {

// Appends go through one descriptor opened on demand, and a running byte count decides when the
// file is renamed aside and a new one begun. Every step that fails goes through fail(), which
// closes the descriptor and latches the error, so later appends return at once without touching
// the disk.
RotatingFile::RotatingFile(std::string path, long long limit) : path_(std::move(path)), limit_(limit) {}

RotatingFile::~RotatingFile() {
    close();
}

bool RotatingFile::fail(std::string step, std::string reason) {
    close();
    failed_ = true;
    failure_ = {std::move(step), std::move(reason)};
    return false;
}

bool RotatingFile::open() {
    if (fd_ >= 0) return true;
    if (failed_) return false;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd_ < 0) return fail("open", std::strerror(errno));
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return fail("open", std::strerror(errno));
    // A pipe that had a reader opened without blocking: refused before it is fed a byte.
    if (!S_ISREG(st.st_mode)) return fail("open", "not a regular file");
    // Bytes already in the file count towards the limit, so reopening does not grant a fresh
    // allowance.
    size_ = st.st_size;
    return true;
}

void RotatingFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

RotatingFile::Write RotatingFile::append(std::string_view bytes) {
    if (failed_) return Write::dropped;
    if (!open()) return Write::failed;
    // With a limit of 100 and 90 bytes in the file, 10 more still fit and 11 rotate. An empty file
    // is never rotated.
    if (size_ > 0 && size_ + static_cast<long long>(bytes.size()) > limit_) {
        // Closed before the rename: a descriptor follows its file to the new name, and open()
        // would keep using it.
        close();
        if (std::rename(path_.c_str(), (path_ + ".1").c_str()) != 0) {
            fail("rotate", std::strerror(errno));
            return Write::failed;
        }
        if (!open()) return Write::failed;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail("write", n < 0 ? std::strerror(errno) : "nothing written");
            return Write::failed;
        }
        // A write may take only part of the bytes; the next pass continues after them.
        done += static_cast<size_t>(n);
    }
    size_ += static_cast<long long>(bytes.size());
    return Write::written;
}

} // namespace engine
