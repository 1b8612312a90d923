/*
 * Tests the block arena and add_libfunc's growth on it. A block is a link header of
 * kSigArenaLinkSize bytes followed by kSigArenaPayload bytes. The newest block heads the chain.
 * Requests are carved from it in order, padded to kSigArenaAlign unless an alignment of 1 is
 * passed. A request that does not fit starts a new block, and one larger than a payload gets a
 * block of exactly its size. add_libfunc keeps one growing array in g_reader.list_arena, so its
 * tests reset that shared state first and free it afterwards.
 */
#include "sigfile/sig_arena.h"

#include <gtest/gtest.h>

#include <cstring>

#include "sigfile/reader_state.h"

namespace {

// The payload start of the newest block.
unsigned char* payload_of(const SigArena& a) {
  // The payload starts right after the link header of the chain's head block.
  return reinterpret_cast<unsigned char*>(a.chain) + kSigArenaLinkSize;
}

int chain_length(const SigArenaBlock* b) {
  int n = 0;
  for (; b != nullptr; b = b->link) ++n;
  return n;
}

class ArenaTest : public ::testing::Test {
 protected:
  // Every block the test made is freed here, whatever the test did.
  ~ArenaTest() override { free_chain(arena.chain); }
  SigArena arena;
};

TEST_F(ArenaTest, FirstRequestStartsAFullBlock) {
  void* p = arena_alloc(arena, 10);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p, payload_of(arena));
  EXPECT_EQ(arena.remaining, kSigArenaPayload - 10);
  EXPECT_EQ(chain_length(arena.chain), 1);
}

TEST_F(ArenaTest, RequestsFollowEachOtherAligned) {
  auto* a = static_cast<unsigned char*>(arena_alloc(arena, 3));
  auto* b = static_cast<unsigned char*>(arena_alloc(arena, 8));
  auto* c = static_cast<unsigned char*>(arena_alloc(arena, 5, 1));
  auto* d = static_cast<unsigned char*>(arena_alloc(arena, 1, 1));
  // The 3-byte request is padded, so b lands 8 bytes after a.
  EXPECT_EQ(b, a + 8);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % kSigArenaAlign, 0u);
  // With alignment 1, c is not padded, so the 1-byte request follows directly 5 bytes on.
  EXPECT_EQ(c, b + 8);
  EXPECT_EQ(d, c + 5);
}

TEST_F(ArenaTest, RequestAboveBlockPayloadGetsABlockOfItsOwnSize) {
  arena_alloc(arena, 16);
  void* big = arena_alloc(arena, kSigArenaPayload + 1);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big, payload_of(arena));
  // The oversized block is sized to the request alone, so nothing remains in it.
  EXPECT_EQ(arena.remaining, 0u);
  EXPECT_EQ(chain_length(arena.chain), 2);
  // Nothing is left in that block, so the next request starts another one.
  void* next = arena_alloc(arena, 1);
  EXPECT_EQ(next, payload_of(arena));
  EXPECT_EQ(chain_length(arena.chain), 3);
  EXPECT_EQ(arena.remaining, kSigArenaPayload - 1);
}

TEST_F(ArenaTest, RequestThatDoesNotFitAbandonsTheRestOfTheBlock) {
  arena_alloc(arena, kSigArenaPayload - 100);
  SigArenaBlock* first = arena.chain;
  // Fewer than 200 bytes remain in the first block, so a new block is pushed in front of it.
  void* p = arena_alloc(arena, 200);
  EXPECT_NE(arena.chain, first);
  EXPECT_EQ(arena.chain->link, first);
  EXPECT_EQ(p, payload_of(arena));
  // The abandoned tail of the first block is never used again.
  arena_alloc(arena, 8);
  EXPECT_EQ(chain_length(arena.chain), 2);
  // 200 bytes and then 8 bytes, both already multiples of the alignment, use 208 of the new block.
  EXPECT_EQ(arena.remaining, kSigArenaPayload - 208);
}

TEST_F(ArenaTest, ExactFitUsesTheBlockToItsEnd) {
  // Alignment 1 avoids padding, so the two requests fill the payload exactly.
  arena_alloc(arena, kSigArenaPayload - 12, 1);
  void* p = arena_alloc(arena, 12, 1);
  EXPECT_EQ(chain_length(arena.chain), 1);
  EXPECT_EQ(arena.remaining, 0u);
  EXPECT_EQ(static_cast<unsigned char*>(p) + 12, payload_of(arena) + kSigArenaPayload);
}

// add_libfunc grows one array at a time, in place while the block has room.
class AddLibfuncTest : public ::testing::Test {
 protected:
  // add_libfunc works on g_reader, so each test begins with an empty arena and no current array.
  AddLibfuncTest() {
    arena_reset(g_reader.list_arena);
    g_reader.libfunc_array = nullptr;
    g_reader.libfunc_count = 0;
  }
  ~AddLibfuncTest() override { free_chain(g_reader.list_arena.chain); }
};

TEST_F(AddLibfuncTest, GrowsInPlaceWithinABlock) {
  Libfunc* a = add_libfunc(nullptr);
  ASSERT_NE(a, nullptr);
  a[0].offset = 1;
  for (int i = 1; i < 10; ++i) {
    Libfunc* grown = add_libfunc(a);
    // While the block has room, the array grows in place and its address stays the same.
    ASSERT_EQ(grown, a);
    grown[i].offset = static_cast<int16_t>(i + 1);
  }
  EXPECT_EQ(g_reader.libfunc_count, 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a[i].offset, i + 1);
}

TEST_F(AddLibfuncTest, CopiesAcrossABlockBoundaryKeepingOrder) {
  // Allocating five more records than one payload holds forces at least one move to a new block.
  const int per_block = static_cast<int>(kSigArenaPayload / sizeof(Libfunc));
  Libfunc* a = add_libfunc(nullptr);
  a[0].offset = 0;
  SigArenaBlock* first_block = g_reader.list_arena.chain;
  const int total = per_block + 5;
  for (int i = 1; i < total; ++i) {
    // The result is reassigned every time, because the array may have been copied elsewhere.
    a = add_libfunc(a);
    ASSERT_NE(a, nullptr);
    a[i].offset = static_cast<int16_t>(i);
  }
  EXPECT_NE(g_reader.list_arena.chain, first_block);
  EXPECT_EQ(g_reader.libfunc_count, total);
  // After the copy, every earlier record is still present, in its original order.
  for (int i = 0; i < total; ++i) ASSERT_EQ(a[i].offset, i);
}

TEST_F(AddLibfuncTest, NewArrayStartsAfterThePreviousOne) {
  Libfunc* first = add_libfunc(nullptr);
  add_libfunc(first);
  // Passing null starts a new array with a count of 1, placed right after the two records of the
  // previous one.
  Libfunc* second = add_libfunc(nullptr);
  EXPECT_EQ(second, first + 2);
  EXPECT_EQ(g_reader.libfunc_count, 1);
}

}  // namespace
