// engine/core/Sequence.cpp — where the coroutine frames of timed sequences come from: a pool.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "engine/core/Sequence.hpp"

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Frames are grouped by size in steps of 16 bytes (the default new alignment) and carved out of
// blocks, so that the frames of sequences started one after another lie one after another: the
// frames that thousands of due sequences resume in turn are then read as a stream, not as scattered
// heap blocks, and starting a sequence costs no heap allocation once the pool has warmed up. A freed
// frame goes on its size's free list and is reused first. Blocks are kept for the run (a game's peak
// of running sequences comes back). Frames larger than the largest class are ordinary heap blocks,
// and so is every frame under AddressSanitizer, which then sees each frame's use after it is freed.
class FramePool {
public:
    static constexpr std::size_t kStep = 16;
    static constexpr std::size_t kClasses = 32; // frames up to 512 bytes

    void* allocate(std::size_t size) {
        const std::size_t c = classOf(size);
        if (c >= kClasses || kSanitized) return ::operator new(size);
        std::lock_guard<std::mutex> lock(mutex_);
        SizeClass& k = classes_[c];
        if (k.free) {
            FreeFrame* f = k.free;
            k.free = f->next;
            return f;
        }
        if (k.used == k.capacity) newBlock(k, (c + 1) * kStep);
        return k.block + (k.used++) * (c + 1) * kStep;
    }

    void release(void* frame, std::size_t size) noexcept {
        const std::size_t c = classOf(size);
        if (c >= kClasses || kSanitized) return ::operator delete(frame);
        std::lock_guard<std::mutex> lock(mutex_);
        SizeClass& k = classes_[c];
        k.free = new (frame) FreeFrame{k.free};
    }

private:
    struct FreeFrame {
        FreeFrame* next;
    };
    struct SizeClass {
        std::byte* block = nullptr; // the block being carved
        std::size_t used = 0;       // frames carved from it
        std::size_t capacity = 0;   // frames it holds
        FreeFrame* free = nullptr;
    };

    static std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }

    void newBlock(SizeClass& k, std::size_t frameSize) {
        // Blocks double from 16 frames up to about 64 KiB, so that a size used once costs little.
        const std::size_t most = std::max<std::size_t>(16, (std::size_t{64} << 10) / frameSize);
        const std::size_t frames = k.capacity == 0 ? 16 : std::min(k.capacity * 2, most);
        blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(frames * frameSize));
        k.block = blocks_.back().get();
        k.used = 0;
        k.capacity = frames;
    }

    std::mutex mutex_; // frames are made and freed on the main thread; the lock keeps a stray one safe
    SizeClass classes_[kClasses];
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
};

// Never destroyed: a frame may be freed during static destruction (a world held by a static).
FramePool& framePool() {
    static FramePool* pool = new FramePool;
    return *pool;
}

} // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
    return framePool().allocate(size);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    framePool().release(frame, size);
}

} // namespace engine
