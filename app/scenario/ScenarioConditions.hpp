// app/scenario/ScenarioConditions.hpp — judges a scenario's conditions against the running game, with
// what they measure from: the mark, and where objects were.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/scenario/Scenario.hpp"
#include "engine/math/Vec3.hpp"

namespace village {

class Runtime;
class ScenarioReferences;

class ScenarioConditions {
public:
    // Hears the log from now on, for the log conditions.
    ScenarioConditions(Runtime& runtime, const ScenarioReferences& references);
    ~ScenarioConditions();
    ScenarioConditions(const ScenarioConditions&) = delete;
    ScenarioConditions& operator=(const ScenarioConditions&) = delete;

    // Notes which measures of places the script's conditions need.
    void track(const Scenario& scenario);
    bool check(const Condition& c, std::string& found) const;
    // The mark: the services' counts, the log, the sounds played and the places start again from now.
    void mark();
    void markPlaces();   // every object's position now: the origin of `moved`
    void recordPlaces(); // at the end of each frame

private:
    bool checkService(const Condition& c, std::string& found) const;
    bool checkPlace(const Condition& c, std::string& found) const;
    // A condition about where objects are that cannot be judged (an object it names resolves to
    // nothing; no main camera): it fails, and so does its `not`.
    bool undecidable(const Condition& c, std::string& found) const;
    bool sinceMarkLog(const std::string& line, bool exact) const;

    Runtime& runtime_;
    const ScenarioReferences& references_;

    // Where objects were, for `moved` and `speed`: world origins by object handle. Kept only when
    // the script has such a condition, since it costs a walk of the scene after every frame.
    using Places = std::unordered_map<uint64_t, engine::Vec3>;
    void followWorld(); // a new run: what was kept is of objects that are gone
    bool tracksMoved_ = false;
    bool tracksSpeed_ = false;
    uint64_t placesWorld_ = 0;
    uint64_t markedVersion_ = 0; // the structure version when the marked places were last completed
    Places marked_;              // at the mark, or at the end of an object's first frame after it
    Places lastFrame_;           // at the end of the last frame
    Places frameBefore_;         // at the end of the frame before it
    double lastStep_ = 0;        // the last frame's game-time step

    int logSink_ = 0;
    std::vector<std::string> log_;
    size_t logMark_ = 0;
    size_t playMark_ = 0;
};

} // namespace village
