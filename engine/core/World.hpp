// engine/core/World.hpp — the runtime: owns the objects, runs the frame, keeps game time, sequences and
// calls.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/CallbackList.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Sequence.hpp"

namespace engine {

class Timers;

// Where modules above the core plug their per-frame work into the frame.
enum class FramePhase {
    Start,   // after time advanced (step 2): results of platform workers are applied here
    Physics, // step 4
    Input,   // step 5: touches, keys, UI presses, ad notifications
    Render,  // step 9
    Audio,   // step 9, after rendering
    End,     // after the destruction queue (step 10)
};

// One frame, in order: (1) a requested scene load; (2) time advances; (3) pending first-frame calls;
// (4) physics; (5) input; (6) every-frame calls; (7) due sequence steps and scheduled calls; (8) late
// frame, then GUI; (9) render and audio; (10) the destruction queue.
// Objects and components are freed only in steps 1 and 10 (and by dropAll/destroyAll between frames).
class World {
public:
    explicit World(uint64_t seed = 1);
    ~World(); // drops every object without callbacks
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world whose frame runs (the most recently constructed one outside a frame).
    static World* current();

    // --- objects and components
    Object* createObject(std::string_view name, Object* parent = nullptr);
    void destroy(Object* object);                 // at the end of this frame
    void destroy(Object* object, double seconds); // after that much game time
    void destroy(Component* component);           // at the end of this frame
    // Marks the object's root (and so its subtree) to survive scene loads.
    void keepAlive(Object* object);
    const ObjectList& roots() const { return roots_; }
    // "/Root/Child" or "Root/Child": a path of names from a root, including inactive objects.
    Object* findPath(std::string_view path) const;
    // The first object with that name, in scene order (active or not).
    Object* findByName(std::string_view name) const;

    // The first live component of type T among loaded objects, in scene order.
    template <class T>
    T* findFirst() const {
        T* found = nullptr;
        visit([&](Object& o) {
            for (auto& c : o.components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && t->isLive()) {
                    found = t;
                    return false;
                }
            return true;
        });
        return found;
    }
    template <class T>
    std::vector<T*> findAll(bool includeNotLive = false) const {
        std::vector<T*> out;
        visit([&](Object& o) {
            for (auto& c : o.components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && (includeNotLive || t->isLive()))
                    out.push_back(t);
            return true;
        });
        return out;
    }
    // Depth first over every object in scene order; the visitor returns false to stop.
    void visit(const std::function<bool(Object&)>& visitor) const;
    // Rises whenever an object or component is created, destroyed or re-parented: a cached list of
    // what the scene holds (in scene order) is current while this has not changed.
    uint64_t structureVersion() const { return structureVersion_; }

    // --- lifecycle: while building, new objects and components get no callbacks; endBuild then runs
    // created and enabled for the active ones, in file order (depth first, components as listed).
    void beginBuild();
    void endBuild(const std::vector<Object*>& builtRoots);
    // The same for one built root (an instantiated copy), with no list to keep it by; null: none.
    void endBuild(Object* builtRoot);
    bool building() const { return building_ > 0; }

    // --- the frame (see the order above)
    void frame();                 // one frame of the fixed step
    void frame(double realDelta); // one frame of that real time
    void setFixedStep(double seconds) { fixedStep_ = seconds; }
    double fixedStep() const { return fixedStep_; }
    int64_t frameCount() const { return frameCount_; }
    int addHook(FramePhase phase, std::function<void()> hook);
    void removeHook(int id);

    // --- game time: every wait and scheduled call counts scaled time; 0 pauses them
    double time() const { return time_; }
    double deltaTime() const { return deltaTime_; }
    double timeScale() const { return timeScale_; }
    void setTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // For the engine itself (ad overlays, fades of the platform layer), not for game rules.
    double unscaledTime() const { return unscaledTime_; }
    double unscaledDeltaTime() const { return unscaledDelta_; }
    // The seeded random integers of the game's own rules (spawn points, picks of enemies and bombs).
    Random& random() { return random_; }
    // A stream of its own for presentation effects (particles and the like), seeded with the world's:
    // an effect added, removed or played more often never shifts a draw of the game's own rules.
    Random& effectsRandom() { return effectsRandom_; }

    // Timed sequences and scheduled calls are started by a component on itself (Component::start,
    // schedule, scheduleRepeating); the world keeps them in Timers and runs them in step 7.

    // --- scenes
    void loadScene(std::string name); // carried out at the start of the next frame; the last request wins
    bool hasPendingSceneLoad() const { return !pendingScene_.empty(); }
    // True during the frame whose step 1 loaded a scene. That frame shows the scene before anything
    // its first-frame calls switch on (levels, cut-scene cameras) has run its own first frame, so a
    // window does not show it and keeps the previous picture up one frame longer.
    bool sceneLoadedThisFrame() const { return sceneLoadFrame_ == frameCount_; }
    const std::string& sceneName() const { return sceneName_; }
    void setSceneName(std::string name) { sceneName_ = std::move(name); }
    // The loader validates the name and builds the scene; it returns false, having changed nothing,
    // when the scene cannot be loaded.
    void setSceneLoader(std::function<bool(World&, const std::string&)> loader) {
        sceneLoader_ = std::move(loader);
    }
    // Destroys (with callbacks) every root object not kept alive. For scene loaders.
    void unloadScene();

