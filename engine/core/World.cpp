// engine/core/World.cpp — the frame, the lifecycle walks, objects and scenes; timed work is in Timers.
#include "engine/core/World.hpp"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.hpp"
#include "engine/core/Timers.hpp"

namespace engine {

namespace {
// The current world that current() returns. Constructing a world, its destructor and frame()
// change it; it is null until the first world is made.
World* g_current = nullptr;
} // namespace

// The effects' seed is the game's seed moved by a fixed odd constant, so the two streams differ.
World::World(uint64_t seed)
    : timers_(std::make_unique<Timers>(*this)), random_(seed), effectsRandom_(seed ^ 0x6a09e667f3bcc909ull) {
    // The counter starts at 0 and is raised before use, so the first world gets 1 and no world
    // gets the 0 that instanceId_ starts with.
    static uint64_t nextInstance = 0;
    instanceId_ = ++nextInstance;
    // Keeps the world that was current, so that worlds built one inside another give the role back
    // in reverse order: with A, then B, ending B makes A current again.
    previous_ = g_current;
    g_current = this;
}

World::~World() {
    // Must run in the destructor's body. Members die in reverse order of declaration, so timers_
    // and the frame lists would be gone before roots_, while each dying component still calls
    // forget(), which uses them.
    dropAll();
    // A world that is not the current one leaves the current one alone.
    if (g_current == this) g_current = previous_;
}

World* World::current() {
    return g_current;
}

// ---------------------------------------------------------------- objects

Object* World::createObject(std::string_view name, Object* parent) {
    // Raised before the object exists, so a list cached under the old version counts as stale from
    // here on.
    ++structureVersion_;
    std::unique_ptr<Object> o(new Object(*this, name));
    Object* raw = o.get();
    raw->parent_ = parent;
    // Only the flag is inherited here. A new object has no components yet, so there are no
    // callbacks to run; attached() runs them as components arrive.
    raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    if (parent)
        parent->children_.push_back(std::move(o));
    else
        roots_.push_back(std::move(o));
    return raw;
}

// Only queues the object: it stays in the hierarchy and usable until runDestroyQueue. The pending
// flag keeps a second call in the same frame from queuing it twice, and the handle reads empty if
// something else frees the object first.
void World::destroy(Object* object) {
    if (!object || object->destroyPending_) return;
    object->destroyPending_ = true;
    destroyObjects_.push_back(object->ref());
}

void World::destroy(Object* object, double seconds) {
    if (!object) return;
    // Zero and negative delays go to the end-of-frame queue instead of a timer.
    if (!(seconds > 0)) return destroy(object); // NaN too: a NaN due time would never fall due
    timers_->destroyLater(object, seconds);
}

// Works as for an object: the flag stops duplicates, and the handle covers the case where the
// owning object is destroyed before the queue reaches this component.
void World::destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    destroyComponents_.push_back(Ref<Component>(component));
}

void World::keepAlive(Object* object) {
    // Only the root is marked because unloadScene tests nothing but the entries of roots_. The
    // flag stays on that object, so a child moved out later to be a root of its own does not carry
    // it.
    if (object) object->root()->keepAlive_ = true;
}

void World::visit(const std::function<bool(Object&)>& visitor) const {
    // A std::function because the lambda calls itself. False travels up through every level, so
    // one refusal ends the whole walk and not just the current branch.
    std::function<bool(Object&)> walk = [&](Object& o) {
        if (!visitor(o)) return false;
        // The index and the size are read afresh on each step, so a visitor may append children
        // without invalidating the loop; those appended to a list still being walked are visited
        // too.
        for (size_t i = 0; i < o.children_.size(); ++i)
            if (!walk(*o.children_[i])) return false;
        return true;
    };
    // As with children, roots are walked by index so that a list that grows during a visit stays
    // usable.
    for (size_t i = 0; i < roots_.size(); ++i)
        if (!walk(*roots_[i])) return;
}

