// engine/core/Timers.hpp — the world's timed work: running sequences, scheduled calls and delayed
// destroys, and the loop of step 7 that fires what is due.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Sequence.hpp"
#include "engine/core/TimerQueue.hpp"

namespace engine {

class Component;
class Object;
class World;

// Owns the coroutine frames of the running sequences and the scheduled calls; a component keeps the
// ids of its records. Game time and the time scale are the world's, read when they are needed: a call
// or a sequence step may change the scale in the middle of step 7.
class Timers {
public:
    explicit Timers(World& world);
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    // Marks where this frame's tickets begin: nothing pushed from here on fires in this frame.
    void beginFrame() { frameFirstTicket_ = nextTicket_; }
    // Step 7: the due sequence steps and scheduled calls, in the order in which they fell due.
    void runDue();

    // Runs the sequence's body up to its first wait and queues the wait.
    void startSequence(Component* owner, Sequence::Handle handle, std::string_view name);
    void stopSequences(Component* owner);
    void scheduleCall(Component* owner, std::function<void()> call, double delay, double interval,
                      bool repeating, std::string_view name);
    void cancelCalls(Component* owner, std::string_view name);
    bool hasCall(const Component* owner, std::string_view name) const;
    // Destroys the object (at the end of the frame in which it falls due) unless it is gone by then.
    void destroyLater(Object* object, double seconds);
    // The component's memory is going away: its sequences and calls go with it, without callbacks.
    void forget(Component* owner);

private:
    // A running sequence: the part that step 7 reads, kept small (24 bytes) so that the records of
    // thousands of sequences falling due together share cache lines; the name, read only to report a
    // fault, is kept apart in `sequenceNames_`. The coroutine frame is owned here; the component keeps
    // the record id.
    struct SequenceRecord {
        Sequence::Handle handle;
        Component* owner = nullptr; // valid while the record lives: stopping happens before a component dies
        uint32_t generation = 1;
        bool alive = false;
        bool running = false;       // inside resume(): destroying the frame now would be undefined
        bool stopRequested = false; // stop asked while running; the frame is destroyed after resume returns
    };

    struct CallRecord {
        std::function<void()> call;
        Component* owner = nullptr;
        std::string name;
        double interval = 0;
        uint32_t generation = 1;
        bool repeating = false;
        bool alive = false;
    };

    bool stepSequence(double now, uint32_t record, ResumeEntry& next);
    void finishSequence(uint32_t record);
    void freeSequence(uint32_t record);
    void fireCall(uint32_t record);
    void releaseCall(uint32_t record);

    World& world_;
    // Two queues, merged by (due, ticket) when they are drained, because they differ at time scale 0:
    // sequence resumes still run then (wait(0) and nextFrame resume in the next frame even when paused),
    // while scheduled calls and delayed destroys are held, including repeating calls that are behind
    // their due times and one-shot calls of no delay.
    TimerQueue<ResumeEntry> resumes_;
    TimerQueue<TimerEntry> timed_;
    std::vector<ResumeEntry> laterResumes_; // popped in step 7 but begun this frame: pushed back after it
    std::vector<TimerEntry> laterTimed_;
    std::vector<SequenceRecord> sequences_{1}; // index 0 unused: 0 is "no record"
    std::vector<std::string> sequenceNames_{1};
    std::vector<uint32_t> freeSequences_;
    std::vector<CallRecord> calls_{1};
    std::vector<uint32_t> freeCalls_;
    uint64_t nextTicket_ = 0;
    uint64_t frameFirstTicket_ = 0; // the last ticket handed out before this frame began
};

} // namespace engine
