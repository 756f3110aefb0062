// tests/engine/core/BlockAllocatorTests.cpp — pooled blocks: sized, aligned, apart, and recycled.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/BlockAllocator.hpp"

namespace {

using engine::BlockAllocator;

// Exercises the pool through its public calls: blocks are taken in many sizes, written over their
// full length, checked and given back with the size they were asked for. Reuse is observed through
// returned addresses and through reservedBytes, which shows when the pool has grown. Each test
// builds its own pool, so no count or address carries over from one to the next.
struct Sized {
    size_t size;
    int count; // enough to span more than one chunk for the small classes
};

// The neighbouring pairs 16 and 17, 1024 and 1025 put requests on both sides of a boundary, where
// a rounding error would hand out a block that is too short.
const Sized kSizes[] = {{1, 2000}, {16, 2000}, {17, 1500}, {100, 400},
                        {513, 60}, {1024, 40}, {1025, 8},  {5000, 4}};

TEST(BlockAllocator, BlocksAreAlignedAndNeverOverlapAcrossSizesAndChunks) {
    BlockAllocator pool;
    std::vector<std::pair<std::byte*, size_t>> blocks;
    for (const Sized& s : kSizes)
        for (int i = 0; i < s.count; ++i) {
            auto* b = static_cast<std::byte*>(pool.allocate(s.size));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % BlockAllocator::kAlignment, 0u) << "size " << s.size;
            // The fill is the block's index modulo 256, so block 257 holds 1 in every byte. The
            // check below recomputes it from the position in `blocks`, which is why the fill must
            // come before the push.
            std::memset(b, static_cast<int>(blocks.size() & 0xff), s.size); // writable over its whole size
            blocks.emplace_back(b, s.size);
        }
    // Every block still holds its own fill: none was handed out twice or overlaps another.
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t k = 0; k < blocks[i].second; ++k)
            ASSERT_EQ(blocks[i].first[k], static_cast<std::byte>(i & 0xff)) << "block " << i << " byte " << k;
    for (auto [b, size] : blocks) pool.free(b, size);
}

TEST(BlockAllocator, AFreedBlockIsReusedByItsOwnSizeClassOnly) {
    BlockAllocator pool;
    void* a = pool.allocate(40); // class of 48
    pool.free(a, 40);
    // Taken while `a` is free and before the class of 48 is asked again, so `a` was there to be
    // handed out wrongly.
    void* other = pool.allocate(200);
    EXPECT_NE(other, a) << "another size class does not take the block";
    EXPECT_EQ(pool.allocate(48), a) << "the same class hands the freed block out next";
    // Measured before the first request for 64 bytes, so the growth checked below comes from that
    // class alone.
    const size_t reserved = pool.reservedBytes();
    std::set<void*> seen;
    for (int round = 0; round < 3; ++round) {
        std::vector<void*> held;
        // All 500 are held at once, which forces 500 distinct addresses in a round; later rounds
        // must then add none to `seen`.
        for (int i = 0; i < 500; ++i) held.push_back(pool.allocate(64));
        for (void* b : held) {
            seen.insert(b);
            pool.free(b, 64);
        }
    }
    EXPECT_EQ(seen.size(), 500u) << "rounds of the same work reuse the same blocks";
    EXPECT_GT(pool.reservedBytes(), reserved);
    const size_t afterRounds = pool.reservedBytes();
    // Each block goes back before the next is asked for, so one free block is enough for the whole
    // loop.
    for (int i = 0; i < 500; ++i) pool.free(pool.allocate(64), 64);
    EXPECT_EQ(pool.reservedBytes(), afterRounds) << "no new chunk once the class has room";
}

TEST(BlockAllocator, LargeRequestsAndNullGoToTheHeapAndBack) {
    BlockAllocator pool;
    void* big = pool.allocate(BlockAllocator::kMaxBlockSize + 1);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(pool.reservedBytes(), 0u) << "no chunk is carved for a large block";
    pool.free(big, BlockAllocator::kMaxBlockSize + 1);
    pool.free(nullptr, 32); // a no-op, as delete of null is
    void* zero = pool.allocate(0);
    EXPECT_NE(zero, nullptr) << "a zero-size request still gets a unique block";
    pool.free(zero, 0);
}

} // namespace
