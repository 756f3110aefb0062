// engine/core/PoolAllocator.hpp — a standard allocator over the object block pool, for the hierarchy's lists.
#pragma once
#include <cstddef>

#include "engine/core/BlockAllocator.hpp"

namespace engine {

// For containers that are made and dropped with every object (its children and components): their
// buffers come from the same pool as the objects, so spawning a copy touches the general heap only for
// lists of more than kMaxBlockSize bytes. Main thread only, as the pool is. Stateless: every instance
// uses the one process-wide pool, so containers swap and move freely.
template <class T>
class PoolAllocator {
public:
    using value_type = T;
    static_assert(alignof(T) <= BlockAllocator::kAlignment,
                  "PoolAllocator: the pool's blocks are 16-aligned");

    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(size_t n) { return static_cast<T*>(BlockAllocator::allocateObject(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { BlockAllocator::freeObject(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

} // namespace engine