Object* World::findPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // For "/Root/Child" the leading slash is gone by now, slash is 4, first is "Root" and "Child"
    // goes to the root's own findPath. Without a slash the value is npos, and substr(0, npos) is
    // the whole name.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_)
        if (r->name() == first) {
            if (slash == std::string_view::npos) return r.get();
            // Roots may share a name: when the rest of the path fails under one, the search goes
            // on with the next.
            if (Object* o = r->findPath(path.substr(slash + 1)); o) return o;
        }
    return nullptr;
}

Object* World::findByName(std::string_view name) const {
    Object* found = nullptr;
    visit([&](Object& o) {
        if (o.name() != name) return true;
        found = &o;
        return false;
    });
    return found;
}

// Moves a child with its subtree to a new parent, or to the roots when parent is null. Ownership
// passes through detach(), and the active flags and callbacks follow only if the effective state
// changes.
void World::reparent(Object* child, Object* parent, bool keepWorldPose) {
    ++structureVersion_;
    if (child->parent_ == parent) return;
    // Walks from the new parent to its root. Meeting the child there would mean a cycle: the
    // subtree would own itself and no longer be reachable from roots_.
    for (Object* p = parent; p; p = p->parent_)
        assert(p != child && "setParent: an object cannot become a child of its own descendant");
    // The world pose must be read before the move, while the old parent still determines it.
    Vec3 pos = child->transform_.position();
    Quat rot = child->transform_.rotation();
    Vec3 scl = child->transform_.lossyScale();
    bool wasActive = child->activeInHierarchy_;
    std::unique_ptr<Object> owned = detach(child);
    child->parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(owned));
    else
        roots_.push_back(std::move(owned));
    if (keepWorldPose) {
        child->transform_.setPosition(pos);
        child->transform_.setRotation(rot);
        // The local scale is the old world scale divided by the new parent's, axis by axis: 6
        // under a parent of 2 becomes 3. An axis where the parent's scale is 0 keeps the 6, which
        // avoids a division by zero.
        Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3::one();
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        child->transform_.setLocalScale({div(scl.x, ps.x), div(scl.y, ps.y), div(scl.z, ps.z)});
    }
    // Computed from the new parent, since the child's own activeInHierarchy_ still holds the value
    // from the old place. An equal value means no callbacks run for the move.
    bool nowActive = child->activeSelf_ && (parent ? parent->activeInHierarchy_ : true);
    if (nowActive != wasActive) {
        if (nowActive)
            activateSubtree(child);
        else
            deactivateSubtree(child);
    }
}

// Hands ownership to the caller, who must store or destroy the object. parent_ is left as it was,
// so reparent sets it afterwards.
std::unique_ptr<Object> World::detach(Object* object) {
    auto& list = object->parent_ ? object->parent_->children_ : roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == object) {
            // The pointer is moved out before the erase; erasing it while it still owned the
            // object would destroy the object.
            std::unique_ptr<Object> owned = std::move(*it);
            list.erase(it);
            return owned;
        }
    assert(false && "detach: object not found under its parent");
    return nullptr;
}

// Lists parents before their children, in scene order. With onlyActive, an inactive object cuts
// off its whole branch, as nothing beneath it can be active. Handles are stored because callers
// run callbacks while they go through the list.
void World::collect(Object* top, std::vector<Ref<Object>>& out, bool onlyActive) const {
    if (onlyActive && !top->activeInHierarchy_) return;
    out.push_back(top->ref());
    for (auto& c : top->children_) collect(c.get(), out, onlyActive);
}

// ---------------------------------------------------------------- lifecycle

template <class Body>
bool World::guarded(Component* component, std::string_view callback, Body&& body) {
    try {
        body();
        return true;
    } catch (...) {
        reportFault(component, callback, std::current_exception());
    }
    return false;
}

bool World::invoke(Component* component, std::string_view callback, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (...) {
        reportFault(component, callback, std::current_exception());
    }
    return false;
}

