/*
 * Implements LineCursor's field readers over its remaining view rest_. Each reader checks the
 * whole field first and removes the prefix only on success, so a failed read leaves the cursor
 * where it was. at_text shortens the rest of a line for messages.
 */
#include "text_lines.h"

bool LineCursor::literal(std::string_view text) {
  if (!starts_with(text)) return false;
  rest_.remove_prefix(text.size());
  return true;
}

bool LineCursor::hex(int digits, uint32_t* value) {
  // With too few characters, or a lower-case digit, nothing is taken.
  if (rest_.size() < static_cast<size_t>(digits)) return false;
  uint32_t v = 0;
  for (int i = 0; i < digits; ++i) {
    char c = rest_[static_cast<size_t>(i)];
    uint32_t d;
    if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
    else return false;
    v = v << 4 | d;
  }
  rest_.remove_prefix(static_cast<size_t>(digits));
  *value = v;
  return true;
}

bool LineCursor::decimal(uint32_t max, uint32_t* value) {
  size_t n = 0;
  uint64_t v = 0;
  while (n < rest_.size() && rest_[n] >= '0' && rest_[n] <= '9') {
    v = v * 10 + static_cast<uint64_t>(rest_[n] - '0');
    // The check runs after each digit in 64 bits, so a long run of digits fails as soon as it
    // passes max, before it can overflow.
    if (v > max) return false;
    ++n;
  }
  // "0" passes but "07" fails, as does a line that does not start with a digit.
  if (n == 0 || (n > 1 && rest_[0] == '0')) return false;
  rest_.remove_prefix(n);
  *value = static_cast<uint32_t>(v);
  return true;
}

std::string_view LineCursor::until(char stop) {
  // When stop is absent, end is npos, substr takes the rest, and the cursor ends at the end of the
  // line.
  size_t end = rest_.find(stop);
  std::string_view taken = rest_.substr(0, end);
  rest_.remove_prefix(taken.size());
  return taken;
}

std::string at_text(std::string_view rest) {
  constexpr size_t kShown = 40;
  if (rest.empty()) return "at the end of the line";
  std::string shown(rest.substr(0, kShown));
  if (rest.size() > kShown) shown += "...";
  return "at '" + shown + "'";
}
