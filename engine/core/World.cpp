// engine/core/World.cpp — the frame, the lifecycle walks, the timer queue, sequences and scheduled calls.
#include "engine/core/World.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <limits>

#include "engine/core/Log.hpp"

namespace engine {

namespace {
World* g_current = nullptr;
constexpr double kTimeTolerance = 1e-6; // thirty steps of 1/60 s make 0.5 s
} // namespace

// A running sequence: the part that step 7 reads, kept small (24 bytes) so that the records of
// thousands of sequences falling due together share cache lines; the name, read only to report a
// fault, is kept apart in `sequenceNames`. The coroutine frame is owned here; the component keeps the
// record id.
struct World::SequenceRecord {
    Sequence::Handle handle;
    Component* owner = nullptr; // valid while the record lives: stopping happens before a component dies
    uint32_t generation = 1;
    bool alive = false;
    bool running = false;       // inside resume(): destroying the frame now would be undefined
    bool stopRequested = false; // stop asked while running; the frame is destroyed after resume returns
};

struct World::CallRecord {
    std::function<void()> call;
    Component* owner = nullptr;
    std::string name;
    double interval = 0;
    uint32_t generation = 1;
    bool repeating = false;
    bool alive = false;
};

// Tickets rise with every push into either queue, so "began in this frame" is a ticket above the last
// one handed out before the frame began: an entry never fires in the frame in which it began.

// One item of the timed queue: a call to make or an object to destroy.
struct World::TimerEntry {
    enum Kind : uint8_t { Call, DestroyObject };
    double due = 0;
    uint64_t ticket = 0; // ties in the order in which they were started
    uint32_t id = 0;
    uint32_t generation = 0;
    Kind kind = Call;
};

// One waiting sequence: the same order fields, no kind (24 bytes).
struct World::ResumeEntry {
    double due = 0;
    uint64_t ticket = 0;
    uint32_t id = 0;
    uint32_t generation = 0;
};

namespace {

// Where a drain of a queue stops: entries after it stay queued.
struct TimerKey {
    double due = 0;
    uint64_t ticket = 0;
};

// A FIFO on one reused buffer: timers that fall due every frame cycle through the same memory instead
// of allocating and freeing deque blocks as they go.
template <class Entry, class Later>
class Ring {
public:
    bool empty() const { return count_ == 0; }
    const Entry& front() const { return buffer_[head_]; }
    const Entry& operator[](size_t i) const { return buffer_[(head_ + i) & mask_]; }
    // How many entries from the front do not come after `key` (the ring is in order).
    size_t countUpTo(const TimerKey& key) const {
        size_t lo = 0, hi = count_;
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (Later{}((*this)[mid], key))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }
    const Entry& back() const { return buffer_[(head_ + count_ - 1) & mask_]; }
    void pop_front(size_t n = 1) {
        head_ = (head_ + n) & mask_;
        count_ -= n;
    }
    void push_back(const Entry& e) {
        if (count_ == capacity_) grow();
        buffer_[(head_ + count_) & mask_] = e;
        ++count_;
    }
    // n entries at once, for a caller that keeps them in order after the back.
    void append(const Entry* entries, size_t n) {
        while (capacity_ - count_ < n) grow();
        const size_t at = (head_ + count_) & mask_;
        const size_t first = std::min(n, capacity_ - at); // up to the end of the buffer, then from 0
        std::copy_n(entries, first, &buffer_[at]);
        std::copy_n(entries + first, n - first, &buffer_[0]);
        count_ += n;
    }

    // The entries from index i on that lie one after another in the buffer: from stretch(i), at most
    // stretchLength(i) of them.
    const Entry* stretch(size_t i) const { return &buffer_[(head_ + i) & mask_]; }
    size_t stretchLength(size_t i) const { return capacity_ - ((head_ + i) & mask_); }
    // Takes `count` entries in order lying at the start of `buffer` (a power of two of `capacity`) as
    // the whole ring, and gives back its own buffer in their place. The ring must be empty.
    void swapBuffer(std::unique_ptr<Entry[]>& buffer, size_t& capacity, size_t count) {
        assert(count_ == 0 && std::has_single_bit(capacity) && count <= capacity);
        std::swap(buffer_, buffer);
        std::swap(capacity_, capacity);
        mask_ = capacity_ - 1;
        head_ = 0;
        count_ = count;
    }
    // While kept, a buffer that the ring outgrows stays allocated (and unchanged), so that pointers
    // into it stay valid; they are freed when keeping ends.
    void keepOldBuffers(bool keep) {
        keepOld_ = keep;
        if (!keep) old_.clear();
    }

private:
    [[gnu::noinline]] void grow() {
        const size_t capacity = capacity_ == 0 ? 64 : capacity_ * 2; // a power of two
        auto bigger = std::make_unique<Entry[]>(capacity);
        for (size_t i = 0; i < count_; ++i) bigger[i] = buffer_[(head_ + i) & mask_];
        if (keepOld_) old_.push_back(std::move(buffer_));
        buffer_ = std::move(bigger);
        capacity_ = capacity;
        mask_ = capacity - 1;
        head_ = 0;
    }

