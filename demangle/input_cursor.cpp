/*
 * Implements the out-of-line cursor operations: prefix matching, consuming a known prefix, and
 * skipping a counted run that must lie within the input.
 */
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

void InputCursor::skip(size_t n) {
  if (left(n) < n) dm_fail(DM_ERR_INTERNAL);
  cursor += n;
}

}  // namespace zav::demangler
