// Readers of the input at the cursor of the current call: identifiers, and
// counted runs of characters. Letters and digits are ASCII only; bytes from
// 0x80 upwards are neither.
#pragma once

#include <cstdint>

#include "demangle/dname.h"

namespace zav::demangler {

// What ends an identifier and what breaks it, per scheme:
//
//   character          MS       WATCOM   BORLAND       BORLAND_PERCENT
//   letter, digit, _   part     part     part          part
//   $                  part     ends     ends          ends
//   .                  invalid  part     soft error    soft error
//   @                  ends     invalid  ends          ends
//   %                  invalid  invalid  soft error    ends
//   end of input       invalid  invalid  ends          ends
//   any other          invalid  invalid  soft error    soft error
enum IdentifierMode : int {
  IDENT_MS = 0,
  IDENT_WATCOM = 1,
  IDENT_BORLAND = 2,
  IDENT_BORLAND_PERCENT = 3,
};

// Reads an identifier and consumes the character that ended it, the zero byte
// included: after an identifier that ran into the end of the input (Borland
// modes) the cursor stands one past the terminator and the caller steps back
// before reading on (DemangleState::previous() is then '\0').
// Returns the identifier (empty when the ending character came first), as a
// piece referring to the input. Invalid: dm_fail(-3). Soft error: the
// soft-error count becomes 1, the characters read are dropped, an empty name
// is returned and the cursor stands after the offending character.
// At the end of the input on entry: MS and Watcom modes fail with -3; the
// Borland modes set the soft-error count to 1 and return an empty name
// without moving the cursor.
DName read_identifier(IdentifierMode mode);

// Appends the next `n` characters of the input to `name` and advances past
// them. When n is 0 or more than the characters left: with no soft error so
// far, dm_fail(-3); otherwise the soft-error count becomes 1, nothing is
// appended and the cursor moves to the end of the input.
void take_chars(DName& name, uint32_t n);

// take_chars into a new name, then truncation_mark when a soft error is set
// (count above 0).
DName take_chars_marked(uint32_t n);

}  // namespace zav::demangler
