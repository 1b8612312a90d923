// The call arena: request limits, alignment, and blocks that never overlap.
#include "demangle/name_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "demangle_call.h"

using namespace zav::demangler;

namespace {

using zav::test::run_in_call;

int32_t allocate(size_t n) {
  return run_in_call("", 0, [&] {
           arena_alloc(n);
           return DName("x");
         })
      .code;
}

TEST(NameArenaTest, RequestLimits) {
  EXPECT_EQ(allocate(0), DM_ERR_INTERNAL);
  EXPECT_EQ(allocate(1), 0);
  EXPECT_EQ(allocate(NameArena::kPayload), 0);
  EXPECT_EQ(allocate(NameArena::kPayload + 1), DM_ERR_INTERNAL);
}

TEST(NameArenaTest, AllocationsAreAlignedAndDisjoint) {
  // Sizes that leave odd remainders, across many blocks; each allocation is
  // filled with its own byte and checked after all are made.
  std::vector<std::pair<unsigned char*, size_t>> taken;
  bool aligned = true;
  bool intact = true;
  EXPECT_EQ(run_in_call("", 0,
                        [&] {
                          for (size_t i = 0; i < 600; ++i) {
                            size_t n = 1 + (i * 37) % NameArena::kPayload;
                            auto* p = static_cast<unsigned char*>(arena_alloc(n));
                            aligned = aligned && reinterpret_cast<uintptr_t>(p) % NameArena::kAlign == 0;
                            std::memset(p, static_cast<int>(i & 0xFF), n);
                            taken.emplace_back(p, n);
                          }
                          for (size_t i = 0; i < taken.size(); ++i)
                            for (size_t k = 0; k < taken[i].second; ++k)
                              intact = intact && taken[i].first[k] == static_cast<unsigned char>(i & 0xFF);
                          return DName("x");
                        })
                .code,
            0);
  EXPECT_TRUE(aligned);
  EXPECT_TRUE(intact);
}

}  // namespace