void World::reportFault(Component* component, std::string_view callback, std::exception_ptr fault) {
    ++faults_;
    try {
        // Rethrowing is the way to get the type back from an exception_ptr: a std::exception can
        // then give its what() text, and other thrown types get a fixed message.
        std::rethrow_exception(std::move(fault));
    } catch (const std::exception& e) {
        Log::error(component->typeName() + "." + std::string(callback) + ": " + e.what());
    } catch (...) {
        Log::error(component->typeName() + "." + std::string(callback) + ": unknown fault");
    }
}

// Runs the callbacks for a component just added to an active object. On an inactive object or
// during a build nothing runs here; activateSubtree does it later, finding created_ still false.
void World::attached(Component* c) {
    ++structureVersion_;
    if (!building() && c->object_->activeInHierarchy_) {
        // Set before the call, so that an activation started from within onCreated does not run it
        // a second time.
        c->created_ = true;
        guarded(c, "created", [c] { c->onCreated(); });
        // Everything is tested again because onCreated may have disabled the component,
        // deactivated its object, or already made it live.
        if (c->enabled_ && !c->live_ && c->object_->activeInHierarchy_ && !c->destroyed_) makeLive(c);
    }
}

// Flags first, for the whole subtree, so that callbacks see a consistent hierarchy.
void World::markActiveSubtree(Object* o) {
    const bool now = o->activeSelf_ && (o->parent_ ? o->parent_->activeInHierarchy_ : true);
    // An object switched off itself ends the descent, so its children stay inactive even when its
    // parent becomes active.
    if (!now) return;
    o->activeInHierarchy_ = true;
    for (auto& ch : o->children_) markActiveSubtree(ch.get());
}

void World::activateSubtree(Object* top) {
    markActiveSubtree(top);
    if (building()) return; // endBuild runs the callbacks
    std::vector<Ref<Object>> objects;
    std::vector<Ref<Component>> comps; // reused: one allocation per call, not one per object
    // The first call on the stack borrows the kept lists. A call nested in one of its callbacks
    // sees the flag and works with its own empty vectors, so it cannot overwrite the lists the
    // outer call is going through.
    const bool shared = !activateListsTaken_;
    if (shared) {
        activateListsTaken_ = true;
        objects.swap(activateObjects_);
        comps.swap(activateComponents_);
    }
    struct GiveBack { // also when a fault leaves this call
        World& world;
        std::vector<Ref<Object>>& objects;
        std::vector<Ref<Component>>& comps;
        bool shared;
        ~GiveBack() {
            if (!shared) return;
            // Cleared before the swap, so the world keeps the capacity but no handles, and the
            // next borrower starts with empty lists.
            objects.clear();
            comps.clear();
            world.activateObjects_.swap(objects);
            world.activateComponents_.swap(comps);
            world.activateListsTaken_ = false;
        }
    } giveBack{*this, objects, comps, shared};
    collect(top, objects, true);
    for (auto& ref : objects) {
        // Callbacks of earlier objects may have destroyed or deactivated this one since the list
        // was made.
        Object* o = ref.get();
        if (!o || !o->activeInHierarchy_) continue;
        comps.clear();
        // The components are copied to handles because a callback may add or remove some, which
        // would invalidate iteration over components_.
        for (auto& c : o->components_) comps.emplace_back(c.get());
        for (auto& cref : comps) {
            Component* c = cref.get();
            if (!c || c->destroyed_) continue;
            if (!o->activeInHierarchy_) break; // a callback deactivated it again
            // onCreated runs once in a component's life. Later activations skip it and go straight
            // to makeLive.
            if (!c->created_) {
                c->created_ = true;
                guarded(c, "created", [c] { c->onCreated(); });
            }
            if (c->enabled_ && !c->live_ && o->activeInHierarchy_) makeLive(c);
        }
    }
}

