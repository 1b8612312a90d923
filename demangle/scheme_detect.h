// How demangle tells the schemes apart by looking at a name, before any
// decoding: the leading characters of each scheme, the "_name@N" form of
// plain stdcall functions, and the GNU-style test.
#pragma once

#include <cstdint>

namespace zav::demangler {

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

// The decoders a name can go to.
enum class SchemeDecoder { kMicrosoft, kStdcall, kBorland, kWatcom, kGnuStyle };

struct DetectedScheme {
  SchemeDecoder decoder;
  // The scheme value classify mode reports: DM_SCHEME_MS for "?" and stdcall
  // names, DM_SCHEME_BORLAND for "@", DM_SCHEME_WATCOM for "W?" and "T?",
  // otherwise the GNU-style test of the whole name (0: not mangled).
  uint32_t scheme;
  // The characters that selected the scheme; the decoder starts behind them.
  int skipped;
  // The "_name@N" form, for SchemeDecoder::kStdcall.
  StdcallTail tail;
};

// Detects the scheme of `name` (prefixes already skipped) from its leading
// characters.
DetectedScheme detect_scheme(char* name);

}  // namespace zav::demangler
