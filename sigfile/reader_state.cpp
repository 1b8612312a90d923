/*
 * Holds the reader's one shared state, with an arena string copy and a warning report.
 */
#include "sigfile/reader_state.h"

#include <cstdarg>
#include <cstring>

#include "base/messages.h"

ReaderState g_reader;

char* tree_strdup(const char* text) {
  if (text == nullptr) return nullptr;
  // The size counts the terminating NUL, so the copy keeps it.
  size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(tree_alloc(size, 1));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

void sig_warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  msg_vreport(MSG_WARNING, format, args);
  va_end(args);
}
