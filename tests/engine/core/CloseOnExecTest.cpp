// tests/engine/core/CloseOnExecTest.cpp — a program started after the marking inherits only 0, 1 and 2.
#include "engine/core/CloseOnExec.hpp"
#include "tests/engine/core/ChildProcess.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts `ls -l /proc/self/fd/` as a plain fork and exec does (a URL opener, a library's helper): what
// it lists is what it inherited.
std::string listChildDescriptors() {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1); // dup2 clears close-on-exec on the copy
        ::execl("/bin/ls", "ls", "-l", "/proc/self/fd/", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    ::waitpid(pid, nullptr, 0);
    return text;
}

TEST(CloseOnExec, AProgramStartedAfterTheMarkingInheritsOnlyItsStandardDescriptors) {
    const int leaked = ::open("/dev/null", O_RDONLY); // as a library might open a file
    ASSERT_GE(leaked, 3);
    const std::vector<std::string> before = child_test::descriptorsListed(listChildDescriptors());
    EXPECT_NE(std::find(before.begin(), before.end(), std::to_string(leaked)), before.end())
        << "without the marking the child inherits it";
    engine::markCloseOnExec();
    const std::vector<std::string> after = child_test::descriptorsListed(listChildDescriptors());
    ::close(leaked);
    EXPECT_EQ(after, (std::vector<std::string>{"0", "1", "2"}));
}

} // namespace
