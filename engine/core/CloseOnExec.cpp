// engine/core/CloseOnExec.cpp — the descriptors listed by /proc/self/fd, each given FD_CLOEXEC.
#include "engine/core/CloseOnExec.hpp"

#include <cstdlib>
#include <vector>

#include <dirent.h>
#include <fcntl.h>

namespace engine {

void markCloseOnExec(int lowest) {
    // The descriptors are collected first: the listing's own descriptor must not be changed under it.
    std::vector<int> fds;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir)) {
            char* end = nullptr;
            const long fd = std::strtol(entry->d_name, &end, 10);
            if (end != entry->d_name && *end == '\0' && fd >= lowest && fd != own) fds.push_back(int(fd));
        }
        ::closedir(dir);
    }
    for (int fd : fds) {
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC)) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

} // namespace engine
