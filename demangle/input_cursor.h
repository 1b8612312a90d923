// The one reader of a mangled name that every scheme uses: a cursor over the
// writable input of a demangle call. The input ends at its first zero byte
// (the name's terminator, or a cut written by cut_input). No operation reads
// beyond that byte: past the end every character reads as '\0'.
//
// The cursor may stand one past the name's own terminator (an identifier
// read in a Borland mode consumes it, see read_identifier); current(),
// previous() and at_end() are defined there too, and take() never moves
// further.
#pragma once

#include <cstddef>

#include "demangle/failure.h"

namespace zav::demangler {

// True when the zero-terminated text at `p` begins with `prefix` (stops at
// the first zero byte of either).
bool starts_with(const char* p, const char* prefix);

struct InputCursor {
  // The next unread character.
  char* cursor = nullptr;
  // The whole name: first character and its terminator.
  char* input = nullptr;
  char* input_end = nullptr;

  // The character under the cursor; '\0' at the end of the input, also when
  // the cursor stands one past the name's own terminator.
  char current() const { return cursor <= input_end ? *cursor : '\0'; }
  // The character before the cursor; '\0' at the start of the name.
  char previous() const { return cursor > input ? cursor[-1] : '\0'; }
  bool at_end() const { return current() == '\0'; }

  // The character `ahead` places after the cursor; '\0' when the input ends
  // before it.
  char peek(size_t ahead = 0) const {
    if (cursor > input_end) return '\0';
    for (size_t i = 0; i < ahead; ++i) {
      if (cursor[i] == '\0') return '\0';
    }
    return cursor[ahead];
  }

  // Consumes and returns the character under the cursor; at the end of the
  // input returns '\0' and stays.
  char take() {
    const char c = current();
    if (c != '\0') ++cursor;
    return c;
  }

  // Consumes the next character when it is `c` (never the end); tells
  // whether it did.
  bool accept(char c) {
    if (c == '\0' || current() != c) return false;
    ++cursor;
    return true;
  }

  // Consumes `text` when the input continues with it; tells whether it did.
  bool accept(const char* text);

  // Consumes `c`, which must be the next character; anything else, the end
  // of the input included, makes the name invalid (dm_fail(-3)).
  void expect(char c) {
    if (take() != c) dm_fail(DM_ERR_INVALID);
  }

  // Fails the name (dm_fail(-3)) when the input is at its end.
  void require_more() const {
    if (at_end()) dm_fail(DM_ERR_INVALID);
  }

  // True when the input at the cursor continues with `text`.
  bool starts_with(const char* text) const { return cursor <= input_end && demangler::starts_with(cursor, text); }

  // The characters left in the input, counted up to `limit` at most, so that
  // a length that claims more than is there costs no more than the input.
  size_t left(size_t limit) const {
    if (cursor > input_end) return 0;
    size_t n = 0;
    while (n < limit && cursor[n] != '\0') ++n;
    return n;
  }

  // Moves the cursor `n` characters on; they must all be in the input
  // (left(n) == n), else dm_fail(-1).
  void skip(size_t n);
};

}  // namespace zav::demangler
