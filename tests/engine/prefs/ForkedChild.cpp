// tests/engine/prefs/ForkedChild.cpp — fork, report pipe, kill and wait.
#include "tests/engine/prefs/ForkedChild.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace prefs_test {

// Forks a child that runs the callback and sends bytes back through a pipe, which the parent
// reads. pid_ is positive only while a child is still to be reaped; kill() and wait() both reset
// it, so a later call, the destructor's included, cannot signal a reused process id. When the
// callback returns, _exit skips the exit handlers inherited from the test runner.
ForkedChild::ForkedChild(const std::function<void(int reportFd)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        body(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    // With the parent's write end closed, reads see end of file once the child's is closed too.
    reportFd_ = fds[0];
    if (pid_ < 0) ADD_FAILURE() << "fork failed";
}

ForkedChild::~ForkedChild() {
    kill();
    if (reportFd_ >= 0) ::close(reportFd_);
}

bool ForkedChild::read(void* out, size_t size) {
    auto* bytes = static_cast<char*>(out);
    while (size > 0) {
        ssize_t n = ::read(reportFd_, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // A pipe may deliver fewer bytes than asked: 3 of 8 leaves 5 for the next pass.
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string ForkedChild::readAll() {
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(reportFd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    // Draining comes first, since a child blocked on a full pipe would never exit.
    wait();
    return text;
}

bool ForkedChild::kill() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    // False if the child had already exited by itself.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int ForkedChild::wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void report(int fd, const void* data, size_t size) {
    if (::write(fd, data, size) != static_cast<ssize_t>(size)) ::_exit(2);
}

void report(int fd, const std::string& text) {
    report(fd, text.data(), text.size());
}

} // namespace prefs_test
