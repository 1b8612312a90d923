// The per-call state: cuts into the input and their restoration, the result
// word fields, and reading around the end of the input.
#include "demangle/demangle_state.h"

#include <gtest/gtest.h>

#include <string>

#include "demangle_call.h"

using namespace zav::demangler;

namespace {

using zav::test::CallOutcome;
using zav::test::run_in_call;

// Cutting at cursor+3 writes a terminator there, so "abc" reads as the whole input; the checked
// restore (mode 1) passes only because the cursor was first moved onto the cut, and the saved '_'
// comes back, leaving "_12".
TEST(DemangleStateTest, CutEndsTheInputUntilRestored) {
  std::string seen_cut, seen_restored;
  CallOutcome outcome = run_in_call("abc_12", 0, [&] {
    DemangleState& state = dm_state();
    cut_input(state.cursor + 3);
    seen_cut = state.cursor;
    state.cursor += 3;
    restore_cuts(1);
    seen_restored = state.cursor;
    return DName("x");
  });
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(seen_cut, "abc");
  EXPECT_EQ(seen_restored, "_12");
}

// The cut is at offset 4 and the cursor is left at offset 2. Mode 1 then reports DM_ERR_INVALID
// unless a soft error has already been counted, and mode -1 restores without looking at the
// cursor.
TEST(DemangleStateTest, CheckedRestoreRequiresTheCursorAtTheCut) {
  struct Case {
    int mode;
    int32_t soft_errors;
    int32_t expected;
  } cases[] = {
      {1, 0, DM_ERR_INVALID},  // the decoder stopped before the cut
      {1, 1, 0},               // ... which a soft error excuses
      {-1, 0, 0},              // unchecked
  };
  for (const Case& c : cases) {
    CallOutcome outcome = run_in_call("abcdef", 0, [&] {
      DemangleState& state = dm_state();
      state.soft_errors = c.soft_errors;
      cut_input(state.cursor + 4);
      state.cursor += 2;
      restore_cuts(c.mode);
      return DName("x");
    });
    EXPECT_EQ(outcome.code, c.expected) << c.mode << " " << c.soft_errors;
  }
}

TEST(DemangleStateTest, RestoreOfEverythingUndoesCutsInReverse) {
  std::string after;
  run_in_call("abcdef", 0, [&] {
    DemangleState& state = dm_state();
    cut_input(state.cursor + 4);
    cut_input(state.cursor + 2);
    cut_input(state.cursor + 4);  // the same place twice: the first saved byte wins back
    // The cuts are undone newest first. The third cut at offset 4 saved the terminator that the
    // first one wrote, the second cut gives back 'c', and the first gives back 'e' last. That
    // order is why the original byte, not a terminator, ends up at offset 4.
    restore_cuts(0);
    after = state.cursor;
    restore_cuts(0);  // nothing left: no effect
    return DName("x");
  });
  EXPECT_EQ(after, "abcdef");
}

// dm_try returns the failure while the cuts still stand, so the name reads "a". Only destroying
// the DemangleCall at the end of the block writes both saved bytes back.
TEST(DemangleStateTest, CallRestoresTheInputAfterAFailure) {
  char name[] = "abcdef";
  {
    DemangleCall call(name, 0);
    EXPECT_EQ(dm_try([&] {
                cut_input(name + 1);
                cut_input(name + 3);
                dm_fail(DM_ERR_INVALID);
              }),
              DM_ERR_INVALID);
    EXPECT_EQ(std::string(name), "a");
  }
  EXPECT_EQ(std::string(name), "abcdef");
}

TEST(DemangleStateTest, CutOutsideTheInputIsAnInternalFailure) {
  // Offset -1 lies before the input and offset 7 one past its terminator at offset 6; either cut
  // gives DM_ERR_INTERNAL.
  for (int offset : {-1, 7}) {
    CallOutcome outcome = run_in_call("abcdef", 0, [&] {
      cut_input(dm_state().cursor + offset);
      return DName("x");
    });
    EXPECT_EQ(outcome.code, DM_ERR_INTERNAL) << offset;
  }
}

// dm_try passes -3, -4 and -1 through and reports any other raised value, 0 and positive ones
// included, as -1.
TEST(DemangleStateTest, FailureCodesAsTheEntryReportsThem) {
  const struct {
    int32_t raised, reported;
  } cases[] = {{-3, -3}, {-4, -4}, {-1, -1}, {-5, -1}, {7, -1}, {0, -1}};
  char name[] = "x";
  DemangleCall call(name, 0);
  for (const auto& c : cases) EXPECT_EQ(dm_try([&] { dm_fail(c.raised); }), c.reported) << c.raised;
}

// set_info clears a field before writing it, so CDECL replaces THISCALL. The argument count keeps
// eight bits: 0x1FF reads back as 0xFF and shows as 0xFF00 in the word.
TEST(DemangleStateTest, ResultWordFields) {
  uint32_t result = 0, access = 0, count = 0;
  run_in_call("", 0, [&] {
    DemangleState& state = dm_state();
    state.result = DM_SCHEME_MS | DMI_STATIC;
    state.set_info(DMI_ACCESS, DMI_ACCESS_PROTECTED);
    state.set_info(DMI_ARGCOUNT, 0x1FF);  // bits beyond the field are dropped
    state.set_info(DMI_CONVENTION, DMI_CONV_THISCALL);
    state.set_info(DMI_CONVENTION, DMI_CONV_CDECL);  // replaces, not ORs
    result = state.result;
    access = state.info(DMI_ACCESS);
    count = state.info(DMI_ARGCOUNT);
    return DName("x");
  });
  EXPECT_EQ(result, 0x1002FF62u);
  EXPECT_EQ(access, 3u);
  EXPECT_EQ(count, 0xFFu);
}

TEST(DemangleStateTest, ReadingPastTheTerminatorGivesTheEnd) {
  char current = 'x', previous = 'x';
  bool at_end = false;
  run_in_call("ab", 0, [&] {
    DemangleState& state = dm_state();
    state.cursor = state.input_end + 1;  // where an identifier that ran into the end leaves it
    // Both reads stop at the end: with the cursor one past the terminator, current and previous
    // each give '\0'.
    current = state.current();
    previous = state.previous();
    at_end = state.at_end();
    return DName("x");
  });
  EXPECT_EQ(current, '\0');
  EXPECT_EQ(previous, '\0');
  EXPECT_TRUE(at_end);
}

}  // namespace
