// app/scenario/ScenarioRunner.hpp — plays a scenario script against the running game and counts its checks.
#pragma once
#include <optional>
#include <string>

#include "app/scenario/Scenario.hpp"
#include "app/scenario/ScenarioCommands.hpp"
#include "app/scenario/ScenarioConditions.hpp"
#include "app/scenario/ScenarioReferences.hpp"
#include "engine/math/Vec2.hpp"

namespace village {

class Runtime;

class ScenarioRunner {
public:
    explicit ScenarioRunner(Runtime& runtime);

    // Runs every command; returns the exit status (0 all held, 1 a check failed or a command failed).
    int run(const Scenario& scenario);
    int passed() const { return passed_; }
    int failed() const { return failed_; }

    Resolved resolve(const Reference& ref) const { return references_.resolve(ref); }
    // Where the one `press` line LINE would touch now, in reference pixels, touching nothing (a page's
    // test touches there itself, through the browser); empty, with `found` set, when the line is not a
    // press or its button could not be pressed.
    std::optional<engine::Vec2> pressPoint(const std::string& line, std::string& found);

private:
    Runtime& runtime_;
    ScenarioReferences references_;
    ScenarioConditions conditions_;
    ScenarioCommands commands_;
    int passed_ = 0;
    int failed_ = 0;
};

// Reads and parses FILE, runs it, prints the failure and the closing line; the process exit status.
int runScenarioFile(Runtime& runtime, const std::string& file);

} // namespace village