// Clears the flags of the whole subtree first and runs the disabled callbacks after, so each
// callback sees the final hierarchy.
void World::deactivateSubtree(Object* top) {
    std::vector<Ref<Object>> objects;
    std::function<void(Object*)> mark = [&](Object* o) {
        // Below an inactive object all are inactive already, so the branch is skipped and its
        // components get no second disabled callback.
        if (!o->activeInHierarchy_) return;
        o->activeInHierarchy_ = false;
        objects.push_back(o->ref());
        for (auto& ch : o->children_) mark(ch.get());
    };
    mark(top);
    for (auto& ref : objects) {
        Object* o = ref.get();
        // A disabled callback may have activated it again: its components are live then, and stay so.
        if (!o || o->activeInHierarchy_) continue;
        std::vector<Ref<Component>> comps;
        for (auto& c : o->components_) comps.emplace_back(c.get());
        for (auto& cref : comps) {
            if (o->activeInHierarchy_) break;
            if (Component* c = cref.get(); c && c->live_) makeNotLive(c);
        }
        if (o->activeInHierarchy_) continue;
        // Sequences are stopped after the disabled callbacks of all the object's components. Those
        // callbacks cannot start new ones in the meantime, as startSequence refuses an inactive
        // object.
        for (auto& cref : comps)
            if (Component* c = cref.get()) stopSequences(c);
    }
}

// Acts on the change but does not store enabled_. When a component cannot go live yet, say because
// its object is inactive, nothing happens here and activation looks at enabled_ later.
void World::setComponentEnabled(Component* c, bool on) {
    if (on) {
        if (c->created_ && !c->live_ && !c->destroyed_ && c->object_->activeInHierarchy_ && !building())
            makeLive(c);
    } else if (c->live_) {
        makeNotLive(c);
    }
}

void World::makeLive(Component* c) {
    // Set before onEnabled, so that a nested enable or activation finds it live and does not add
    // it again.
    c->live_ = true;
    if (!idleKinds_.empty()) {
        // The key is the dynamic type, so each derived class has its own entry. This must come
        // before the lists are joined: a mask of 5 clears kinds 0 and 2 and leaves only kind 1.
        if (auto known = idleKinds_.find(&typeid(*c)); known != idleKinds_.end())
            for (int kind = 0; kind < Component::kListKinds; ++kind)
                if (known->second & (1u << kind)) c->wants_[kind] = false;
    }
    if (c->wants_[Component::kUpdate]) updates_.add(c);
    if (c->wants_[Component::kLate]) lates_.add(c);
    if (c->wants_[Component::kGui]) guis_.add(c);
    // Enabling, disabling and enabling again before the first frame leaves one entry, because
    // pendingStart_ stays set until runFirstFrameCalls takes it.
    if (!c->started_ && !c->pendingStart_) {
        c->pendingStart_ = true;
        pendingFirstFrame_.emplace_back(c);
    }
    // Last, so that a callback that disables its own component finds it on the lists and
    // makeNotLive can take it off again.
    guarded(c, "enabled", [c] { c->onEnabled(); });
}

// Leaves the pending first-frame entry in place; runFirstFrameCalls drops it if the component is
// not live by then. Sequences are not stopped here but in deactivateSubtree.
void World::makeNotLive(Component* c) {
    c->live_ = false;
    updates_.remove(c);
    lates_.remove(c);
    guis_.remove(c);
    guarded(c, "disabled", [c] { c->onDisabled(); });
}

void World::beginBuild() {
    // A count, so builds may nest. Only the endBuild that brings it back to 0 runs callbacks, and
    // only for the roots passed to that call.
    ++building_;
}

void World::endBuild(const std::vector<Object*>& builtRoots) {
    assert(building_ > 0 && "endBuild without beginBuild");
    --building_;
    if (building()) return;
    // Turned into handles first, since callbacks of one root may destroy another that is still
    // waiting its turn.
    std::vector<Ref<Object>> refs;
    refs.reserve(builtRoots.size());
    for (Object* r : builtRoots) refs.push_back(r->ref());
    for (auto& r : refs) {
        Object* o = r.get();
        if (!o || !o->activeInHierarchy_) continue;
        // activateSubtree marks nothing new here (flags were set while building) and runs the callbacks.
        activateSubtree(o);
    }
}

