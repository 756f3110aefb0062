// engine/core/BlockAllocator.cpp — size classes, chunk carving and the process-wide instance.
#include "engine/core/BlockAllocator.hpp"

#include "engine/core/Compat.hpp"

#include <new>

namespace engine {

namespace {

constexpr size_t classOf(size_t size) {
    return (size + BlockAllocator::kAlignment - 1) / BlockAllocator::kAlignment - 1;
}

} // namespace

BlockAllocator::BlockAllocator() = default;
BlockAllocator::~BlockAllocator() = default;

void* BlockAllocator::allocate(size_t size) {
    if (size == 0) size = 1;
    if (size > kMaxBlockSize) return ::operator new(size);
    const size_t c = classOf(size);
    if (!free_[c]) refill(c);
    FreeBlock* block = free_[c];
    free_[c] = block->next;
    return block;
}

void BlockAllocator::free(void* block, size_t size) noexcept {
    if (!block) return;
    if (size == 0) size = 1;
    if (size > kMaxBlockSize) {
        ::operator delete(block, size);
        return;
    }
    const size_t c = classOf(size);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = free_[c];
    free_[c] = b;
}

void BlockAllocator::refill(size_t sizeClass) {
    const size_t blockSize = (sizeClass + 1) * kAlignment;
    // new[] of bytes is aligned for any fundamental type (16 here), and block sizes are multiples of
    // 16, so every block is as aligned as operator new would make it.
    chunks_.push_back(compat::make_unique_for_overwrite<std::byte[]>(kChunkSize));
    std::byte* base = chunks_.back().get();
    const size_t count = kChunkSize / blockSize;
    // Linked front to back, so blocks are handed out in address order.
    for (size_t i = count; i-- > 0;) {
        auto* b = reinterpret_cast<FreeBlock*>(base + i * blockSize);
        b->next = free_[sizeClass];
        free_[sizeClass] = b;
    }
}

BlockAllocator& BlockAllocator::objects() {
    // Never destroyed: objects kept in statics may be freed after every static destructor ran.
    static BlockAllocator* instance = new BlockAllocator;
    return *instance;
}

bool BlockAllocator::pooled() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

void* BlockAllocator::allocateObject(size_t size) {
    return pooled() ? objects().allocate(size) : ::operator new(size);
}

void BlockAllocator::freeObject(void* block, size_t size) noexcept {
    if (pooled())
        objects().free(block, size);
    else
        ::operator delete(block, size);
}

} // namespace engine
