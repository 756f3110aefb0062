// engine/services/ProcessLauncher.cpp — posix_spawnp with an argument vector, and non-blocking reaping.
#include "engine/services/ProcessLauncher.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/CloseOnExec.hpp"
#include "engine/core/Log.hpp"

extern char** environ;

namespace engine {

ProcessLauncher::~ProcessLauncher() {
    reap();
}

bool ProcessLauncher::launch(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // The helper must not read the game's terminal nor write into its log.
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    // Nor hold anything else of the game's: the game opens its own files close-on-exec, but libraries
    // (sound, display, fonts) open theirs as they like, and a helper that outlives the game would keep
    // the store's lock, the log or the analytics file open.
    markCloseOnExec();
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // A clean signal state: whatever the game blocks or ignores is not inherited.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        Log::error("services: cannot start " + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    children_.push_back({static_cast<int>(pid), argv[0]});
    return true;
}

void ProcessLauncher::reap() {
    std::erase_if(children_, [](const Child& c) {
        int status = 0;
        pid_t r = ::waitpid(c.pid, &status, WNOHANG);
        if (r == 0) return false;         // still running
        if (r < 0) return errno != EINTR; // not ours any more (ECHILD): forget it
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            Log::error("services: " + c.program + " exited with status " +
                       std::to_string(WEXITSTATUS(status)));
        return true;
    });
}

} // namespace engine