void World::endBuild(Object* builtRoot) {
    assert(building_ > 0 && "endBuild without beginBuild");
    --building_;
    if (building()) return;
    // Nothing has run since it was built, so the pointer is still good.
    if (builtRoot && builtRoot->activeInHierarchy_) activateSubtree(builtRoot);
}

// ---------------------------------------------------------------- scenes

void World::loadScene(std::string name) {
    // Only records the request; frame() carries it out in step 1. An empty name reads as no
    // request.
    pendingScene_ = std::move(name);
}

void World::unloadScene() {
    // The doomed roots are listed first because destroyNow erases from roots_, and its callbacks
    // may change the list further.
    std::vector<Ref<Object>> doomed;
    for (auto& r : roots_)
        if (!r->keepAlive_) doomed.push_back(r->ref());
    for (auto& ref : doomed)
        if (Object* o = ref.get()) destroyNow(o);
}

// ---------------------------------------------------------------- the frame

void World::frame() {
    // The fixed step counts as real time, so the time scale still applies to it.
    frame(fixedStep_);
}

void World::frame(double realDelta) {
    // Lets a frame of one world run inside a frame of another: current() names the inner one for
    // its duration and the outer one afterwards.
    World* saved = g_current;
    g_current = this;
    ++frameCount_;
    timers_->beginFrame();

    // 1. A scene load requested during the previous frame.
    if (!pendingScene_.empty()) {
        // Taken out and cleared before the loader runs, so a request made by the loader itself is
        // kept for the next frame.
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        if (!sceneLoader_)
            Log::error("scene: no scene loader to load \"" + name + "\"");
        else if (sceneLoader_(*this, name))
            sceneLoadFrame_ = frameCount_;
    }
    // 2. Time.
    unscaledDelta_ = realDelta;
    unscaledTime_ += realDelta;
    // At a scale of 0.5, a real step of 0.02 advances game time by 0.01; at 0, game time stands
    // still while unscaledTime_ goes on.
    deltaTime_ = realDelta * timeScale_;
    time_ += deltaTime_;
    runHooks(FramePhase::Start);
    // 3. First-frame calls.
    runFirstFrameCalls();
    // 4, 5. Physics, input.
    runHooks(FramePhase::Physics);
    runHooks(FramePhase::Input);
    // 6. Every frame.
    runUpdates(updates_, Component::kUpdate, "update");
    // 7. Due sequence steps and scheduled calls.
    timers_->runDue();
    // 8. Late frame, GUI.
    runUpdates(lates_, Component::kLate, "lateUpdate");
    runUpdates(guis_, Component::kGui, "gui");
    // 9. Render, audio.
    runHooks(FramePhase::Render);
    runHooks(FramePhase::Audio);
    // 10. Destruction.
    runDestroyQueue();
    runHooks(FramePhase::End);
    g_current = saved ? saved : this;
}

void World::runFirstFrameCalls() {
    if (pendingFirstFrame_.empty()) return;
    // Only those pending at the start of this step; those that become live during it wait a frame.
    std::vector<Ref<Component>> batch;
    // Two swaps rotate the buffers: batch takes the old buffer, is emptied, then trades it for the
    // pending entries. Components that go live from now on land in the emptied buffer.
    batch.swap(firstFrameBatch_);
    batch.clear();
    batch.swap(pendingFirstFrame_); // pending now has the old batch's capacity
    std::vector<Component*> ready;
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (!c) continue;
        // Cleared even for a component that is not live, so that its next enable can queue it
        // again.
        c->pendingStart_ = false;
        if (c->live_ && !c->started_) ready.push_back(c);
    }
    // Calls go by order_ and not by when the components went live.
    std::sort(ready.begin(), ready.end(), [](Component* a, Component* b) { return a->order_ < b->order_; });
    // Back to handles, because a first-frame call can free components later in the batch.
    std::vector<Ref<Component>> refs(ready.begin(), ready.end());
    for (auto& ref : refs) {
        Component* c = ref.get();
        // An earlier first-frame call may have disabled it; it then waits for its next enable.
        if (!c || !c->live_ || c->started_) continue;
        // Also opens the per-frame calls: runPass skips a component until this is set. It is set
        // before the call, so a fault in onFirstFrame does not cause a retry.
        c->started_ = true;
        guarded(c, "firstFrame", [c] { c->onFirstFrame(); });
    }
    firstFrameBatch_.swap(batch);
}

