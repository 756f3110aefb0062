// tests/engine/core/ChildProcess.hpp — what the file-handling tests share: a body run in a forked child
// under a time limit, whether this process's descriptors on a file are closed on exec, and which
// descriptors a started program listed.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace child_test {

// Runs `body` in a forked child and waits for it at most `seconds`: a call that would block for good
// fails the test instead of hanging it. With `stderrFile`, the child's standard error goes to that file
// (the log is process-wide, so a test of what reaches the console reads it there). The child's exit
// status, or -1 when it had to be killed.
inline int runWithin(int seconds, const std::function<int()>& body, const std::string& stderrFile = "") {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!stderrFile.empty()) {
            const int fd = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            ::dup2(fd, 2);
        }
        ::_exit(body());
    }
    for (int waited = 0; waited < seconds * 100; ++waited) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

// The descriptors of this process open on `path`, by whether each is closed on exec.
inline std::vector<bool> descriptorsOn(const std::string& path) {
    std::vector<bool> cloexec;
    std::error_code ec;
    const std::string target = std::filesystem::canonical(path, ec).string();
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(entry.path(), linkError).string() != target) continue;
        const int fd = std::stoi(entry.path().filename().string());
        cloexec.push_back((::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0);
    }
    return cloexec;
}

// The descriptor numbers an `ls -l /proc/self/fd/` listing names, but the one ls read the listing
// through.
inline std::vector<std::string> descriptorsListed(const std::string& listing) {
    std::vector<std::string> fds;
    size_t start = 0;
    while (start < listing.size()) {
        size_t end = listing.find('\n', start);
        if (end == std::string::npos) end = listing.size();
        const std::string line = listing.substr(start, end - start);
        start = end + 1;
        const size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos) continue;
        const std::string target = line.substr(arrow + 4);
        if (target.starts_with("/proc/") && target.ends_with("/fd")) continue;
        const size_t name = line.rfind(' ', arrow - 1);
        fds.push_back(line.substr(name + 1, arrow - name - 1));
    }
    return fds;
}

} // namespace child_test
