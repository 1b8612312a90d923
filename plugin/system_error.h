// The system's own words for a failed Win32 call.
#pragma once

#include <windows.h>

#include <cstddef>

// Writes the system's text for the error code `code` (as GetLastError gives
// it) into `out` (of `out_size` bytes, at least 1), without the line end the
// system puts after it; "error <code>" when the system has no text for it.
// The text is cut to fit.
void SystemErrorText(DWORD code, char* out, size_t out_size);