void World::runUpdates(CallbackList& list, int kind, const char* callback) {
    // The hottest loop of the frame: one pass per kind with the virtual call made directly inside the
    // guard (invoke's std::function would cost a wrapper and an indirect call per component).
    switch (kind) {
    case Component::kUpdate:
        runPass(list, Component::kUpdate, callback, [](Component* c) { c->onUpdate(); });
        break;
    case Component::kLate:
        runPass(list, Component::kLate, callback, [](Component* c) { c->onLateUpdate(); });
        break;
    default:
        runPass(list, Component::kGui, callback, [](Component* c) { c->onGui(); });
        break;
    }
}

// Each call site passes its own lambda type, so the compiler makes one loop per kind with the
// member call written into it.
template <class Call>
void World::runPass(CallbackList& list, int kind, const char* callback, Call call) {
    list.prepare();
    const size_t n = list.size(); // components added during the pass wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        Component* c = list.at(i);
        // An empty slot is skipped, as is a component that went live after this frame's
        // first-frame step and so has not started.
        if (!c || !c->started_) continue;
        try {
            call(c);
        } catch (...) {
            reportFault(c, callback, std::current_exception());
        }
        // Reading c after its callback relies on destruction being deferred: destroy() only
        // queues, so the component is still there.
        if (!c->wants_[kind]) { // it kept the base version: no per-frame work
            list.remove(c);
            // One bit per kind: kind 1 adds 2 to the mask. makeLive reads it for later components
            // of the same type.
            idleKinds_[&typeid(*c)] |= static_cast<uint8_t>(1u << kind);
        }
    }
}

void World::runHooks(FramePhase phase) {
    // The size is read on each step, so a hook added for this same phase by a running hook is
    // called in this pass too.
    for (size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].second.first == phase) {
            auto hook = hooks_[i].second.second; // a hook may add or remove hooks
            hook();
        }
}

int World::addHook(FramePhase phase, std::function<void()> hook) {
    // Ids start at 1 and are not reused after a removal.
    int id = ++nextHook_;
    hooks_.push_back({id, {phase, std::move(hook)}});
    return id;
}

void World::removeHook(int id) {
    // An unknown or already removed id matches nothing and changes nothing.
    std::erase_if(hooks_, [id](const auto& h) { return h.first == id; });
}

// ---------------------------------------------------------------- sequences and calls

void World::startSequence(Component* owner, Sequence sequence, std::string_view name) {
    // Only the object's state counts, so a disabled component on an active object may still start
    // a sequence.
    if (!owner->object_->activeInHierarchy_) {
        Log::error(owner->typeName() + ".start: cannot start \"" + std::string(name) +
                   "\": its object is not active");
        return;
    }
    // release() hands the handle over to the timers; an empty sequence gives a null one and is
    // ignored.
    if (Sequence::Handle h = sequence.release()) timers_->startSequence(owner, h, name);
}

void World::stopSequences(Component* owner) {
    timers_->stopSequences(owner);
}

void World::scheduleCall(Component* owner, std::function<void()> call, double delay, double interval,
                         bool repeating, std::string_view name) {
    timers_->scheduleCall(owner, std::move(call), delay, interval, repeating, name);
}

void World::cancelCalls(Component* owner, std::string_view name) {
    timers_->cancelCalls(owner, name);
}

bool World::hasCall(const Component* owner, std::string_view name) const {
    return timers_->hasCall(owner, name);
}

