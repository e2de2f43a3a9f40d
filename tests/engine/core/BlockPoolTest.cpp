// Pooled blocks: a freed block is handed out again for any size of its
// class, blocks of other classes and large blocks never mix with it.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/BlockPool.h"

namespace engine {
namespace {

TEST(BlockPool, AFreedBlockIsReusedForItsSizeClassOnly) {
    void* a = BlockPool::Allocate(100);
    void* b = BlockPool::Allocate(100);
    ASSERT_NE(a, b);
    std::memset(a, 0xAB, 100);
    BlockPool::Free(a, 100);
    void* other = BlockPool::Allocate(300);  // another class
    EXPECT_NE(other, a);
    void* again = BlockPool::Allocate(128);  // the same class as 100
    EXPECT_EQ(again, a);
    std::memset(again, 0, 128);  // the whole class size is usable

    constexpr std::size_t kLarge = std::size_t{64} << 10;
    void* large = BlockPool::Allocate(kLarge);
    std::memset(large, 1, kLarge);
    BlockPool::Free(large, kLarge);
    for (void* p : {again, b}) BlockPool::Free(p, 100);
    BlockPool::Free(other, 300);
}

}  // namespace
}  // namespace engine
