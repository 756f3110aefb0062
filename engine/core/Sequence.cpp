// engine/core/Sequence.cpp — where the coroutine frames of timed sequences come from: the object pool.
#include "engine/core/Sequence.hpp"

#include "engine/core/BlockAllocator.hpp"

namespace engine {

// Frames come from the object block pool (see BlockAllocator): those of sequences started one after
// another lie one after another in their size class, so the frames that thousands of due sequences
// resume in turn are read as a stream, not as scattered heap blocks, and starting a sequence costs no
// heap allocation once the pool has warmed up. Under AddressSanitizer every frame is a heap block of
// its own, so a use of a frame after it is freed is caught.
void* Sequence::promise_type::operator new(std::size_t size) {
    return BlockAllocator::allocateObject(size);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    BlockAllocator::freeObject(frame, size);
}

} // namespace engine
