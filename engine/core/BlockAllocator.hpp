// engine/core/BlockAllocator.hpp — fixed-size blocks for objects and components, recycled by size class.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// Spawning and destroying objects by the hundred each frame is the common case of a level; every
// object, component and list of them is its own allocation, and a general-purpose heap pays for merging
// and splitting chunks when a whole level's worth is freed and built again. This hands out blocks in
// size classes of 16 bytes up to kMaxBlockSize, each class carved from chunks of kChunkSize and kept
// on its own free list: a freed block is the next one of its class handed out, and memory is never
// given back to the system (the next level reuses it). Larger requests go to the global heap.
//
// Main thread only, like the handle table: objects and components are made and destroyed there.
// free() must be given the size the block was allocated with.
class BlockAllocator {
public:
    static constexpr size_t kMaxBlockSize = 1024;
    static constexpr size_t kChunkSize = 16 * 1024;
    static constexpr size_t kAlignment = 16;

    BlockAllocator();
    ~BlockAllocator(); // gives every chunk back: no block of it may be in use any more
    BlockAllocator(const BlockAllocator&) = delete;
    BlockAllocator& operator=(const BlockAllocator&) = delete;

    void* allocate(size_t size);
    void free(void* block, size_t size) noexcept;

    // Bytes held in chunks, in use or free.
    size_t reservedBytes() const { return chunks_.size() * kChunkSize; }

    // The allocator behind Object's and Component's own operator new (and other records made with
    // every object). It lives for the process (it is never destroyed, so a static object freed late at
    // exit still finds it).
    static BlockAllocator& objects();
    // False in sanitizer builds: there every object and component is a heap allocation of its own,
    // so that a use after free is caught instead of landing in a recycled block.
    static bool pooled();
    // objects().allocate / free when pooled(), else the global heap: for class operator new/delete.
    static void* allocateObject(size_t size);
    static void freeObject(void* block, size_t size) noexcept;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr size_t kClasses = kMaxBlockSize / kAlignment;

    void refill(size_t sizeClass);

    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    FreeBlock* free_[kClasses] = {};
};

} // namespace engine
