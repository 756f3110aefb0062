// engine/audio/SourcePool.hpp — source ids: slots with generations, reused after a source is destroyed.
#pragma once
#include "engine/audio/AudioDevice.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Hands out SourceIds and resolves them to slot indices in constant time. A backend keeps its per-source
// state in a vector indexed by slot, grown to slotCount(). Slot numbers start at 0 (the mixer uses them
// as channel numbers); a freed slot is reused before the pool grows.
class SourcePool {
public:
    SourceId create();
    bool destroy(SourceId id);     // false for a stale or foreign id
    int slotOf(SourceId id) const; // -1 for a stale or foreign id
    std::size_t slotCount() const { return slots_.size(); }

private:
    struct Slot {
        std::uint32_t generation = 1;
        bool live = false;
    };

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_; // slots to reuse, most recently freed last
};

} // namespace engine
