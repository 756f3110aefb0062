// engine/core/Timers.cpp — sequence and call records, and step 7's loop over the two due-time queues.
#include "engine/core/Timers.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/Component.hpp"
#include "engine/core/HandleTable.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"

namespace engine {

namespace {
constexpr double kTimeTolerance = 1e-6; // thirty steps of 1/60 s make 0.5 s
} // namespace

Timers::Timers(World& world) : world_(world) {}

// ---------------------------------------------------------------- sequences

void Timers::startSequence(Component* owner, Sequence::Handle h, std::string_view name) {
    uint32_t id;
    if (!freeSequences_.empty()) {
        id = freeSequences_.back();
        freeSequences_.pop_back();
    } else {
        id = static_cast<uint32_t>(sequences_.size());
        sequences_.emplace_back();
        sequenceNames_.emplace_back();
    }
    SequenceRecord& r = sequences_[id];
    r.handle = h;
    r.owner = owner;
    r.alive = true;
    r.running = false;
    r.stopRequested = false;
    sequenceNames_[id] = name;
    owner->sequences_.push_back(id);
    ResumeEntry next;
    if (stepSequence(world_.time(), id, next)) resumes_.push(next);
}

// The hot path of step 7: resume, then hand back the wait the body suspended on, to be queued. It is
// made here rather than inside the awaiter so that the record, just touched, is still at hand, and so
// that a sequence stopped while it ran (by itself or by a callee) is freed instead of queued.
[[gnu::always_inline]] inline bool Timers::stepSequence(double now, uint32_t id, ResumeEntry& next) {
    SequenceRecord* r = &sequences_[id];
    Sequence::Handle h = r->handle; // not const: the browser's libc++ resumes through a mutable handle
    r->running = true;
    h.resume(); // careful: this may start or stop other sequences and grow the record vector
    r = &sequences_[id];
    r->running = false;
    if (!h.done() && !r->stopRequested) [[likely]] {
        next.due = now + h.promise().waitSeconds;
        next.ticket = ++nextTicket_;
        next.id = id;
        next.generation = r->generation;
        return true;
    }
    finishSequence(id);
    return false;
}

// Finished, faulted or stopped while it ran.
void Timers::finishSequence(uint32_t id) {
    const Sequence::Handle h = sequences_[id].handle;
    if (h.promise().fault) {
        Component* owner = sequences_[id].owner;
        std::string name = sequenceNames_[id];
        std::exception_ptr fault = h.promise().fault;
        world_.invoke(owner, name, [fault] { std::rethrow_exception(fault); });
    }
    freeSequence(id);
}

void Timers::freeSequence(uint32_t id) {
    SequenceRecord& r = sequences_[id];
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
    freeSequences_.push_back(id);
    std::erase(owner->sequences_, id);
    if (h) h.destroy();
}

void Timers::stopSequences(Component* owner) {
    std::vector<uint32_t> ids = owner->sequences_;
    for (uint32_t id : ids) freeSequence(id);
}

// ---------------------------------------------------------------- calls and delayed destroys

void Timers::scheduleCall(Component* owner, std::function<void()> call, double delay, double interval,
                          bool repeating, std::string_view name) {
    uint32_t id;
    if (!freeCalls_.empty()) {
        id = freeCalls_.back();
        freeCalls_.pop_back();
    } else {
        id = static_cast<uint32_t>(calls_.size());
        calls_.emplace_back();
    }
    CallRecord& r = calls_[id];
    r.call = std::move(call);
    r.owner = owner;
    r.name = name;
    r.interval = std::max(0.0, interval);
    r.repeating = repeating;
    r.alive = true;
    owner->scheduled_.push_back(id);
    TimerEntry e;
    e.due = world_.time() + std::max(0.0, delay);
    e.ticket = ++nextTicket_;
    e.id = id;
    e.generation = r.generation;
    e.kind = TimerEntry::Call;
    timed_.push(e);
}

void Timers::releaseCall(uint32_t id) {
    CallRecord& r = calls_[id];
    r.alive = false;
    r.call = nullptr;
    ++r.generation;
    std::erase(r.owner->scheduled_, id);
    r.owner = nullptr;
    freeCalls_.push_back(id);
}

void Timers::cancelCalls(Component* owner, std::string_view name) {
    std::vector<uint32_t> ids = owner->scheduled_;
    for (uint32_t id : ids) {
        CallRecord& r = calls_[id];
        if (r.alive && r.name == name) releaseCall(id);
    }
}

bool Timers::hasCall(const Component* owner, std::string_view name) const {
    for (uint32_t id : owner->scheduled_)
        if (calls_[id].alive && calls_[id].name == name) return true;
    return false;
}

void Timers::fireCall(uint32_t id) {
    CallRecord& r = calls_[id];
    Component* owner = r.owner;
    std::string name = r.name;
    std::function<void()> call = r.call;
    if (!r.repeating) releaseCall(id); // cancelling inside the call is harmless
    world_.invoke(owner, name, call);
}

void Timers::destroyLater(Object* object, double seconds) {
    TimerEntry e;
    e.due = world_.time() + seconds;
    e.ticket = ++nextTicket_;
    e.id = object->handleIndex();
    e.generation = object->ref().generation();
    e.kind = TimerEntry::DestroyObject;
    timed_.push(e);
}

void Timers::forget(Component* c) {
    std::vector<uint32_t> seqs = c->sequences_;
    for (uint32_t id : seqs) {
        sequences_[id].running = false; // a drop never happens inside a resume
        freeSequence(id);
    }
    std::vector<uint32_t> calls = c->scheduled_;
    for (uint32_t id : calls) releaseCall(id);
}

// ---------------------------------------------------------------- step 7

void Timers::runDue() {
    const double limit = world_.time() + kTimeTolerance;
    const uint64_t firstTicket = frameFirstTicket_;
    // Game time stands still in this step; read once, it needs no register of its own in the loop.
    // Captured by value: by reference, the loop copied it to another stack slot for every resume.
    const double now = world_.time();
    const auto resume = [this, now](const ResumeEntry& e, ResumeEntry& next) {
        if (e.ticket > frameFirstTicket_) [[unlikely]] { // read in place: one register fewer in the loop
            laterResumes_.push_back(e);
            return false;
        }
        // A freed record's generation has moved on, so this also tells that it is alive.
        return sequences_[e.id].generation == e.generation && stepSequence(now, e.id, next);
    };
    for (;;) {
        // The scale is read again after every call and sequence step: one that pauses holds every call
        // after it in this step, and one that unpauses releases those that are due.
        const bool timedDue = !timed_.empty() && timed_.top().due <= limit;
        const bool held = timedDue && !(world_.timeScale() > 0);
        // The resumes that fell due before the next call (all of them when no call is due or the due
        // ones are held). The call stays the next one whatever the resumes start: what they start
        // begins in this frame and cannot fire in it.
        TimerKey bound{limit, UINT64_MAX};
        if (timedDue && !held) bound = {timed_.top().due, timed_.top().ticket};
        if (held) {
            // One at a time, as each may unpause and so release the due calls.
            while (!resumes_.empty() && !(world_.timeScale() > 0) && !TimerLater{}(resumes_.top(), bound)) {
                const ResumeEntry e = resumes_.top();
                resumes_.pop();
                ResumeEntry next;
                if (resume(e, next)) resumes_.push(next);
            }
            if (!(world_.timeScale() > 0)) break;
            continue;
        }
        resumes_.drain(bound, resume);
        if (!timedDue) break;
        if (!(world_.timeScale() > 0)) continue; // a sequence step paused: the call is held
        const TimerEntry e = timed_.top();
        timed_.pop();
        if (e.ticket > firstTicket) {
            laterTimed_.push_back(e);
            continue;
        }
        switch (e.kind) {
        case TimerEntry::Call: {
            if (e.id >= calls_.size()) break;
            CallRecord& r = calls_[e.id];
            if (!r.alive || r.generation != e.generation) break;
            bool repeating = r.repeating;
            double interval = r.interval;
            fireCall(e.id);
            CallRecord& after = calls_[e.id];
            if (repeating && after.alive && after.generation == e.generation) {
                TimerEntry next = e;
                next.due = e.due + interval; // from the due time, not from now: no drift
                next.ticket = ++nextTicket_; // began this frame: at most one call per frame
                laterTimed_.push_back(next);
            }
            break;
        }
        case TimerEntry::DestroyObject:
            if (auto* o = static_cast<Object*>(HandleTable::resolve(e.id, e.generation))) world_.destroy(o);
            break;
        }
    }
    for (const ResumeEntry& e : laterResumes_) resumes_.push(e);
    laterResumes_.clear();
    for (const TimerEntry& e : laterTimed_) timed_.push(e);
    laterTimed_.clear();
}

} // namespace engine
