// app/scenario/ScenarioRunner.cpp — a scenario script run command by command, and its file read.
#include "app/scenario/ScenarioRunner.hpp"

#include <cstdio>

#include "app/Runtime.hpp"
#include "engine/core/BoundedFile.hpp"

namespace village {

// Plays a parsed script against the running game, one command at a time, and turns the outcome
// into an exit status. A file is read under a size cap, parsed, then run by a fresh runner, so its
// counts start at zero. The references, conditions and commands helpers share one runtime; each is
// handed the ones built before it, so their declaration order in the class matters.
ScenarioRunner::ScenarioRunner(Runtime& runtime)
    : runtime_(runtime), references_(runtime), conditions_(runtime, references_),
      commands_(runtime, references_, conditions_) {}

int ScenarioRunner::run(const Scenario& scenario) {
    conditions_.track(scenario);
    conditions_.markPlaces(); // the start of the script is a mark
    for (const Command& cmd : scenario.commands) {
        std::string found;
        bool isCheck = cmd.kind == Command::Kind::Expect || cmd.kind == Command::Kind::Until;
        bool ok = commands_.execute(cmd, found);
        if (ok && runtime_.recorder()) commands_.copyThrough(cmd);
        if (ok) {
            if (isCheck) ++passed_;
            continue;
        }
        // Any failing command counts here, while only expect and until add to passed_. With three
        // expects whose second fails, the totals are 1 passed, 1 failed, and the third never runs.
        ++failed_;
        std::printf("%s:%d: %s\n  found: %s\n", scenario.file.c_str(), cmd.line, cmd.text.c_str(),
                    found.c_str());
        return 1;
    }
    return 0;
}

std::optional<engine::Vec2> ScenarioRunner::pressPoint(const std::string& line, std::string& found) {
    ParseError error;
    std::optional<Scenario> one = parseScenario(line + "\n", "press", error);
    if (!one) {
        found = error.describe();
        return std::nullopt;
    }
    // The size test comes first, so an empty or comment-only line never reaches commands[0].
    if (one->commands.size() != 1 || one->commands[0].kind != Command::Kind::Press) {
        found = "not one press line: " + line;
        return std::nullopt;
    }
    return commands_.pressPoint(one->commands[0], found);
}

int runScenarioFile(Runtime& runtime, const std::string& file) {
    // Far above any script a person writes; /dev/zero or a runaway generator stops here.
    constexpr size_t kMaxScenarioBytes = size_t(64) << 20;
    engine::BoundedFile::Result text = engine::BoundedFile::read(file, kMaxScenarioBytes);
    if (text.status == engine::BoundedFile::Status::TooLarge) {
        std::printf("scenario: %s: %s; not read\nscenario: 0 passed, 0 failed\n", file.c_str(),
                    engine::BoundedFile::excess(text, kMaxScenarioBytes).c_str());
        // Status 2 means the script never started; 1 is left for a command that failed while
        // running.
        return 2;
    }
    if (text.status != engine::BoundedFile::Status::Ok) {
        std::printf("%s: cannot read the scenario file\nscenario: 0 passed, 0 failed\n", file.c_str());
        return 2;
    }
    ParseError error;
    auto scenario = parseScenario(text.text, file, error);
    if (!scenario) {
        std::printf("%s\nscenario: 0 passed, 0 failed\n", error.describe().c_str());
        return 2;
    }
    ScenarioRunner runner(runtime);
    int status = runner.run(*scenario);
    std::printf("scenario: %d passed, %d failed\n", runner.passed(), runner.failed());
    // Pushes out buffered output now, so the totals are not held back when stdout is a pipe or
    // file.
    std::fflush(stdout);
    return status;
}

} // namespace village
