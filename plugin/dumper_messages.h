// What the run shows of the dumper's standard error when a signature file
// fails to apply: its message lines, taken from the first bytes it wrote.
#pragma once

#include <cstddef>
#include <string_view>

constexpr size_t kDumperErrorCapture = 4096;  // bytes of standard error kept; the rest is read and dropped
constexpr size_t kDumperMessageLinesMax = 4;  // lines shown at most
constexpr size_t kDumperMessageLineMax = 240;  // characters shown of one line at most

struct DumperMessages {
  std::string_view lines[kDumperMessageLinesMax];  // views into the captured bytes
  size_t count = 0;
};

// The message lines of `captured`, the first bytes that dravik wrote on its
// standard error: every line after the first (its banner), in order, without
// its line end (LF or CR LF), blank lines left out, each cut to
// kDumperMessageLineMax characters, and no more than kDumperMessageLinesMax of
// them. A last line without a line end counts (the capture may end inside
// it). The views point into `captured`; nothing is copied or allocated.
DumperMessages DumperMessageLines(std::string_view captured);