    std::unique_ptr<Entry[]> buffer_;
    size_t capacity_ = 0;
    size_t mask_ = 0; // capacity - 1
    size_t head_ = 0;
    size_t count_ = 0;
    std::vector<std::unique_ptr<Entry[]>> old_;
    bool keepOld_ = false;
};

// Timers of one kind in (due, ticket) order, the order in which they must fire. Nearly all are pushed
// in that order already: a game uses a few fixed delays, and one delay counted from a time that only
// grows gives growing due times. So an entry joins the sorted run whose last entry it follows most
// closely (O(1) push and pop, no sifting through thousands of waiting entries); only an entry that
// follows none of the few runs goes to a binary heap. The front is the least of the run fronts and the
// heap's top. Tickets are unique, so the order is total and the same as one heap would give.
template <class Entry, class Later>
class TimerQueue {
public:
    bool empty() const { return size_ == 0; }
    const Entry& top() const { return front_ < kRuns ? runs_[front_].front() : heap_.front(); }

    void push(Entry e) {
        // The common case, kept small enough to inline: it follows the back of the run of the previous
        // push. (By value: a reference would keep the entry in memory on this path too.)
        if (Later{}(e, lastBack_)) {
            runs_[last_].push_back(e);
            lastBack_ = {e.due, e.ticket};
            ++size_;
            // Behind the back of its run, it can be the least only when another run or the heap holds
            // the front.
            if (front_ != last_ && Later{}(top(), e)) front_ = last_;
            return;
        }
        pushSearching(e);
    }

    // Pops and fires, in order, every entry that does not come after `bound`. `fire(entry, next)`
    // returns true when `next` is to be queued in the entry's place (a sequence that waits again).
    // Those are held back and pushed after their batch, together and in order, so that the batch loop
    // touches only the entry it fires: a resume is an opaque call, after which every queue field read
    // in the loop would have to be read again. `fire` may also push; an entry pushed or handed back is
    // fired in the same drain only if it comes before `bound`, and then not necessarily in order (step
    // 7 fires none of those: they began in its frame).
    // The front run is taken in batches: its entries are fired where they lie, up to the least front
    // of the other runs and the heap, and popped together afterwards, so that the thousands falling
    // due in one frame cost no search for the next front each.
    template <class Fire>
    void drain(const TimerKey& bound, Fire&& fire) {
        assert(!draining_ && "TimerQueue::drain: a fire may not drain the queue it was called from");
        draining_ = true;
        while (size_ != 0) {
            if (Later{}(top(), bound)) break;
            if (front_ == kRuns) {
                const Entry e = heap_.front();
                pop();
                Entry next;
                if (fire(e, next)) push(next);
                continue;
            }
            const size_t r = front_;
            TimerKey end = bound;
            if (!heap_.empty() && Later{}(end, heap_.front()))
                end = {heap_.front().due, heap_.front().ticket};
            for (unsigned rest = occupied_ & ~(1u << r); rest != 0; rest &= rest - 1) {
                const Entry& f = runs_[static_cast<size_t>(std::countr_zero(rest))].front();
                if (Later{}(end, f)) end = {f.due, f.ticket};
            }
            Ring<Entry, Later>& run = runs_[r];
            // The batch: the entries up to `end`, counted before any fires (the front is one of them).
            // Pushes only append to a ring, so their places stay put while they fire.
            const size_t n = run.countUpTo(end);
            Entry* const next = handBack(n); // room for one each; not touched by pushes
            Entry* out = next;
            // The batch is read where it lies, a contiguous stretch at a time. A push while it fires
            // may grow the ring; the ring then keeps its old buffer until the batch is done, so the
            // stretch being read stays valid (and unchanged: pushes only append).
            run.keepOldBuffers(true);
            for (size_t done = 0; done < n;) {
                const Entry* e = run.stretch(done);
                const Entry* const stop = e + std::min(n - done, run.stretchLength(done));
                done += static_cast<size_t>(stop - e);
                for (; e != stop; ++e)
                    if (fire(*e, *out)) ++out;
            }
            run.keepOldBuffers(false);
            const size_t handedBack = static_cast<size_t>(out - next);
            run.pop_front(n);
            size_ -= n;
            if (run.empty()) emptied(r);
            // The steady state: every entry of the run fell due and waits again. Then the handed-back
            // entries become the run as they lie, without a copy.
            const bool ordered = inOrder(next, handedBack);
            if (run.empty() && handedBack != 0 && ordered) {
                run.swapBuffer(handBack_, handBackCapacity_, handedBack);
                occupied_ |= 1u << r;
                last_ = r;
                lastBack_ = {next[handedBack - 1].due, next[handedBack - 1].ticket};
                size_ += handedBack;
            } else {
                pushAll(next, handedBack, ordered);
            }
            findFront();
        }
        draining_ = false;
    }

