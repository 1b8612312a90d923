// The plug-in keeps every path and field text in a fixed buffer of kTextSize
// bytes (the dumper's command line in one of kCommandLineSize). These helpers
// fill such buffers and never write past them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

constexpr size_t kTextSize = 1024;
constexpr size_t kCommandLineSize = 2048;

// Writes the concatenation of `parts` and a terminating NUL into `out` (of
// `out_size` bytes, at least 1). Returns true when everything fitted; otherwise
// `out` holds the empty text and the result is false, so that a path that does
// not fit is never used cut short.
bool JoinText(char* out, size_t out_size, std::initializer_list<std::string_view> parts);

// The offset of the last backslash in `text`, or std::string_view::npos.
size_t LastBackslash(std::string_view text);
