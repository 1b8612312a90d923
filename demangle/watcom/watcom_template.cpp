// Template argument lists and the digit readers of the Watcom scheme.
#include "demangle/watcom/watcom_decoder.h"

namespace zav::demangler {

namespace {

// Digit values of the characters that end a template number.
constexpr uint32_t kNegativeEnd = 'Y' - 55;  // "Y" or "y": the value is negated
constexpr uint32_t kPositiveEnd = 'Z' - 55;  // "Z" or "z"

// Largest magnitude of a negative 32-bit number.
constexpr uint32_t kMaxNegativeMagnitude = 0x80000000u;

// number := {base-32 digit} ("Z" | "Y")
// The value wraps modulo 2^32. "Y" marks a negative number: its digits give
// the magnitude ("aY" reads -10), or, for a value beyond any 32-bit
// magnitude, the two's-complement form, which is negated ("vvvvvvbY" reads
// -21).
DName template_number(WatcomContext& ctx) {
  uint32_t value = 0;
  uint32_t digit = 0;
  // Every round consumes a character; the end of the input gives 36 or more.
  while ((digit = watcom_digit(ctx)) < 32) value = value * 32u + digit;
  if (digit == kPositiveEnd) return decimal_name(value);
  if (digit != kNegativeEnd) dm_fail(DM_ERR_INVALID);
  uint32_t magnitude = value <= kMaxNegativeMagnitude ? value : 0u - value;
  return prefix_text("-", decimal_name(magnitude));
}

}  // namespace

// template-args := {"0" number | "1" type | "?" symbol}
DName watcom_template_args(WatcomContext& ctx) {
  DName list('<');
  bool first = true;
  for (;;) {
    DName item;
    if (ctx.state.accept('0')) {
      item = template_number(ctx);
    } else if (ctx.state.accept('1')) {
      item = watcom_type(ctx, DName(), 0);
    } else if (ctx.state.accept('?')) {
      item = watcom_symbol(ctx, /*nested=*/true);
    } else {
      break;
    }
    if (!first) list_separator(list);
    list += item;
    first = false;
  }
  list += '>';
  return list;
}

// number36 := digit36 digit36
uint32_t watcom_number36(WatcomContext& ctx, bool held) {
  uint32_t high = watcom_digit(ctx);
  uint32_t low = watcom_digit(ctx);
  if (high >= 36 || low >= 36) dm_fail(DM_ERR_INVALID);
  uint32_t value = high * 36 + low;
  if (held && ctx.state.left(value) < value) dm_fail(DM_ERR_INVALID);
  return value;
}

uint32_t watcom_digit(WatcomContext& ctx) {
  char c = ctx.state.take();
  if (is_digit(c)) return static_cast<uint32_t>(c - '0');
  char upper = to_upper_ascii(c);
  return static_cast<uint32_t>(static_cast<unsigned char>(upper)) - 55u;
}

}  // namespace zav::demangler
