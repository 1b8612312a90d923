// Whole files read into and written from memory, the one way the tools do it.
#pragma once

#include <string>
#include <string_view>

// Appends the bytes of the file at `path` to `bytes`; false when it cannot be
// opened or read.
bool ReadWholeFile(const std::string& path, std::string* bytes);

// Writes `bytes` as the file at `path`, replacing it; on any failure removes
// what was written and returns false.
bool WriteWholeFile(const std::string& path, std::string_view bytes);
