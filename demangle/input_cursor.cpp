#include "demangle/input_cursor.h"

#include "demangle/failure.h"

namespace zav::demangler {

bool starts_with(const char* p, const char* prefix) {
  for (; *prefix != '\0'; ++p, ++prefix) {
    if (*p != *prefix) return false;
  }
  return true;
}

bool InputCursor::accept(const char* text) {
  if (!starts_with(text)) return false;
  while (*text++ != '\0') ++cursor;
  return true;
}

void InputCursor::expect(char c) {
  if (take() != c) dm_fail(DM_ERR_INVALID);
}

void InputCursor::require_more() const {
  if (at_end()) dm_fail(DM_ERR_INVALID);
}

size_t InputCursor::left(size_t limit) const {
  if (cursor > input_end) return 0;
  size_t n = 0;
  while (n < limit && cursor[n] != '\0') ++n;
  return n;
}

void InputCursor::skip(size_t n) {
  if (left(n) < n) dm_fail(DM_ERR_INTERNAL);
  cursor += n;
}

}  // namespace zav::demangler