    void pop() {
        if (front_ < kRuns) {
            runs_[front_].pop_front();
            if (runs_[front_].empty()) emptied(front_);
        } else {
            std::pop_heap(heap_.begin(), heap_.end(), Later{});
            heap_.pop_back();
        }
        --size_;
        findFront();
    }

private:
    static constexpr size_t kRuns = 8;

    // Room for n handed-back entries; a power of two, so that a run can take the buffer as its own.
    Entry* handBack(size_t n) {
        if (n > handBackCapacity_) {
            handBackCapacity_ = std::bit_ceil(n);
            handBack_ = std::make_unique<Entry[]>(handBackCapacity_);
        }
        return handBack_.get();
    }

    // Whether handed-back entries are in (due, ticket) order, as they are when their waits are alike.
    // Their tickets rise (each was handed out as it was handed back), so due times that do not fall
    // are the whole check.
    static bool inOrder(const Entry* entries, size_t n) {
        for (size_t i = 1; i < n; ++i)
            if (entries[i].due < entries[i - 1].due) return false;
        return true;
    }

    // Handed-back entries in order (`ordered`, from inOrder) that follow the latest push go in with
    // one append.
    void pushAll(const Entry* entries, size_t n, bool ordered) {
        if (n == 0) return;
        if (!ordered || !Later{}(entries[0], lastBack_)) {
            for (size_t i = 0; i < n; ++i) push(entries[i]);
            return;
        }
        runs_[last_].append(entries, n);
        lastBack_ = {entries[n - 1].due, entries[n - 1].ticket};
        size_ += n;
        if (front_ != last_ && Later{}(top(), entries[0])) front_ = last_;
    }

    [[gnu::noinline]] void pushSearching(Entry e) {
        size_t into = kRuns, vacant = kRuns;
        for (size_t r = 0; r < kRuns; ++r) {
            if (!(occupied_ & (1u << r))) {
                if (vacant == kRuns) vacant = r;
            } else if (Later{}(e, runs_[r].back()) &&
                       (into == kRuns || Later{}(runs_[r].back(), runs_[into].back()))) {
                into = r;
            }
        }
        if (into == kRuns) into = vacant;
        if (into < kRuns) {
            runs_[into].push_back(e);
            occupied_ |= 1u << into;
            last_ = into;
            lastBack_ = {e.due, e.ticket};
        } else {
            heap_.push_back(e);
            std::push_heap(heap_.begin(), heap_.end(), Later{});
        }
        const bool least = size_ == 0 || Later{}(top(), e);
        ++size_;
        if (least) front_ = into; // a heap push that became the least is at the heap's top: kRuns
    }

    void emptied(size_t r) {
        occupied_ &= ~(1u << r);
        if (r == last_) lastBack_ = kNothingFollows;
    }

    void findFront() {
        front_ = kRuns;
        const Entry* least = heap_.empty() ? nullptr : &heap_.front();
        for (unsigned rest = occupied_; rest != 0; rest &= rest - 1) {
            const auto r = static_cast<size_t>(std::countr_zero(rest));
            if (!least || Later{}(*least, runs_[r].front())) {
                least = &runs_[r].front();
                front_ = r;
            }
        }
    }

