// engine/audio/SourcePool.cpp — slot allocation with generations.
#include "engine/audio/SourcePool.hpp"

namespace engine {

SourceId SourcePool::create() {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[slot].live = true;
    return SourceId{slot, slots_[slot].generation};
}

bool SourcePool::destroy(SourceId id) {
    const int slot = slotOf(id);
    if (slot < 0) return false;
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    s.live = false;
    // Generation 0 means "no source": skip it when the counter wraps, so an old id never matches again.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(static_cast<std::uint32_t>(slot));
    return true;
}

int SourcePool::slotOf(SourceId id) const {
    if (!id.valid() || id.slot >= slots_.size()) return -1;
    const Slot& s = slots_[id.slot];
    return s.live && s.generation == id.generation ? static_cast<int>(id.slot) : -1;
}

} // namespace engine
