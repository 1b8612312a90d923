// How demangle tells the schemes apart by looking at a name, before any
// decoding: the leading characters of each scheme, the "_name@N" form of
// plain stdcall functions, and the GNU-style test.
#pragma once

#include <cstdint>

// A "_name@N" name: a letter or "_", then letters, digits and "_", then "@",
// then "0" or a decimal number without leading zero that is a multiple of 4,
// and nothing after it.
struct StdcallTail {
  char* at;        // the "@" between the name and the number
  uint32_t words;  // the number divided by 4 (4-byte argument words), saturated
};

// Reads `tail`, the characters after a leading "_". Returns true and fills
// `out` when they form a stdcall tail.
bool read_stdcall_tail(char* tail, StdcallTail& out);

// The GNU-style test of the name at `name`: 0 unless it starts with "_", a
// letter or a digit; then DM_SCHEME_GNU when "$" or "." occurs anywhere in
// it, otherwise DM_SCHEME_GNU_ALT when "__" occurs, otherwise 0.
uint32_t gnu_style_test(const char* name);

// The scheme value that classify mode reports for `name` (prefixes already
// skipped): Microsoft for "?" and stdcall names, Borland for "@", Watcom for
// "W?" and "T?", else the GNU-style test.
uint32_t classify_name(char* name);