    std::array<Ring<Entry, Later>, kRuns> runs_; // each in (due, ticket) order
    std::vector<Entry> heap_;                    // the rest, a heap under Later
    size_t front_ = kRuns;                       // the run holding the least entry; kRuns: the heap
    size_t last_ = 0;                            // the run that took the latest push
    // The back of run `last_`, or one that no entry follows when that run is empty: the common push
    // compares with this alone.
    static constexpr TimerKey kNothingFollows{std::numeric_limits<double>::infinity(), UINT64_MAX};
    TimerKey lastBack_ = kNothingFollows;
    unsigned occupied_ = 0; // bit r: run r is not empty
    size_t size_ = 0;
    std::unique_ptr<Entry[]> handBack_; // a drain's batch puts its waiting-again entries here
    size_t handBackCapacity_ = 0;
    bool draining_ = false;
};

} // namespace

struct World::Timers {
    struct Later {
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return a.due > b.due || (a.due == b.due && a.ticket > b.ticket);
        }
    };
    // Two queues, merged by (due, ticket) when they are drained, because they differ at time scale 0:
    // sequence resumes still run then (wait(0) and nextFrame resume in the next frame even when paused),
    // while scheduled calls and delayed destroys are held, including repeating calls that are behind
    // their due times and one-shot calls of no delay.
    TimerQueue<ResumeEntry, Later> resumes;
    TimerQueue<TimerEntry, Later> timed;
    std::vector<ResumeEntry> laterResumes; // popped in step 7 but begun this frame: pushed back after it
    std::vector<TimerEntry> laterTimed;
    std::vector<SequenceRecord> sequences{1}; // index 0 unused: 0 is "no record"
    std::vector<std::string> sequenceNames{1};
    std::vector<uint32_t> freeSequences;
    std::vector<CallRecord> calls{1};
    std::vector<uint32_t> freeCalls;
    uint64_t nextTicket = 0;
    uint64_t frameFirstTicket = 0; // the last ticket handed out before this frame began
};

// The effects' seed is the game's seed moved by a fixed odd constant, so the two streams differ.
World::World(uint64_t seed)
    : timers_(std::make_unique<Timers>()), random_(seed), effectsRandom_(seed ^ 0x6a09e667f3bcc909ull) {
    static uint64_t nextInstance = 0;
    instanceId_ = ++nextInstance;
    previous_ = g_current;
    g_current = this;
}

World::~World() {
    dropAll();
    if (g_current == this) g_current = previous_;
}

World* World::current() {
    return g_current;
}

// ---------------------------------------------------------------- objects

Object* World::createObject(std::string_view name, Object* parent) {
    ++structureVersion_;
    std::unique_ptr<Object> o(new Object(*this, name));
    Object* raw = o.get();
    raw->parent_ = parent;
    raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    if (parent)
        parent->children_.push_back(std::move(o));
    else
        roots_.push_back(std::move(o));
    return raw;
}

void World::destroy(Object* object) {
    if (!object || object->destroyPending_) return;
    object->destroyPending_ = true;
    destroyObjects_.push_back(object->ref());
}

void World::destroy(Object* object, double seconds) {
    if (!object) return;
    if (!(seconds > 0)) return destroy(object); // NaN too: a NaN due time would never fall due
    TimerEntry e;
    e.due = time_ + seconds;
    e.ticket = ++timers_->nextTicket;
    e.id = object->handleIndex();
    e.generation = object->ref().generation();
    e.kind = TimerEntry::DestroyObject;
    timers_->timed.push(e);
}

void World::destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    destroyComponents_.push_back(Ref<Component>(component));
}

void World::keepAlive(Object* object) {
    if (object) object->root()->keepAlive_ = true;
}

void World::visit(const std::function<bool(Object&)>& visitor) const {
    std::function<bool(Object&)> walk = [&](Object& o) {
        if (!visitor(o)) return false;
        for (size_t i = 0; i < o.children_.size(); ++i)
            if (!walk(*o.children_[i])) return false;
        return true;
    };
    for (size_t i = 0; i < roots_.size(); ++i)
        if (!walk(*roots_[i])) return;
}

