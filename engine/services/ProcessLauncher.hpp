// engine/services/ProcessLauncher.hpp — starts a helper program by argument vector, never through a shell.
#pragma once
#include <string>
#include <vector>

namespace engine {

// Starts argv[0] (looked up on PATH) with exactly these arguments and its standard streams on
// /dev/null, and does not wait for it. Ended children are collected by reap(), which never blocks;
// one that exits with a failure status gets one error line. Children still running when the launcher
// goes are left to finish on their own.
class ProcessLauncher {
public:
    ProcessLauncher() = default;
    ~ProcessLauncher();
    ProcessLauncher(const ProcessLauncher&) = delete;
    ProcessLauncher& operator=(const ProcessLauncher&) = delete;

    // False, with one error line, when the program cannot be started.
    bool launch(const std::vector<std::string>& argv);
    void reap();
    int running() const { return static_cast<int>(children_.size()); }

private:
    struct Child {
        int pid = 0;
        std::string program;
    };
    std::vector<Child> children_;
};

} // namespace engine
