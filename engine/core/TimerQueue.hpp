// engine/core/TimerQueue.hpp — the queue of timed entries: fired in (due, ticket) order, a frame's due
// batch read where it lies.
#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace engine {

// Tickets rise with every push into either queue of the world, so "began in this frame" is a ticket
// above the last one handed out before the frame began: an entry never fires in the frame in which it
// began. They are unique, so (due, ticket) orders entries totally.

// One waiting sequence: the order fields and its record (24 bytes).
struct ResumeEntry {
    double due = 0;
    uint64_t ticket = 0;
    uint32_t id = 0;
    uint32_t generation = 0;
};

// One item of the timed queue: a call to make or an object to destroy.
struct TimerEntry {
    enum Kind : uint8_t { Call, DestroyObject };
    double due = 0;
    uint64_t ticket = 0; // ties in the order in which they were started
    uint32_t id = 0;
    uint32_t generation = 0;
    Kind kind = Call;
};

// Where a drain of a queue stops: entries after it stay queued.
struct TimerKey {
    double due = 0;
    uint64_t ticket = 0;
};

// The firing order, between entries and keys: true when `a` comes after `b`.
struct TimerLater {
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return a.due > b.due || (a.due == b.due && a.ticket > b.ticket);
    }
};
// The same order for sorting and merging: true when `a` comes before `b`.
struct TimerEarlier {
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return TimerLater{}(b, a);
    }
};

// A FIFO on one reused buffer: timers that fall due every frame cycle through the same memory instead
// of allocating and freeing deque blocks as they go.
template <class Entry>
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
            if (TimerLater{}((*this)[mid], key))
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
    [[gnu::noinline]] void grow(); // in TimerQueue.cpp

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
// follows none of the runs goes to a binary heap. The front is the least of the run fronts and the
// heap's top. Tickets are unique, so the order is total and the same as one heap would give.
// Waits of varied length hand their entries back in no order: a batch's handed-back entries are
// sorted together and become a run of their own, so a frame's due entries lie in a few sorted runs
// (about one per frame of the longest wait) and are merged in one pass, not sifted one by one.
template <class Entry>
class TimerQueue {
public:
    bool empty() const { return size_ == 0; }
    const Entry& top() const { return front_ < kRuns ? runs_[front_].front() : heap_.front(); }