Object* World::findPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_)
        if (r->name() == first) {
            if (slash == std::string_view::npos) return r.get();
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

void World::reparent(Object* child, Object* parent, bool keepWorldPose) {
    ++structureVersion_;
    if (child->parent_ == parent) return;
    for (Object* p = parent; p; p = p->parent_)
        assert(p != child && "setParent: an object cannot become a child of its own descendant");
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
        Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3::one();
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        child->transform_.setLocalScale({div(scl.x, ps.x), div(scl.y, ps.y), div(scl.z, ps.z)});
    }
    bool nowActive = child->activeSelf_ && (parent ? parent->activeInHierarchy_ : true);
    if (nowActive != wasActive) {
        if (nowActive)
            activateSubtree(child);
        else
            deactivateSubtree(child);
    }
}

std::unique_ptr<Object> World::detach(Object* object) {
    auto& list = object->parent_ ? object->parent_->children_ : roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == object) {
            std::unique_ptr<Object> owned = std::move(*it);
            list.erase(it);
            return owned;
        }
    assert(false && "detach: object not found under its parent");
    return nullptr;
}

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
        std::rethrow_exception(fault);
    } catch (const std::exception& e) {
        Log::error(component->typeName() + "." + std::string(callback) + ": " + e.what());
    } catch (...) {
        Log::error(component->typeName() + "." + std::string(callback) + ": unknown fault");
    }
}

void World::attached(Component* c) {
    ++structureVersion_;
    if (!building() && c->object_->activeInHierarchy_) {
        c->created_ = true;
        guarded(c, "created", [c] { c->onCreated(); });
        if (c->enabled_ && !c->live_ && c->object_->activeInHierarchy_ && !c->destroyed_) makeLive(c);
    }
}

// Flags first, for the whole subtree, so that callbacks see a consistent hierarchy.
void World::markActiveSubtree(Object* o) {
    const bool now = o->activeSelf_ && (o->parent_ ? o->parent_->activeInHierarchy_ : true);
    if (!now) return;
    o->activeInHierarchy_ = true;
    for (auto& ch : o->children_) markActiveSubtree(ch.get());
}

void World::activateSubtree(Object* top) {
    markActiveSubtree(top);
    if (building()) return; // endBuild runs the callbacks
    std::vector<Ref<Object>> objects;
    std::vector<Ref<Component>> comps; // reused: one allocation per call, not one per object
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
            objects.clear();
            comps.clear();
            world.activateObjects_.swap(objects);
            world.activateComponents_.swap(comps);
            world.activateListsTaken_ = false;
        }
    } giveBack{*this, objects, comps, shared};
    collect(top, objects, true);
    for (auto& ref : objects) {
        Object* o = ref.get();
        if (!o || !o->activeInHierarchy_) continue;
        comps.clear();
        for (auto& c : o->components_) comps.emplace_back(c.get());
        for (auto& cref : comps) {
            Component* c = cref.get();
            if (!c || c->destroyed_) continue;
            if (!o->activeInHierarchy_) break; // a callback deactivated it again
            if (!c->created_) {
                c->created_ = true;
                guarded(c, "created", [c] { c->onCreated(); });
            }
            if (c->enabled_ && !c->live_ && o->activeInHierarchy_) makeLive(c);
        }
    }
}

void World::deactivateSubtree(Object* top) {
    std::vector<Ref<Object>> objects;
    std::function<void(Object*)> mark = [&](Object* o) {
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
        for (auto& cref : comps)
            if (Component* c = cref.get()) stopSequences(c);
    }
}

void World::setComponentEnabled(Component* c, bool on) {
    if (on) {
        if (c->created_ && !c->live_ && !c->destroyed_ && c->object_->activeInHierarchy_ && !building())
            makeLive(c);
    } else if (c->live_) {
        makeNotLive(c);
    }
}

void World::makeLive(Component* c) {
    c->live_ = true;
    if (!idleKinds_.empty()) {
        if (auto known = idleKinds_.find(&typeid(*c)); known != idleKinds_.end())
            for (int kind = 0; kind < Component::kListKinds; ++kind)
                if (known->second & (1u << kind)) c->wants_[kind] = false;
    }
    if (c->wants_[Component::kUpdate]) updates_.add(c);
    if (c->wants_[Component::kLate]) lates_.add(c);
    if (c->wants_[Component::kGui]) guis_.add(c);
    if (!c->started_ && !c->pendingStart_) {
        c->pendingStart_ = true;
        pendingFirstFrame_.emplace_back(c);
    }
    guarded(c, "enabled", [c] { c->onEnabled(); });
}

void World::makeNotLive(Component* c) {
    c->live_ = false;
    updates_.remove(c);
    lates_.remove(c);
    guis_.remove(c);
    guarded(c, "disabled", [c] { c->onDisabled(); });
}

