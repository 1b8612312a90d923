// Scoped back-reference tables: the enclosing tables come back when the scope
// ends, also when it ends by a failure.
#include "demangle/scoped_name_tables.h"

#include <gtest/gtest.h>

#include "demangle_call.h"

using namespace zav::demangler;

namespace {

using zav::test::run_in_call;

// Installing a table points names at it and clears args and template_args; leaving the block puts
// all three back.
TEST(ScopedNameTablesTest, InstallsAndRestoresAllThree) {
  EXPECT_EQ(run_in_call("", 0, [] {
              DemangleState& state = dm_state();
              DNameList10 outer;
              DNameList10 inner;
              list_init10(outer);
              list_init10(inner);
              // All three point at outer first, so the restored values can be told apart from the
              // nulls set while the scope is open.
              state.names = &outer;
              state.args = &outer;
              state.template_args = &outer;
              {
                ScopedNameTables tables(state, &inner);
                EXPECT_EQ(state.names, &inner);
                EXPECT_EQ(state.args, nullptr);
                EXPECT_EQ(state.template_args, nullptr);
              }
              EXPECT_EQ(state.names, &outer);
              EXPECT_EQ(state.args, &outer);
              EXPECT_EQ(state.template_args, &outer);
              return DName("ok");
            }).code,
            0);
}

TEST(ScopedNameTablesTest, RestoresOnFailure) {
  // outer lives outside the lambda, so the pointer put back into the state stays valid after the
  // throw has destroyed the lambda's locals.
  DNameList10 outer;
  list_init10(outer);
  EXPECT_EQ(run_in_call("", 0, [&] {
              DemangleState& state = dm_state();
              state.names = &outer;
              try {
                // inner and the guard live inside the try, so both are destroyed before the catch
                // runs and the check sees the restored pointer.
                DNameList10 inner;
                list_init10(inner);
                ScopedNameTables tables(state, &inner);
                dm_fail(DM_ERR_INVALID);
              } catch (const DemangleFailure&) {
                EXPECT_EQ(state.names, &outer);
                // Rethrown so the call still ends with DM_ERR_INVALID.
                throw;
              }
              return DName("never");
            }).code,
            DM_ERR_INVALID);
}

}  // namespace
