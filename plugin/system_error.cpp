/*
 * Turns a Win32 error code into the system's message text for the log.
 */
#include "plugin/system_error.h"

#include <cstdio>

void SystemErrorText(DWORD code, char* out, size_t out_size) {
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, /*lpSource=*/nullptr,
                                code, /*dwLanguageId=*/0, out, static_cast<DWORD>(out_size), /*Arguments=*/nullptr);
  while (length > 0 && (out[length - 1] == '\r' || out[length - 1] == '\n' || out[length - 1] == ' ')) --length;
  // Trailing CR, LF and blanks are trimmed first, so a message made only of such characters also
  // falls back to "error <code>".
  if (length == 0) {
    std::snprintf(out, out_size, "error %lu", static_cast<unsigned long>(code));
  } else {
    out[length] = '\0';
  }
}
