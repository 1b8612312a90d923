// Reading the input of the Microsoft scheme at the cursor of the current
// call, and the bound on nesting that keeps every name's recursion shallow.
#pragma once

#include "demangle/framework.h"

// The character under the cursor ('\0' at the end of the input).
inline char ms_peek() { return dm_state().current(); }

// The character after the one under the cursor ('\0' when either is the end).
inline char ms_peek_second() {
  const DemangleState& state = dm_state();
  return state.current() == '\0' ? '\0' : state.cursor[1];
}

// Consumes and returns the character under the cursor; at the end of the
// input returns '\0' and stays there.
inline char ms_take() {
  DemangleState& state = dm_state();
  const char c = state.current();
  if (c != '\0') ++state.cursor;
  return c;
}

// Consumes `c`, which must be the next character; anything else (the end of
// the input included) makes the name invalid.
inline void ms_expect(char c) {
  if (ms_take() != c) dm_fail(DM_ERR_INVALID);
}

// Fails the name when the input is at its end.
inline void ms_require_more() {
  if (dm_state().at_end()) dm_fail(DM_ERR_INVALID);
}

// Every decoder that can be reached again from within itself (types inside
// types, names inside template arguments, scopes inside scopes) holds one of
// these while it runs. Past kMaxNesting levels the name is invalid: real
// names stay below a few dozen, and the bound keeps the stack of a call small
// whatever the input.
class MsNesting {
 public:
  static constexpr unsigned kMaxNesting = 256;

  MsNesting();
  ~MsNesting();
  MsNesting(const MsNesting&) = delete;
  MsNesting& operator=(const MsNesting&) = delete;

  // Starts a new call at level 0 (a failed call unwinds its guards anyway).
  static void reset();
};
