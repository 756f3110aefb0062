// app/scenario/ScenarioRunner.hpp — plays a scenario script against the running game and counts its checks.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/scenario/Scenario.hpp"
#include "engine/core/Ref.hpp"
#include "engine/data/Value.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {
class Camera;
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
    void copyThrough(const Command& cmd); // a test aid that ran, to the recorder (--record)
    bool check(const Condition& c, std::string& found) const;
    bool checkService(const Condition& c, std::string& found) const;
    bool checkPlace(const Condition& c, std::string& found) const;
    // A condition about where objects are that cannot be judged (an object it names resolves to
    // nothing; no main camera): it fails, and so does its `not`.
    bool undecidable(const Condition& c, std::string& found) const;
    bool adsCommand(const Command& cmd, std::string& found);
    bool press(const Command& cmd, std::string& found);
    void touch(engine::Vec2 at);
    bool heldTouch(const Command& cmd, std::string& found);
    bool call(const Command& cmd, std::string& found);
    long long framesOf(const Duration& d) const;
    void frame(); // every frame of the script runs through here
    void frames(long long n);
    bool sinceMarkLog(const std::string& line, bool exact) const;
    engine::Object* objectOf(const Reference& ref, std::string& found) const;
    engine::Camera* mainCamera() const;

    // Where objects were, for `moved` and `speed`: world origins by object handle. Kept only when
    // the script has such a condition, since it costs a walk of the scene after every frame.
    using Places = std::unordered_map<uint64_t, engine::Vec3>;
    void markPlaces();   // every object's position now: the origin of `moved`
    void recordPlaces(); // at the end of each frame
    void followWorld();  // a new run: what was kept is of objects that are gone
    bool tracksMoved_ = false;
    bool tracksSpeed_ = false;
    uint64_t placesWorld_ = 0;
    uint64_t markedVersion_ = 0; // the structure version when the marked places were last completed
    Places marked_;              // at the mark, or at the end of an object's first frame after it
    Places lastFrame_;           // at the end of the last frame
    Places frameBefore_;         // at the end of the frame before it
    double lastStep_ = 0;        // the last frame's game-time step

    // The script's held fingers 0..9: down from `touch down` to `touch up`, whatever the game heard
    // of them meanwhile (an ad that opened canceled them for the game only).
    struct Finger {
        bool down = false;
        engine::Vec2 at;
    };
    std::array<Finger, 10> fingers_;
    long long framesRun_ = 0;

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
