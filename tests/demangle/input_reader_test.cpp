// Identifier and counted readers: what ends an identifier in each mode, soft
// errors, and counts that run past the input.
#include "demangle/input_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "demangle_call.h"

using namespace zav::demangler;

namespace {

using zav::test::CallOutcome;
using zav::test::run_in_call;

// One row of kIdentifierCases; the checks after code are skipped when code is a failure.
struct IdentifierCase {
  IdentifierMode mode;
  const char* input;
  int32_t code;        // 0 or the failure
  const char* text;    // identifier returned
  long cursor;         // cursor offset afterwards (length + 1: one past the terminator)
  int32_t soft_errors; // count afterwards
};

// IDENT_MS reads up to "@" and consumes it, so "abc@def" leaves the cursor at 4. A missing "@"
// fails, and so does a '.', '%', blank or byte 0x80 before it. IDENT_WATCOM ends at "$", accepts
// '.', and fails on "@" or at the end. IDENT_BORLAND ends at "$", "@" or the end. Any other
// character gives an empty identifier and one soft error instead of a failure, and leaves the
// cursor one past that character. IDENT_BORLAND_PERCENT also ends at '%'.
const IdentifierCase kIdentifierCases[] = {
    {IDENT_MS, "abc@def", 0, "abc", 4, 0},
    {IDENT_MS, "a$b_9@", 0, "a$b_9", 6, 0},
    {IDENT_MS, "x@", 0, "x", 2, 0},
    {IDENT_MS, "@x", 0, "", 1, 0},
    {IDENT_MS, "abc", DM_ERR_INVALID, "", 0, 0},
    {IDENT_MS, "", DM_ERR_INVALID, "", 0, 0},
    {IDENT_MS, "a.b@", DM_ERR_INVALID, "", 0, 0},
    {IDENT_MS, "a%b@", DM_ERR_INVALID, "", 0, 0},
    {IDENT_MS, "a b@", DM_ERR_INVALID, "", 0, 0},
    {IDENT_MS, "a\x80@", DM_ERR_INVALID, "", 0, 0},
    {IDENT_WATCOM, "ab$cd", 0, "ab", 3, 0},
    {IDENT_WATCOM, "a.b$", 0, "a.b", 4, 0},
    {IDENT_WATCOM, "ab@", DM_ERR_INVALID, "", 0, 0},
    {IDENT_WATCOM, "ab", DM_ERR_INVALID, "", 0, 0},
    {IDENT_WATCOM, "", DM_ERR_INVALID, "", 0, 0},
    {IDENT_BORLAND, "ab$c", 0, "ab", 3, 0},
    {IDENT_BORLAND, "ab@c", 0, "ab", 3, 0},
    {IDENT_BORLAND, "ab", 0, "ab", 3, 0},
    {IDENT_BORLAND, "ab.c", 0, "", 3, 1},
    {IDENT_BORLAND, "ab%c", 0, "", 3, 1},
    {IDENT_BORLAND, "a-b$", 0, "", 2, 1},
    {IDENT_BORLAND, "\xff$", 0, "", 1, 1},
    {IDENT_BORLAND, "", 0, "", 0, 1},
    {IDENT_BORLAND_PERCENT, "ab%c", 0, "ab", 3, 0},
    {IDENT_BORLAND_PERCENT, "ab.c", 0, "", 3, 1},
    {IDENT_BORLAND_PERCENT, "", 0, "", 0, 1},
};

// cursor and soft_errors are read inside the lambda, where dm_state() belongs to this call. They
// start at -1, so a capture that never ran shows as a mismatch.
TEST(InputReaderTest, ReadIdentifier) {
  for (const IdentifierCase& c : kIdentifierCases) {
    long cursor = -1;
    int32_t soft_errors = -1;
    CallOutcome outcome = run_in_call(c.input, 0, [&] {
      DemangleState& state = dm_state();
      DName identifier = read_identifier(c.mode);
      cursor = state.cursor - state.input;
      soft_errors = state.soft_errors;
      return identifier;
    });
    SCOPED_TRACE(std::string("mode ") + std::to_string(c.mode) + " on \"" + c.input + "\"");
    EXPECT_EQ(outcome.code, c.code);
    if (c.code != 0) continue;
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_EQ(cursor, c.cursor);
    EXPECT_EQ(soft_errors, c.soft_errors);
  }
}

// A cut three characters in ends the identifier as the end of the input would; Borland mode
// accepts that end, so "abc" is returned without error.
TEST(InputReaderTest, IdentifierStopsAtACut) {
  CallOutcome outcome = run_in_call("abcdef", 0, [] {
    cut_input(dm_state().cursor + 3);
    return read_identifier(IDENT_BORLAND);
  });
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(outcome.text, "abc");
}

// soft_before is stored in the state before take_chars runs; a nonzero value changes how an
// overrun is treated.
struct TakeCase {
  int32_t soft_before;
  uint32_t n;
  const char* input;
  int32_t code;
  const char* text;  // "x" followed by what was taken
  long cursor;
  int32_t soft_after;
};

// With no soft errors, n must lie between 1 and the characters left: 5, 0 and 4294967295 all fail
// on "abc". With a nonzero count (1, 2 or -1), an overrun does not fail. Nothing is appended, the
// cursor moves to the end (3), and the count becomes exactly 1. A count that fits is still taken:
// {1, 2} gives "xab".
const TakeCase kTakeCases[] = {
    {0, 3, "abcdef", 0, "xabc", 3, 0},
    {0, 3, "abc", 0, "xabc", 3, 0},
    {0, 1, "abc", 0, "xa", 1, 0},
    {0, 5, "abc", DM_ERR_INVALID, "", 0, 0},
    {0, 0, "abc", DM_ERR_INVALID, "", 0, 0},
    {0, 4294967295u, "abc", DM_ERR_INVALID, "", 0, 0},
    {1, 5, "abc", 0, "x", 3, 1},
    {2, 0, "abc", 0, "x", 3, 1},
    {-1, 9, "abc", 0, "x", 3, 1},
    {1, 2, "abc", 0, "xab", 2, 1},
};

// take_chars appends to the name it is given, which is why every expected text starts with "x".
TEST(InputReaderTest, TakeChars) {
  for (const TakeCase& c : kTakeCases) {
    long cursor = -1;
    int32_t soft_after = 0;
    CallOutcome outcome = run_in_call(c.input, 0, [&] {
      DemangleState& state = dm_state();
      state.soft_errors = c.soft_before;
      DName name("x");
      take_chars(name, c.n);
      cursor = state.cursor - state.input;
      soft_after = state.soft_errors;
      return name;
    });
    SCOPED_TRACE(std::to_string(c.n) + " of \"" + c.input + "\" with soft errors " + std::to_string(c.soft_before));
    EXPECT_EQ(outcome.code, c.code);
    if (c.code != 0) continue;
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_EQ(cursor, c.cursor);
    EXPECT_EQ(soft_after, c.soft_after);
  }
}

// The result is a new name. With one soft error, a fitting count gets "`...'" appended and an
// overrun gives only "`...'". A count of -1 behaves like 0 when the count fits.
TEST(InputReaderTest, TakeCharsMarked) {
  const struct {
    int32_t soft_before;
    uint32_t n;
    const char* text;
  } cases[] = {{0, 2, "ab"}, {1, 2, "ab`...'"}, {1, 9, "`...'"}, {-1, 2, "ab"}};
  for (const auto& c : cases) {
    CallOutcome outcome = run_in_call("abc", 0, [&] {
      dm_state().soft_errors = c.soft_before;
      return take_chars_marked(c.n);
    });
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.text, c.text) << c.soft_before << " " << c.n;
  }
}

}  // namespace