    void push(Entry e) {
        // The common case, kept small enough to inline: it follows the back of the run of the previous
        // push. (By value: a reference would keep the entry in memory on this path too.)
        if (TimerLater{}(e, lastBack_)) {
            runs_[last_].push_back(e);
            lastBack_ = {e.due, e.ticket};
            ++size_;
            // Behind the back of its run, it can be the least only when another run or the heap holds
            // the front.
            if (front_ != last_ && TimerLater{}(top(), e)) front_ = last_;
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
    // Entries are taken in batches, so that the thousands falling due in one frame cost no search for
    // the next front each: the due entries of one run are fired where they lie and popped together
    // afterwards; due entries of several runs, or of the heap, are merged first.
    template <class Fire>
    void drain(const TimerKey& bound, Fire&& fire) {
        assert(!draining_ && "TimerQueue::drain: a fire may not drain the queue it was called from");
        draining_ = true;
        while (size_ != 0) {
            if (TimerLater{}(top(), bound)) break;
            // Entries due in one run alone are fired where they lie. Due in several runs or in the
            // heap, they are taken out first and merged into one order (merged_), then fired.
            const bool gathered = front_ == kRuns || dueSources(bound) > 1;
            const size_t r = front_;
            Ring<Entry>* const run = gathered ? nullptr : &runs_[r];
            // The batch: the entries up to `bound`, counted before any fires (the front is one of them).
            // Pushes only append to a ring, so their places stay put while they fire.
            const size_t n = gathered ? gatherDue(bound) : run->countUpTo(bound);
            Entry* const next = handBack(n); // room for one each; not touched by pushes
            Entry* out = next;
            // The batch is read where it lies, a contiguous stretch at a time. A push while it fires
            // may grow the ring; the ring then keeps its old buffer until the batch is done, so the
            // stretch being read stays valid (and unchanged: pushes only append). One loop serves
            // both kinds of batch: a second call of `fire` would keep it from being inlined.
            if (run) run->keepOldBuffers(true);
            for (size_t done = 0; done < n;) {
                const Entry* e = gathered ? merged_.data() + done : run->stretch(done);
                const Entry* const stop =
                    e + (gathered ? n - done : std::min(n - done, run->stretchLength(done)));
                done += static_cast<size_t>(stop - e);
                for (; e != stop; ++e)
                    if (fire(*e, *out)) ++out;
            }
            const size_t handedBack = static_cast<size_t>(out - next);
            const bool ordered = inOrder(next, handedBack);
            if (gathered) { // already out of the queue
                pushAll(next, handedBack, ordered);
                continue;
            }
            run->keepOldBuffers(false);
            run->pop_front(n);
            size_ -= n;
            if (run->empty()) emptied(r);
            // The steady state: every entry of the run fell due and waits again. Then the handed-back
            // entries become the run as they lie, without a copy.
            if (run->empty() && handedBack != 0 && ordered) {
                run->swapBuffer(handBack_, handBackCapacity_, handedBack);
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
            std::pop_heap(heap_.begin(), heap_.end(), TimerLater{});
            heap_.pop_back();
        }
        --size_;
        findFront();
    }

private:
    static constexpr size_t kRuns = 32; // a bit each in `occupied_`

    // How many of the runs and the heap hold an entry that does not come after `bound`.
    size_t dueSources(const TimerKey& bound) const {
        size_t n = !heap_.empty() && !TimerLater{}(heap_.front(), bound) ? 1 : 0;
        for (unsigned rest = occupied_; rest != 0; rest &= rest - 1)
            n += !TimerLater{}(runs_[static_cast<size_t>(std::countr_zero(rest))].front(), bound) ? 1 : 0;
        return n;
    }

    // Moves every entry not after `bound` into merged_, in order, and returns how many.
    [[gnu::noinline]] size_t gatherDue(const TimerKey& bound); // in TimerQueue.cpp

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
    // one append; others are sorted and go to a run of their own (pushAllApart).
    void pushAll(Entry* entries, size_t n, bool ordered) {
        if (n == 0) return;
        if (!ordered || !TimerLater{}(entries[0], lastBack_)) {
            pushAllApart(entries, n, ordered);
            return;
        }
        runs_[last_].append(entries, n);
        lastBack_ = {entries[n - 1].due, entries[n - 1].ticket};
        size_ += n;
        if (front_ != last_ && TimerLater{}(top(), entries[0])) front_ = last_;
    }

    [[gnu::noinline]] void pushSearching(Entry e);                               // in TimerQueue.cpp
    [[gnu::noinline]] void pushAllApart(Entry* entries, size_t n, bool ordered); // in TimerQueue.cpp

    void emptied(size_t r) {
        occupied_ &= ~(1u << r);
        if (r == last_) lastBack_ = kNothingFollows;
    }

    void findFront() {
        front_ = kRuns;
        const Entry* least = heap_.empty() ? nullptr : &heap_.front();
        for (unsigned rest = occupied_; rest != 0; rest &= rest - 1) {
            const auto r = static_cast<size_t>(std::countr_zero(rest));
            if (!least || TimerLater{}(*least, runs_[r].front())) {
                least = &runs_[r].front();
                front_ = r;
            }
        }
    }

    std::array<Ring<Entry>, kRuns> runs_; // each in (due, ticket) order
    std::vector<Entry> heap_;             // the rest, a heap under TimerLater
    size_t front_ = kRuns;                // the run holding the least entry; kRuns: the heap
    size_t last_ = 0;                     // the run that took the latest push
    // The back of run `last_`, or one that no entry follows when that run is empty: the common push
    // compares with this alone.
    static constexpr TimerKey kNothingFollows{std::numeric_limits<double>::infinity(), UINT64_MAX};
    TimerKey lastBack_ = kNothingFollows;
    unsigned occupied_ = 0; // bit r: run r is not empty
    size_t size_ = 0;
    std::unique_ptr<Entry[]> handBack_; // a drain's batch puts its waiting-again entries here
    size_t handBackCapacity_ = 0;
    std::vector<Entry> merged_, mergeSpare_; // a gathered batch, and room to merge them
    bool draining_ = false;
};

// Compiled once, in TimerQueue.cpp, for the two kinds of entry the world queues.
extern template class Ring<ResumeEntry>;
extern template class Ring<TimerEntry>;
extern template class TimerQueue<ResumeEntry>;
extern template class TimerQueue<TimerEntry>;

} // namespace engine
