// engine/core/CallbackList.cpp — blank-on-remove, squeeze-before-pass.
#include "engine/core/CallbackList.hpp"

#include <algorithm>

#include "engine/core/Component.hpp"

namespace engine {

void CallbackList::add(Component* c) {
    if (c->listIndex_[kind_] >= 0) return;
    // Comparing with the last entry is enough, because entries ascend while the flag is false:
    // orders 3, 7, then 5 set it, while 3, 7, 9 do not.
    if (!entries_.empty() && entries_.back().order > c->order_) unsorted_ = true;
    c->listIndex_[kind_] = static_cast<int>(entries_.size());
    entries_.push_back({c->order_, c});
}

void CallbackList::remove(Component* c) {
    int i = c->listIndex_[kind_];
    if (i < 0) return;
    // The slot stays, so the indices of the other entries still hold and a pass in progress meets
    // a null here instead of a shifted list.
    entries_[static_cast<size_t>(i)].component = nullptr;
    c->listIndex_[kind_] = -1;
    ++blanks_;
}

void CallbackList::prepare() {
    if (blanks_ == 0 && !unsorted_) return;
    // Blanks go first, since the renumbering loop below dereferences every component.
    if (blanks_ > 0) std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
    if (unsorted_)
        std::sort(entries_.begin(), entries_.end(), [](auto& a, auto& b) { return a.order < b.order; });
    // Erasing and sorting move entries; with a stale index, remove() would blank some other
    // component's entry.
    for (size_t i = 0; i < entries_.size(); ++i)
        entries_[i].component->listIndex_[kind_] = static_cast<int>(i);
    blanks_ = 0;
    unsorted_ = false;
}

void CallbackList::clear() {
    for (auto& e : entries_)
        if (e.component) e.component->listIndex_[kind_] = -1;
    entries_.clear();
    blanks_ = 0;
    unsorted_ = false;
}

} // namespace engine