    // --- watched poses (see Transform::watch): the objects whose watched transform changed since the
    // last take, each once, in the order of their first change. Handles: a destroyed one reads empty.
    void noteWatchedMove(Object& object) { watchedMoves_.emplace_back(&object); }
    void takeWatchedMoves(std::vector<Ref<Object>>& out) {
        out.clear();
        out.swap(watchedMoves_);
    }

    // --- faults: runs one engine callback of a component, turning a fault into one error line
    // "engine: error: TYPE.CALLBACK: what". Returns false when it faulted.
    bool invoke(Component* component, std::string_view callback, const std::function<void()>& body);
    int faultCount() const { return faults_; }

    // --- ending
    void destroyAll(); // every object with its disabled and destroyed callbacks (a clean end)
    void dropAll();    // every object without callbacks (a kill)
    // Unique for the process: tells a world from a later one built at the same address.
    uint64_t instanceId() const { return instanceId_; }

private:
    // Objects and components reach the world through these; nothing above the core does.
    friend class Object;
    friend class Component;

    // --- for Object
    void attached(Component* c);
    void activateSubtree(Object* top);
    void deactivateSubtree(Object* top);
    void reparent(Object* child, Object* parent, bool keepWorldPose);
    uint64_t nextOrder() { return ++order_; }
    // --- for Component
    void setComponentEnabled(Component* c, bool on);
    void startSequence(Component* owner, Sequence sequence, std::string_view name);
    void stopSequences(Component* owner);
    void scheduleCall(Component* owner, std::function<void()> call, double delay, double interval,
                      bool repeating, std::string_view name);
    void cancelCalls(Component* owner, std::string_view name);
    bool hasCall(const Component* owner, std::string_view name) const;
    void forget(Component* c); // a component's memory is going away

    void runFirstFrameCalls();
    void runUpdates(CallbackList& list, int kind, const char* callback);
    template <class Call>
    void runPass(CallbackList& list, int kind, const char* callback, Call call);
    void reportFault(Component* component, std::string_view callback, std::exception_ptr fault);
    // invoke without the std::function: for the engine's own callbacks.
    template <class Body>
    bool guarded(Component* component, std::string_view callback, Body&& body);
    void markActiveSubtree(Object* o);
    void runDestroyQueue();
    void runHooks(FramePhase phase);
    void makeLive(Component* c);
    void makeNotLive(Component* c);
    void destroyNow(Object* object);
    void destroyComponentNow(Component* component);
    std::unique_ptr<Object> detach(Object* object);
    void collect(Object* top, std::vector<Ref<Object>>& out, bool onlyActive) const;

    ObjectList roots_;
    CallbackList updates_{0};
    CallbackList lates_{1};
    CallbackList guis_{2};
    // Per dynamic type, the frame lists (a bit per list kind) whose callback it keeps the base version
    // of: learned from the first pass that calls one, so later components of that type never join.
    std::unordered_map<const std::type_info*, uint8_t> idleKinds_;
    std::vector<Ref<Component>> pendingFirstFrame_;
    std::vector<Ref<Component>> firstFrameBatch_; // the step's batch, kept for its capacity
    // activateSubtree's lists, kept for their capacity (instantiation activates a subtree per copy).
    // Careful: a callback it runs may activate another subtree; that nested call finds them taken
    // and uses lists of its own.
    std::vector<Ref<Object>> activateObjects_;
    std::vector<Ref<Component>> activateComponents_;
    bool activateListsTaken_ = false;
    std::vector<Ref<Object>> watchedMoves_;
    std::vector<Ref<Object>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::unique_ptr<Timers> timers_;
    std::vector<std::pair<int, std::pair<FramePhase, std::function<void()>>>> hooks_;
    std::function<bool(World&, const std::string&)> sceneLoader_;
    std::string sceneName_;
    std::string pendingScene_;
    Random random_;
    Random effectsRandom_;
    World* previous_ = nullptr;
    int building_ = 0;
    int nextHook_ = 0;
    int faults_ = 0;
    uint64_t order_ = 0;
    uint64_t structureVersion_ = 0;
    uint64_t instanceId_ = 0;
    int64_t frameCount_ = 0;
    int64_t sceneLoadFrame_ = -1;
    double fixedStep_ = 1.0 / 60.0;
    double time_ = 0;
    double deltaTime_ = 0;
    double unscaledTime_ = 0;
    double unscaledDelta_ = 0;
    double timeScale_ = 1;
};

} // namespace engine
