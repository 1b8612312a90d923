/*
 * The wrapping readers multiply in 32 bits, so overflow wraps modulo 2^32. The saturating reader
 * works in 64 bits and clamps to UINT32_MAX after every digit, so value * 10 + 9 never overflows.
 */
#include "demangle/number_reader.h"

#include <algorithm>

#include "demangle/char_class.h"

namespace zav::demangler {

uint32_t read_decimal_wrapping(const char*& p) {
  uint32_t value = 0;
  for (; is_digit(*p); ++p) value = value * 10 + static_cast<uint32_t>(*p - '0');
  return value;
}

uint32_t read_decimal_wrapping(InputCursor& in) {
  uint32_t value = 0;
  while (is_digit(in.current())) value = value * 10 + static_cast<uint32_t>(in.take() - '0');
  return value;
}

uint32_t read_decimal_saturating(InputCursor& in) {
  uint64_t value = 0;
  while (is_digit(in.current())) {
    value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(in.take() - '0'), UINT32_MAX);
  }
  return static_cast<uint32_t>(value);
}

}  // namespace zav::demangler
