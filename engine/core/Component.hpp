// engine/core/Component.hpp — the base of every behaviour: lifecycle callbacks, sequences, scheduled calls.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Contact.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Sequence.hpp"

namespace engine {

class Object;
class Transform;
class World;

// A component belongs to exactly one object for its whole life. It "is live" while it is enabled and
// its object is active in the hierarchy (and it has been through `created`). The callbacks below are
// called by the world in the order of the frame; a fault inside one ends that callback only.
// Overriding onUpdate, onLateUpdate or onGui is what puts a component in that frame list: a component
// that keeps the base version costs nothing per frame after the first call.
class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Components live in the object block pool (see BlockAllocator); the virtual destructor hands
    // operator delete the size of the most derived type, which is the block's size class.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);
    static void* operator new(size_t size, std::align_val_t alignment);
    static void operator delete(void* block, size_t size, std::align_val_t alignment);

    Object& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isLive() const { return live_; }
    bool isCreated() const { return created_; }

    // The registered class name ("Game_Controller"); used in fault lines and by scenarios.
    const std::string& typeName() const { return typeName_; }
    uint32_t handleIndex() const { return handle_; }

    // Creation order among all components of the process: scene-file order for loaded objects.
    uint64_t order() const { return order_; }

protected:
    Component();

    virtual void onCreated() {}
    virtual void onEnabled() {}
    virtual void onFirstFrame() {}
    virtual void onUpdate() { wants_[kUpdate] = false; }
    virtual void onLateUpdate() { wants_[kLate] = false; }
    virtual void onGui() { wants_[kGui] = false; }
    virtual void onDisabled() {}
    virtual void onDestroyed() {}
    // Physics reports, in step 4 (see engine/physics): another collider started to overlap this
    // object's trigger, or two solid colliders started touching. Disabled components hear them too.
    virtual void onTriggerEnter(const Contact&) {}
    virtual void onCollisionBegin(const Contact&) {}
    // A particle of a particle system on another object entered this object's trigger volume, or
    // a particle of this object's system hit a collider (see engine/particles).
    virtual void onParticleCollision(const Contact&) {}

    // Starts a timed sequence on this component: runs its body now, up to the first wait. `name` is
    // used in fault lines. A sequence stops for good when this object leaves the active hierarchy or
    // this component is destroyed; disabling the component alone does not stop it.
    void start(Sequence sequence, std::string_view name = "sequence");
    void stopAllSequences();
    int runningSequences() const { return static_cast<int>(sequences_.size()); }
    // Awaitables for sequence bodies, in game time.
    WaitAwaiter wait(double seconds) const { return WaitAwaiter{seconds}; }
    WaitAwaiter nextFrame() const { return wait(0.0); }

    // One call after `delay` seconds of game time. Not stopped by deactivation; dropped when this
    // component is destroyed. Calls are held while the time scale is 0, even those of no delay.
    void schedule(std::function<void()> call, double delay, std::string_view name);
    // Repeated calls: the first after `firstDelay`, each next one due at the previous due time plus
    // `interval`; at most one call fires per frame.
    void scheduleRepeating(std::function<void()> call, double firstDelay, double interval,
                           std::string_view name);
    void cancel(std::string_view name);
    bool isScheduled(std::string_view name) const;

public:
    // For the modules that deliver reports (physics, particles): calls the hook, guarded like every
    // engine callback; reaches created components of active objects, enabled or not.
    void deliverTriggerEnter(const Contact& c);
    void deliverCollisionBegin(const Contact& c);
    void deliverParticleCollision(const Contact& c);
    bool hearsContacts() const;

private:
    friend class World;
    friend class Timers; // keeps sequences_ and scheduled_ with its records
    friend class CallbackList;
    friend class Object;
    enum ListKind { kUpdate = 0, kLate = 1, kGui = 2, kListKinds = 3 };

    // The flags the per-frame passes read sit first, in the cache line of the vtable pointer: a pass
    // then touches no more of a component than the virtual call itself does.
    bool started_ = false; // first-frame call done
    bool wants_[kListKinds] = {true, true, true};
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool pendingStart_ = false; // waiting in the first-frame list
    bool destroyed_ = false;    // destroyed callback done (or dropped)
    bool destroyPending_ = false;
    uint32_t handle_ = 0;
    Object* object_ = nullptr;
    World* world_ = nullptr;
    std::string typeName_;
    uint64_t order_ = 0;
    int listIndex_[kListKinds] = {-1, -1, -1};
    std::vector<uint32_t> sequences_; // records of running sequences
    std::vector<uint32_t> scheduled_; // records of scheduled calls
};

// Registers the class name used for a component type in fault lines and lookups (the reflection
// registry does this for every registered type; unregistered types fall back to the C++ name).
void registerComponentTypeName(const std::type_info& type, std::string name);
std::string componentTypeName(const std::type_info& type);

} // namespace engine
