#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "base/sys_layer.h"

namespace {

struct Block {
  unsigned char* bytes;
  size_t size;
  unsigned char mark;
};

Block make_block(size_t size, unsigned char mark) {
  auto* bytes = static_cast<unsigned char*>(sys_alloc_block(size));
  if (bytes != nullptr)
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(mark + i % 251);
  return Block{bytes, size, mark};
}

bool intact(const Block& block) {
  for (size_t i = 0; i < block.size; ++i)
    if (block.bytes[i] != static_cast<unsigned char>(block.mark + i % 251)) return false;
  return true;
}

// Blocks of every kind of size (tiny, an arena block, several to a region,
// more than a region holds) are allocated and released in a shuffled order,
// with new ones taken between the releases: a block that overlaps another, or
// memory given back while a block still lies in it, breaks a block's contents
// or crashes.
TEST(SysBlocksTest, BlocksKeepTheirContentsWhileOthersComeAndGo) {
  const size_t sizes[] = {1, 63, 64, 65, 4096, 65540, 65540, 65540, 700000, (2u << 20) - 64, 2u << 20, 5u << 20};
  std::mt19937 random(7);
  std::vector<Block> live;
  unsigned char mark = 1;
  for (int round = 0; round < 6; ++round) {
    for (size_t size : sizes) {
      live.push_back(make_block(size, mark++));
      ASSERT_NE(live.back().bytes, nullptr) << size;
    }
    std::shuffle(live.begin(), live.end(), random);
    // Release about half, checking every block first.
    for (size_t i = live.size() / 2; i != 0; --i) {
      for (const Block& block : live) ASSERT_TRUE(intact(block)) << block.size;
      sys_free_block(live.back().bytes);
      live.pop_back();
    }
  }
  for (const Block& block : live) {
    EXPECT_TRUE(intact(block)) << block.size;
    sys_free_block(block.bytes);
  }
}

TEST(SysBlocksTest, BlocksAreAlignedForEveryRecord) {
  std::vector<void*> blocks;
  for (size_t size : {1u, 3u, 17u, 65540u, 1000u})
    blocks.push_back(sys_alloc_block(size));
  for (void* block : blocks) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
    sys_free_block(block);
  }
}

TEST(SysBlocksTest, ImpossibleSizeGivesNullAndNullIsReleased) {
  EXPECT_EQ(sys_alloc_block(SIZE_MAX - 8), nullptr);
  sys_free_block(nullptr);
}

}  // namespace