void World::beginBuild() {
    ++building_;
}

void World::endBuild(const std::vector<Object*>& builtRoots) {
    assert(building_ > 0 && "endBuild without beginBuild");
    --building_;
    if (building()) return;
    std::vector<Ref<Object>> refs;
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
    pendingScene_ = std::move(name);
}

void World::unloadScene() {
    std::vector<Ref<Object>> doomed;
    for (auto& r : roots_)
        if (!r->keepAlive_) doomed.push_back(r->ref());
    for (auto& ref : doomed)
        if (Object* o = ref.get()) destroyNow(o);
}

// ---------------------------------------------------------------- the frame

void World::frame() {
    frame(fixedStep_);
}

void World::frame(double realDelta) {
    World* saved = g_current;
    g_current = this;
    ++frameCount_;
    timers_->frameFirstTicket = timers_->nextTicket;

    // 1. A scene load requested during the previous frame.
    if (!pendingScene_.empty()) {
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
    runDueTimers();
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
    batch.swap(firstFrameBatch_);
    batch.clear();
    batch.swap(pendingFirstFrame_); // pending now has the old batch's capacity
    std::vector<Component*> ready;
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (!c) continue;
        c->pendingStart_ = false;
        if (c->live_ && !c->started_) ready.push_back(c);
    }
    std::sort(ready.begin(), ready.end(), [](Component* a, Component* b) { return a->order_ < b->order_; });
    std::vector<Ref<Component>> refs(ready.begin(), ready.end());
    for (auto& ref : refs) {
        Component* c = ref.get();
        // An earlier first-frame call may have disabled it; it then waits for its next enable.
        if (!c || !c->live_ || c->started_) continue;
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

template <class Call>
void World::runPass(CallbackList& list, int kind, const char* callback, Call call) {
    list.prepare();
    const size_t n = list.size(); // components added during the pass wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        Component* c = list.at(i);
        if (!c || !c->started_) continue;
        try {
            call(c);
        } catch (...) {
            reportFault(c, callback, std::current_exception());
        }
        if (!c->wants_[kind]) { // it kept the base version: no per-frame work
            list.remove(c);
            idleKinds_[&typeid(*c)] |= static_cast<uint8_t>(1u << kind);
        }
    }
}

void World::runHooks(FramePhase phase) {
    for (size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].second.first == phase) {
            auto hook = hooks_[i].second.second; // a hook may add or remove hooks
            hook();
        }
}

int World::addHook(FramePhase phase, std::function<void()> hook) {
    int id = ++nextHook_;
    hooks_.push_back({id, {phase, std::move(hook)}});
    return id;
}

void World::removeHook(int id) {
    std::erase_if(hooks_, [id](const auto& h) { return h.first == id; });
}

// ---------------------------------------------------------------- sequences and calls

void World::startSequence(Component* owner, Sequence sequence, std::string_view name) {
    if (!owner->object_->activeInHierarchy_) {
        Log::error(owner->typeName() + ".start: cannot start \"" + std::string(name) +
                   "\": its object is not active");
        return;
    }
    Sequence::Handle h = sequence.release();
    if (!h) return;
    Timers& t = *timers_;
    uint32_t id;
    if (!t.freeSequences.empty()) {
        id = t.freeSequences.back();
        t.freeSequences.pop_back();
    } else {
        id = static_cast<uint32_t>(t.sequences.size());
        t.sequences.emplace_back();
        t.sequenceNames.emplace_back();
    }
    SequenceRecord& r = t.sequences[id];
    r.handle = h;
    r.owner = owner;
    r.alive = true;
    r.running = false;
    r.stopRequested = false;
    t.sequenceNames[id] = name;
    owner->sequences_.push_back(id);
    ResumeEntry next;
    if (stepSequence(t, time_, id, next)) t.resumes.push(next);
}

// The hot path of step 7: resume, then hand back the wait the body suspended on, to be queued. It is
// made here rather than inside the awaiter so that the record, just touched, is still at hand, and so
// that a sequence stopped while it ran (by itself or by a callee) is freed instead of queued.
[[gnu::always_inline]] inline bool World::stepSequence(Timers& t, double now, uint32_t id,
                                                       ResumeEntry& next) {
    SequenceRecord* r = &t.sequences[id];
    const Sequence::Handle h = r->handle;
    r->running = true;
    h.resume(); // careful: this may start or stop other sequences and grow the record vector
    r = &t.sequences[id];
    r->running = false;
    if (!h.done() && !r->stopRequested) [[likely]] {
        next.due = now + h.promise().waitSeconds;
        next.ticket = ++t.nextTicket;
        next.id = id;
        next.generation = r->generation;
        return true;
    }
    finishSequence(id);
    return false;
}