// Does not search pendingFirstFrame_ or the destroy queues: they hold handles, which read empty
// once the component is gone.
void World::forget(Component* c) {
    // The component's memory is going away (destruction or a drop): nothing may point at it after.
    updates_.remove(c);
    lates_.remove(c);
    guis_.remove(c);
    c->live_ = false;
    timers_->forget(c);
}

// ---------------------------------------------------------------- destruction

void World::runDestroyQueue() {
    // Destroyed callbacks may destroy more; drain until nothing is left.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        std::vector<Ref<Component>> comps;
        // Swapped into a local list, so that destroy() calls made by the callbacks go into the
        // emptied member list and wait for the next round of the loop.
        comps.swap(destroyComponents_);
        for (auto& ref : comps)
            if (Component* c = ref.get()) destroyComponentNow(c);
        std::vector<Ref<Object>> objs;
        objs.swap(destroyObjects_);
        for (auto& ref : objs)
            if (Object* o = ref.get()) destroyNow(o);
    }
}

void World::destroyComponentNow(Component* c) {
    ++structureVersion_;
    // A live component gets its disabled callback before the destroyed one.
    if (c->live_) makeNotLive(c);
    if (c->created_ && !c->destroyed_) {
        c->destroyed_ = true;
        guarded(c, "destroyed", [c] { c->onDestroyed(); });
    }
    // Also covers a component that was never created, which gets no destroyed callback.
    c->destroyed_ = true;
    Object* o = c->object_;
    for (auto it = o->components_.begin(); it != o->components_.end(); ++it)
        if (it->get() == c) {
            std::unique_ptr<Component> owned = std::move(*it);
            o->components_.erase(it);
            break; // `owned` dies here: its destructor calls forget()
        }
}

// Frees an object with its subtree in three passes: disabled callbacks for all, then destroyed
// callbacks for all, then the memory. Each destroyed callback therefore still finds the other
// objects of the subtree, unless a callback freed them.
void World::destroyNow(Object* object) {
    ++structureVersion_;
    // A destroyed callback may free `object` itself (by unloading, say): test a handle, not the pointer.
    Ref<Object> top = object->ref();
    std::vector<Ref<Object>> objects;
    collect(object, objects, false);
    for (auto& ref : objects) {
        Object* o = ref.get();
        if (!o) continue;
        // Makes a destroy() call on this object from one of the callbacks do nothing.
        o->destroyPending_ = true;
        std::vector<Ref<Component>> comps;
        for (auto& c : o->components_) comps.emplace_back(c.get());
        for (auto& cref : comps)
            if (Component* c = cref.get(); c && c->live_) makeNotLive(c);
    }
    for (auto& ref : objects) {
        Object* o = ref.get();
        if (!o) continue;
        std::vector<Ref<Component>> comps;
        for (auto& c : o->components_) comps.emplace_back(c.get());
        for (auto& cref : comps) {
            Component* c = cref.get();
            if (!c || c->destroyed_) continue;
            // Set even when no callback follows, so the component cannot go live any more.
            c->destroyed_ = true;
            if (c->created_) guarded(c, "destroyed", [c] { c->onDestroyed(); });
        }
    }
    if (top) {
        // Taken out of its parent's list before it is destroyed, so the destructors run when the
        // hierarchy no longer holds it.
        std::unique_ptr<Object> owned = detach(object);
        owned.reset();
    }
}

void World::destroyAll() {
    std::vector<Ref<Object>> all;
    for (auto& r : roots_) all.push_back(r->ref());
    for (auto& ref : all)
        if (Object* o = ref.get()) destroyNow(o);
    // Handles what the callbacks queued, since no frame may follow to do it.
    runDestroyQueue();
}

void World::dropAll() {
    ++structureVersion_;
    // A kill: no callbacks. Clearing the roots runs destructors, which release handles and records.
    roots_.clear();
    pendingFirstFrame_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
    updates_.clear();
    lates_.clear();
    guis_.clear();
    // A fresh Timers discards what was still scheduled and leaves the world ready for use.
    timers_ = std::make_unique<Timers>(*this);
}

} // namespace engine
