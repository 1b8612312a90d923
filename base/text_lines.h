// The lines of a text, split once for every reader of line-oriented input.
#pragma once

#include <string_view>
#include <vector>

// The lines of `text`, viewing it. LF ends a line, and so does CR LF (the CR
// is not part of the line); a final line end does not start another line.
std::vector<std::string_view> split_lines(std::string_view text);
