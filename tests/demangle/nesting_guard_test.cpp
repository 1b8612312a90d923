// The nesting guard counts in the call's state, fails past its limit and
// gives its level back however the guarded code ends.
#include "demangle/nesting_guard.h"

#include <gtest/gtest.h>

#include "demangle_call.h"

using namespace zav::demangler;

namespace {

using zav::test::run_in_call;

// Opens `depth` guards with `limit`, one inside the other.
void nest(unsigned depth, uint32_t limit) {
  if (depth == 0) return;
  NestingGuard guard(dm_state(), limit);
  nest(depth - 1, limit);
}

TEST(NestingGuardTest, FailsPastItsLimit) {
  const auto nested = [](unsigned depth) {
    return [depth] {
      nest(depth, 5);
      EXPECT_EQ(dm_state().nesting, 0u);  // every level given back
      return DName("ok");
    };
  };
  EXPECT_EQ(run_in_call("", 0, nested(5)).code, 0);
  EXPECT_EQ(run_in_call("", 0, nested(6)).code, DM_ERR_INVALID);
}

TEST(NestingGuardTest, EachCallStartsAtLevelZero) {
  // A call that failed deep inside leaves no level behind for the next.
  EXPECT_EQ(run_in_call("", 0, [] {
              NestingGuard outer(dm_state(), 2);
              NestingGuard inner(dm_state(), 2);
              NestingGuard too_deep(dm_state(), 2);
              return DName("never");
            }).code,
            DM_ERR_INVALID);
  EXPECT_EQ(run_in_call("", 0, [] {
              EXPECT_EQ(dm_state().nesting, 0u);
              NestingGuard first(dm_state(), 1);
              return DName("ok");
            }).code,
            0);
}

}  // namespace
