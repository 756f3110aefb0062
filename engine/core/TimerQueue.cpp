// engine/core/TimerQueue.cpp — the queue's slow paths, kept out of the loops that fire entries: a ring's
// growth and the search for a run to join.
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
    size_t into = kRuns, vacant = kRuns;
    for (size_t r = 0; r < kRuns; ++r) {
        if (!(occupied_ & (1u << r))) {
            if (vacant == kRuns) vacant = r;
        } else if (TimerLater{}(e, runs_[r].back()) &&
                   (into == kRuns || TimerLater{}(runs_[r].back(), runs_[into].back()))) {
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
        std::push_heap(heap_.begin(), heap_.end(), TimerLater{});
    }
    const bool least = size_ == 0 || TimerLater{}(top(), e);
    ++size_;
    if (least) front_ = into; // a heap push that became the least is at the heap's top: kRuns
}

template class Ring<ResumeEntry>;
template class Ring<TimerEntry>;
template class TimerQueue<ResumeEntry>;
template class TimerQueue<TimerEntry>;

} // namespace engine
