// Encoded numbers.
//
//   number ::= "0".."9"            the values 1 to 10
//            | ("A".."P")* "@"     base 16, "A" = 0 ... "P" = 15, most
//                                  significant first; "@" alone is 0
// The value is unsigned 32-bit; longer numbers wrap.
#include "demangle/ms/ms_decoders.h"

namespace zav::demangler {

namespace {

bool is_hex_letter(char c) { return c >= 'A' && c <= 'P'; }

// Reads a number strictly: any other character, the end included, is invalid.
uint32_t read_number() {
  DemangleState& state = dm_state();
  const char c = state.take();
  if (is_digit(c)) return static_cast<uint32_t>(c - '0') + 1;
  uint32_t value = 0;
  for (char d = c; d != '@'; d = state.take()) {
    if (!is_hex_letter(d)) dm_fail(DM_ERR_INVALID);
    value = value * 16 + static_cast<uint32_t>(d - 'A');
  }
  return value;
}

}  // namespace

DName ms_number() { return decimal_name(read_number()); }

DName ms_signed_number() {
  DemangleState& state = dm_state();
  state.require_more();
  if (state.current() != '?') return ms_number();
  state.take();
  return prefix_text("-", ms_number());
}

int64_t ms_number_value() {
  DemangleState& state = dm_state();
  const char c = state.current();
  if (is_digit(c)) {
    state.take();
    return c - '0' + 1;
  }
  if (c == '\0') return 0;
  if (c != '@' && !is_hex_letter(c)) return -1;

  uint32_t value = 0;
  for (char d = state.take(); d != '@'; d = state.take()) {
    if (d == '\0') return 0;
    if (!is_hex_letter(d)) {  // left for the caller, like a bad first character
      --state.cursor;
      return -1;
    }
    value = value * 16 + static_cast<uint32_t>(d - 'A');
  }
  return value;
}

}  // namespace zav::demangler
