// engine/core/TimerQueue.cpp — the queue's slow paths, kept out of the loops that fire entries: a ring's
// growth, the search for a run to join, and gathering due entries from several runs.
#include "engine/core/TimerQueue.hpp"

namespace engine {

template <class Entry>
void Ring<Entry>::grow() {
    const size_t capacity = capacity_ == 0 ? 64 : capacity_ * 2; // a power of two
    auto bigger = std::make_unique<Entry[]>(capacity);
    for (size_t i = 0; i < count_; ++i) bigger[i] = buffer_[(head_ + i) & mask_];
    if (keepOld_) old_.push_back(std::move(buffer_));
    buffer_ = std::move(bigger);
    capacity_ = capacity;
    mask_ = capacity - 1;
    head_ = 0;
}

template <class Entry>
void TimerQueue<Entry>::pushSearching(Entry e) {
    size_t into = kRuns;
    for (unsigned rest = occupied_; rest != 0; rest &= rest - 1) {
        const auto r = static_cast<size_t>(std::countr_zero(rest));
        if (TimerLater{}(e, runs_[r].back()) &&
            (into == kRuns || TimerLater{}(runs_[r].back(), runs_[into].back())))
            into = r;
    }
    if (into == kRuns) into = static_cast<size_t>(std::countr_zero(~occupied_)); // kRuns when all are taken
    if (into < kRuns) {
        runs_[into].push_back(e);
        occupied_ |= 1u << into;
        last_ = into;
        lastBack_ = {e.due, e.ticket};
    } else {
        heap_.push_back(e);
        std::push_heap(heap_.begin(), heap_.end(), TimerLater{});
    }
    const bool least = size_ == 0 || TimerLater{}(top(), e);
    ++size_;
    if (least) front_ = into; // a heap push that became the least is at the heap's top: kRuns
}

template <class Entry>
void TimerQueue<Entry>::pushAllApart(Entry* entries, size_t n, bool ordered) {
    if (!ordered) std::sort(entries, entries + n, TimerEarlier{});
    const auto vacant = static_cast<size_t>(std::countr_zero(~occupied_));
    if (vacant >= kRuns) { // every run taken: the heap holds them
        for (size_t i = 0; i < n; ++i) push(entries[i]);
        return;
    }
    const bool least = size_ == 0 || TimerLater{}(top(), entries[0]);
    runs_[vacant].append(entries, n);
    occupied_ |= 1u << vacant;
    last_ = vacant;
    lastBack_ = {entries[n - 1].due, entries[n - 1].ticket};
    size_ += n;
    if (least) front_ = vacant;
}

template <class Entry>
size_t TimerQueue<Entry>::gatherDue(const TimerKey& bound) {
    // Each run's due entries are a prefix of it, in order; the heap's come out of it in order. So
    // merged_ is filled with a few sorted stretches, then merged pairwise until one is left.
    merged_.clear();
    std::array<size_t, kRuns + 2> ends{};
    size_t stretches = 0;
    for (unsigned rest = occupied_; rest != 0; rest &= rest - 1) {
        const auto r = static_cast<size_t>(std::countr_zero(rest));
        Ring<Entry>& run = runs_[r];
        const size_t n = run.countUpTo(bound);
        if (n == 0) continue;
        for (size_t done = 0; done < n;) {
            const Entry* e = run.stretch(done);
            const size_t length = std::min(n - done, run.stretchLength(done));
            merged_.insert(merged_.end(), e, e + length);
            done += length;
        }
        run.pop_front(n);
        if (run.empty()) emptied(r);
        ends[stretches++] = merged_.size();
    }
    const size_t fromRuns = merged_.size();
    while (!heap_.empty() && !TimerLater{}(heap_.front(), bound)) {
        merged_.push_back(heap_.front());
        std::pop_heap(heap_.begin(), heap_.end(), TimerLater{});
        heap_.pop_back();
    }
    if (merged_.size() != fromRuns) ends[stretches++] = merged_.size();
    const size_t n = merged_.size();
    size_ -= n;
    findFront();
    mergeSpare_.resize(n);
    while (stretches > 1) {
        size_t begin = 0, out = 0;
        for (size_t i = 0; i < stretches; i += 2) {
            const size_t mid = ends[i], end = i + 1 < stretches ? ends[i + 1] : mid;
            std::merge(merged_.begin() + static_cast<std::ptrdiff_t>(begin),
                       merged_.begin() + static_cast<std::ptrdiff_t>(mid),
                       merged_.begin() + static_cast<std::ptrdiff_t>(mid),
                       merged_.begin() + static_cast<std::ptrdiff_t>(end),
                       mergeSpare_.begin() + static_cast<std::ptrdiff_t>(begin), TimerEarlier{});
            ends[out++] = end;
            begin = end;
        }
        stretches = out;
        merged_.swap(mergeSpare_);
    }
    return n;
}

template class Ring<ResumeEntry>;
template class Ring<TimerEntry>;
template class TimerQueue<ResumeEntry>;
template class TimerQueue<TimerEntry>;

} // namespace engine
