#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "walk/walk_memory.h"

namespace {

struct Block {
    unsigned char* bytes;
    std::size_t size;
    unsigned char mark;
};

// Sizes around the places where the way a block is made changes: the smallest, the
// alignment, a good part of a chunk, and either side of a block on pages of its own.
constexpr std::size_t kSizes[] = {1, 15, 16, 17, 100, 3000, 8160, 8176, 8177, 9000, 70000};

Block make(std::size_t size, unsigned char mark) {
    auto* p = static_cast<unsigned char*>(walkmem::allocate(size));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << size;
    std::memset(p, mark, size);
    return {p, size, mark};
}

bool intact(const Block& b) {
    for (std::size_t i = 0; i < b.size; ++i)
        if (b.bytes[i] != b.mark)
            return false;
    return true;
}

} // namespace

// Made by workers, freed by another thread in another order, blocks of every size keep
// their bytes (no two overlap) until they are freed, also in chunks taken up again.
TEST(WalkMemory, BlocksMadeOnWorkersAndFreedElsewhereNeverOverlap) {
    std::vector<Block> made[2];
    auto work = [&](int w) {
        for (int round = 0; round < 40; ++round)
            for (std::size_t size : kSizes)
                made[w].push_back(make(size, static_cast<unsigned char>(1 + w + 2 * round)));
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    std::vector<Block> all;
    for (std::size_t k = 0; k < made[0].size(); ++k) {
        all.push_back(made[0][k]);
        all.push_back(made[1][k]);
    }
    for (const Block& x : all)
        ASSERT_TRUE(intact(x)) << x.size;
    // Every other block freed, and as many made again: they reuse the freed chunks.
    std::vector<Block> kept;
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (k % 2) {
            kept.push_back(all[k]);
            continue;
        }
        walkmem::deallocate(all[k].bytes);
        kept.push_back(make(all[k].size, 0xEE));
    }
    for (const Block& x : kept)
        ASSERT_TRUE(intact(x)) << x.size;
    for (const Block& x : kept)
        walkmem::deallocate(x.bytes);
    walkmem::release();
    Block again = make(64, 7);
    EXPECT_TRUE(intact(again));
    walkmem::deallocate(again.bytes);
    walkmem::release();
}
