// app/ShotFile.cpp — placing a screenshot and refusing to replace anything but a picture.
#include "app/ShotFile.hpp"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace village {

namespace {
bool startsWithPngSignature(const std::string& path) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // O_NOFOLLOW and O_NONBLOCK: a link swapped in meanwhile or a pipe never gets opened for real.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char head[8] = {};
    ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    return n == sizeof head && std::memcmp(head, signature, sizeof head) == 0;
}
} // namespace

std::string ShotFile::resolve(const std::string& name, const std::string& shotsDir, std::string& error) {
    std::string path = name;
    if (!name.empty() && name.front() != '/' && !shotsDir.empty())
        path = shotsDir + (shotsDir.back() == '/' ? "" : "/") + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return path; // nothing there to replace
    if (!S_ISREG(st.st_mode)) {
        error = path + " exists and is not a PNG picture; not replaced";
        return {};
    }
    if (!startsWithPngSignature(path)) {
        error = path + " exists and is not a PNG picture; not replaced";
        return {};
    }
    return path;
}

} // namespace village
