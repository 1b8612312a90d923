// Readers of decimal numbers in mangled names. Each states in its name what
// it does with a number too large for 32 bits: wrapping keeps the value
// modulo 2^32 (what the compilers' own readers do), saturating stops at
// UINT32_MAX (for a length, which then exceeds any input).
#pragma once

#include <cstdint>

#include "demangle/input_cursor.h"

namespace zav::demangler {

// The run of decimal digits at `p`, which is moved past it; no digit gives 0.
uint32_t read_decimal_wrapping(const char*& p);

// The same at the cursor, which moves past the digits.
uint32_t read_decimal_wrapping(InputCursor& in);
uint32_t read_decimal_saturating(InputCursor& in);

}  // namespace zav::demangler
