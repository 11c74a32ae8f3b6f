// The run arena hands out the characters' runs one after another in the order they are asked for,
// keeps each block apart from every other while it lives, and gives a chunk back once the last of
// its blocks is released.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/cRunArena.h"
#include "support/cVector.h"

namespace run_arena_test {

struct Block {
    std::byte* at;
    std::size_t bytes;
    std::size_t align;
};

TEST(RunArenaTest, BlocksFollowEachOtherInTheOrderAskedForAndChunksGoWhenEmpty) {
    const int before = cRunArena::Chunks();
    // Sizes and alignments of flow runs (64-aligned), command runs and cue lists, enough of them
    // for several 64 KB chunks.
    const Block kinds[] = {{nullptr, 192, 64}, {nullptr, 720, 8}, {nullptr, 16, 4}, {nullptr, 100, 8}};
    std::vector<Block> blocks;
    for (int i = 0; i < 800; ++i) {
        Block b = kinds[i % 4];
        b.at = static_cast<std::byte*>(cRunArena::Allocate(b.bytes, b.align));
        for (std::size_t k = 0; k < b.bytes; ++k) b.at[k] = static_cast<std::byte>(i);
        blocks.push_back(b);
    }
    // 200 x (192 + 720 + 16 + 100) bytes with their padding pass 3 chunks of 64 KB less a line.
    EXPECT_GE(cRunArena::Chunks(), before + 3);
    int backwards = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.at) % b.align, 0u) << i;
        // Only a new chunk may lie before the block before it; within a chunk (64 KB on a multiple
        // of its size), each block starts where the one before ends, rounded up to its alignment.
        if (i > 0 && b.at < blocks[i - 1].at + blocks[i - 1].bytes) ++backwards;
        const auto chunkOf = [](const std::byte* p) { return reinterpret_cast<std::uintptr_t>(p) >> 16; };
        if (i > 0 && chunkOf(b.at) == chunkOf(blocks[i - 1].at)) {
            EXPECT_LT(b.at - (blocks[i - 1].at + blocks[i - 1].bytes), static_cast<std::ptrdiff_t>(b.align)) << i;
        }
    }
    EXPECT_LE(backwards, cRunArena::Chunks() - before);
    // Every block kept what was written to it: none overlaps another.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        for (std::size_t k = 0; k < blocks[i].bytes; ++k) ASSERT_EQ(blocks[i].at[k], static_cast<std::byte>(i)) << i;
    }
    // Released in another order than taken: the full chunks go, the one in use stays.
    for (std::size_t i = 0; i < blocks.size(); i += 2) cRunArena::Release(blocks[i].at, blocks[i].bytes, blocks[i].align);
    for (std::size_t i = 1; i < blocks.size(); i += 2) cRunArena::Release(blocks[i].at, blocks[i].bytes, blocks[i].align);
    EXPECT_LE(cRunArena::Chunks(), before + 1);
    // The empty chunk in use hands out its space again from the start.
    void* again = cRunArena::Allocate(192, 64);
    void* next = cRunArena::Allocate(192, 64);
    EXPECT_EQ(static_cast<std::byte*>(next), static_cast<std::byte*>(again) + 192);
    cRunArena::Release(next, 192, 64);
    cRunArena::Release(again, 192, 64);
}

TEST(RunArenaTest, ACopyKeepsItsElementsWhenTheOriginalAndItsChunkAreGone) {
    using Runs = cVector<int64_t, cRunAllocator<int64_t>>;
    const int before = cRunArena::Chunks();
    Runs* original = new Runs();
    for (int64_t i = 0; i < 10000; ++i) original->push_back(i * 3);  // grown past a chunk: from the heap
    Runs small(original->begin(), original->begin() + 100);
    Runs copy = small;
    small.clear();
    small.shrink_to_fit();
    delete original;
    ASSERT_EQ(copy.size(), 100u);
    for (int64_t i = 0; i < 100; ++i) EXPECT_EQ(copy[static_cast<std::size_t>(i)], i * 3);
    copy.clear();
    copy.shrink_to_fit();
    EXPECT_LE(cRunArena::Chunks(), before + 1);
}

}  // namespace run_arena_test
