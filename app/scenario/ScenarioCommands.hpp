// app/scenario/ScenarioCommands.hpp — carries out a scenario's commands on the running game: frames,
// touches, keys and pad input, calls, the store, the ad network and the checks' waits.
#pragma once
#include <array>
#include <optional>
#include <string>

#include "app/scenario/Scenario.hpp"
#include "engine/math/Vec2.hpp"

namespace village {

class Runtime;
class ScenarioConditions;
class ScenarioReferences;

class ScenarioCommands {
public:
    ScenarioCommands(Runtime& runtime, const ScenarioReferences& references, ScenarioConditions& conditions)
        : runtime_(runtime), references_(references), conditions_(conditions) {}

    // False, with `found` set, when the command failed or its check did not hold.
    bool execute(const Command& cmd, std::string& found);
    void copyThrough(const Command& cmd); // a test aid that ran, to the recorder (--record)
    // Where a `press` line would touch (the button's centre, reference pixels), touching nothing; empty,
    // with `found` set, when it would fail.
    std::optional<engine::Vec2> pressPoint(const Command& cmd, std::string& found) const;

private:
    bool adsCommand(const Command& cmd, std::string& found);
    bool press(const Command& cmd, std::string& found);
    void touch(engine::Vec2 at);
    bool heldTouch(const Command& cmd, std::string& found);
    bool call(const Command& cmd, std::string& found);
    long long framesOf(const Duration& d) const;
    void frame(); // every frame of the script runs through here
    void frames(long long n);

    Runtime& runtime_;
    const ScenarioReferences& references_;
    ScenarioConditions& conditions_;

    // The script's held fingers 0..9: down from `touch down` to `touch up`, whatever the game heard
    // of them meanwhile (an ad that opened canceled them for the game only).
    struct Finger {
        bool down = false;
        engine::Vec2 at;
    };
    std::array<Finger, 10> fingers_;
    long long framesRun_ = 0;
};

} // namespace village
