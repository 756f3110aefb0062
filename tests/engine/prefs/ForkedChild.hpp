// tests/engine/prefs/ForkedChild.hpp — a forked child process that reports to the test through a pipe.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include <sys/types.h>

namespace prefs_test {

// Runs `body` in a forked child with the write end of a pipe; the child never returns into the test
// runner. The parent reads what it reports; the child is SIGKILLed at the latest when this goes.
class ForkedChild {
public:
    explicit ForkedChild(const std::function<void(int reportFd)>& body);
    ~ForkedChild();
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

    // Reads exactly `size` bytes of report; false when the child ended first.
    bool read(void* out, size_t size);
    // Everything the child reports until it closes the pipe, then waits for its end.
    std::string readAll();
    // SIGKILL, wait for it; true when it was the kill that ended it.
    bool kill();
    // Waits for the child to end by itself; its exit status, or -1 when a signal ended it.
    int wait();

private:
    pid_t pid_ = -1;
    int reportFd_ = -1;
};

// For the child: writes all of `data` to the report pipe, or ends the child with status 2.
void report(int fd, const void* data, size_t size);
void report(int fd, const std::string& text);

} // namespace prefs_test