// Finished, faulted or stopped while it ran.
void World::finishSequence(uint32_t id) {
    const Sequence::Handle h = timers_->sequences[id].handle;
    if (h.promise().fault) {
        Component* owner = timers_->sequences[id].owner;
        std::string name = timers_->sequenceNames[id];
        std::exception_ptr fault = h.promise().fault;
        invoke(owner, name, [fault] { std::rethrow_exception(fault); });
    }
    freeSequence(id);
}

void World::freeSequence(uint32_t id) {
    SequenceRecord& r = timers_->sequences[id];
    if (!r.alive) return;
    if (r.running) {
        r.stopRequested = true;
        return;
    }
    Sequence::Handle h = r.handle;
    Component* owner = r.owner;
    r.alive = false;
    r.handle = {};
    r.owner = nullptr;
    ++r.generation; // any queued resume of it is stale now
    timers_->freeSequences.push_back(id);
    std::erase(owner->sequences_, id);
    if (h) h.destroy();
}

void World::stopSequences(Component* owner) {
    std::vector<uint32_t> ids = owner->sequences_;
    for (uint32_t id : ids) freeSequence(id);
}

void World::scheduleCall(Component* owner, std::function<void()> call, double delay, double interval,
                         bool repeating, std::string_view name) {
    Timers& t = *timers_;
    uint32_t id;
    if (!t.freeCalls.empty()) {
        id = t.freeCalls.back();
        t.freeCalls.pop_back();
    } else {
        id = static_cast<uint32_t>(t.calls.size());
        t.calls.emplace_back();
    }
    CallRecord& r = t.calls[id];
    r.call = std::move(call);
    r.owner = owner;
    r.name = name;
    r.interval = std::max(0.0, interval);
    r.repeating = repeating;
    r.alive = true;
    owner->scheduled_.push_back(id);
    TimerEntry e;
    e.due = time_ + std::max(0.0, delay);
    e.ticket = ++t.nextTicket;
    e.id = id;
    e.generation = r.generation;
    e.kind = TimerEntry::Call;
    t.timed.push(e);
}

void World::releaseCall(uint32_t id) {
    CallRecord& r = timers_->calls[id];
    r.alive = false;
    r.call = nullptr;
    ++r.generation;
    std::erase(r.owner->scheduled_, id);
    r.owner = nullptr;
    timers_->freeCalls.push_back(id);
}

void World::cancelCalls(Component* owner, std::string_view name) {
    std::vector<uint32_t> ids = owner->scheduled_;
    for (uint32_t id : ids) {
        CallRecord& r = timers_->calls[id];
        if (r.alive && r.name == name) releaseCall(id);
    }
}

bool World::hasCall(const Component* owner, std::string_view name) const {
    for (uint32_t id : owner->scheduled_)
        if (timers_->calls[id].alive && timers_->calls[id].name == name) return true;
    return false;
}

void World::fireCall(uint32_t id) {
    CallRecord& r = timers_->calls[id];
    Component* owner = r.owner;
    std::string name = r.name;
    std::function<void()> call = r.call;
    if (!r.repeating) releaseCall(id); // cancelling inside the call is harmless
    invoke(owner, name, call);
}

