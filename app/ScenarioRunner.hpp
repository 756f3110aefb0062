// app/ScenarioRunner.hpp — plays a scenario script against the running game and counts its checks.
#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/scenario/Scenario.hpp"
#include "engine/core/Ref.hpp"
#include "engine/data/Value.hpp"
#include "engine/math/Vec2.hpp"

namespace engine {
class Object;
class Component;
struct ComponentType;
} // namespace engine

namespace village {

class Runtime;

// What a reference resolves to: an object, a component (with its object), or a field's value.
struct Resolved {
    engine::Object* object = nullptr;
    engine::Component* component = nullptr;
    std::optional<engine::Value> value; // a field that is not a reference
    std::string error;                  // why it could not be resolved
    explicit operator bool() const { return error.empty(); }
};

class ScenarioRunner {
public:
    explicit ScenarioRunner(Runtime& runtime);
    ~ScenarioRunner();

    // Runs every command; returns the exit status (0 all held, 1 a check failed or a command failed).
    int run(const Scenario& scenario);
    int passed() const { return passed_; }
    int failed() const { return failed_; }

    Resolved resolve(const Reference& ref) const;

private:
    bool execute(const Command& cmd, std::string& found);
    bool check(const Condition& c, std::string& found) const;
    bool checkService(const Condition& c, std::string& found) const;
    bool adsCommand(const Command& cmd, std::string& found);
    bool press(const Command& cmd, std::string& found);
    void touch(engine::Vec2 at);
    bool call(const Command& cmd, std::string& found);
    long long framesOf(const Duration& d) const;
    void frames(long long n);
    bool sinceMarkLog(const std::string& line, bool exact) const;

    // Every component of a type among the loaded objects, in scene order, per type name; valid while the
    // world and its structure version are the ones it was made from (an `until` resolves every frame).
    struct TypeList {
        uint64_t world = 0;
        uint64_t version = 0;
        std::vector<engine::Ref<engine::Component>> all;
    };
    const std::vector<engine::Ref<engine::Component>>& instancesOf(const engine::ComponentType& type) const;
    mutable std::unordered_map<std::string, TypeList> typeLists_;

    Runtime& runtime_;
    int passed_ = 0;
    int failed_ = 0;
    int logSink_ = 0;
    std::vector<std::string> log_;
    size_t logMark_ = 0;
    size_t playMark_ = 0;
};

// Reads and parses FILE, runs it, prints the failure and the closing line; the process exit status.
int runScenarioFile(Runtime& runtime, const std::string& file);

} // namespace village