void World::runDueTimers() {
    Timers& t = *timers_;
    const double limit = time_ + kTimeTolerance;
    const uint64_t firstTicket = t.frameFirstTicket;
    // Game time stands still in this step; read once, it needs no register of its own in the loop.
    const double now = time_;
    const auto resume = [&](const ResumeEntry& e, ResumeEntry& next) {
        if (e.ticket > t.frameFirstTicket) [[unlikely]] { // read in place: one register fewer in the loop
            t.laterResumes.push_back(e);
            return false;
        }
        // A freed record's generation has moved on, so this also tells that it is alive.
        return t.sequences[e.id].generation == e.generation && stepSequence(t, now, e.id, next);
    };
    for (;;) {
        // The scale is read again after every call and sequence step: one that pauses holds every call
        // after it in this step, and one that unpauses releases those that are due.
        const bool timedDue = !t.timed.empty() && t.timed.top().due <= limit;
        const bool held = timedDue && !(timeScale_ > 0);
        // The resumes that fell due before the next call (all of them when no call is due or the due
        // ones are held). The call stays the next one whatever the resumes start: what they start
        // begins in this frame and cannot fire in it.
        TimerKey bound{limit, UINT64_MAX};
        if (timedDue && !held) bound = {t.timed.top().due, t.timed.top().ticket};
        if (held) {
            // One at a time, as each may unpause and so release the due calls.
            while (!t.resumes.empty() && !(timeScale_ > 0) && !Timers::Later{}(t.resumes.top(), bound)) {
                const ResumeEntry e = t.resumes.top();
                t.resumes.pop();
                ResumeEntry next;
                if (resume(e, next)) t.resumes.push(next);
            }
            if (!(timeScale_ > 0)) break;
            continue;
        }
        t.resumes.drain(bound, resume);
        if (!timedDue) break;
        if (!(timeScale_ > 0)) continue; // a sequence step paused: the call is held
        const TimerEntry e = t.timed.top();
        t.timed.pop();
        if (e.ticket > firstTicket) {
            t.laterTimed.push_back(e);
            continue;
        }
        switch (e.kind) {
        case TimerEntry::Call: {
            if (e.id >= t.calls.size()) break;
            CallRecord& r = t.calls[e.id];
            if (!r.alive || r.generation != e.generation) break;
            bool repeating = r.repeating;
            double interval = r.interval;
            fireCall(e.id);
            CallRecord& after = t.calls[e.id];
            if (repeating && after.alive && after.generation == e.generation) {
                TimerEntry next = e;
                next.due = e.due + interval;  // from the due time, not from now: no drift
                next.ticket = ++t.nextTicket; // began this frame: at most one call per frame
                t.laterTimed.push_back(next);
            }
            break;
        }
        case TimerEntry::DestroyObject:
            if (auto* o = static_cast<Object*>(HandleTable::resolve(e.id, e.generation))) destroy(o);
            break;
        }
    }
    for (const ResumeEntry& e : t.laterResumes) t.resumes.push(e);
    t.laterResumes.clear();
    for (const TimerEntry& e : t.laterTimed) t.timed.push(e);
    t.laterTimed.clear();
}

void World::forget(Component* c) {
    // The component's memory is going away (destruction or a drop): nothing may point at it after.
    updates_.remove(c);
    lates_.remove(c);
    guis_.remove(c);
    c->live_ = false;
    std::vector<uint32_t> seqs = c->sequences_;
    for (uint32_t id : seqs) {
        timers_->sequences[id].running = false; // a drop never happens inside a resume
        freeSequence(id);
    }
    std::vector<uint32_t> calls = c->scheduled_;
    for (uint32_t id : calls) releaseCall(id);
}

// ---------------------------------------------------------------- destruction

void World::runDestroyQueue() {
    // Destroyed callbacks may destroy more; drain until nothing is left.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        std::vector<Ref<Component>> comps;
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
    if (c->live_) makeNotLive(c);
    if (c->created_ && !c->destroyed_) {
        c->destroyed_ = true;
        guarded(c, "destroyed", [c] { c->onDestroyed(); });
    }
    c->destroyed_ = true;
    Object* o = c->object_;
    for (auto it = o->components_.begin(); it != o->components_.end(); ++it)
        if (it->get() == c) {
            std::unique_ptr<Component> owned = std::move(*it);
            o->components_.erase(it);
            break; // `owned` dies here: its destructor calls forget()
        }
}

void World::destroyNow(Object* object) {
    ++structureVersion_;
    // A destroyed callback may free `object` itself (by unloading, say): test a handle, not the pointer.
    Ref<Object> top = object->ref();
    std::vector<Ref<Object>> objects;
    collect(object, objects, false);
    for (auto& ref : objects) {
        Object* o = ref.get();
        if (!o) continue;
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
            c->destroyed_ = true;
            if (c->created_) guarded(c, "destroyed", [c] { c->onDestroyed(); });
        }
    }
    if (top) {
        std::unique_ptr<Object> owned = detach(object);
        owned.reset();
    }
}

void World::destroyAll() {
    std::vector<Ref<Object>> all;
    for (auto& r : roots_) all.push_back(r->ref());
    for (auto& ref : all)
        if (Object* o = ref.get()) destroyNow(o);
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
    timers_ = std::make_unique<Timers>();
}

} // namespace engine
