/*
 * Scans for LF starting just past the first one, so the banner before it is skipped, and nothing
 * is returned when there is no LF at all.
 */
#include "plugin/dumper_messages.h"

#include <algorithm>

DumperMessages DumperMessageLines(std::string_view captured) {
  DumperMessages messages;
  size_t begin = captured.find('\n');
  if (begin == std::string_view::npos) return messages;
  for (++begin; begin < captured.size() && messages.count < kDumperMessageLinesMax;) {
    const size_t lf = captured.find('\n', begin);
    const size_t end = lf == std::string_view::npos ? captured.size() : lf;
    std::string_view line = captured.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A line of only blanks and tabs is dropped without using one of the slots.
    if (line.find_first_not_of(" \t") != std::string_view::npos)
      messages.lines[messages.count++] = line.substr(0, std::min(line.size(), kDumperMessageLineMax));
    begin = end + 1;
  }
  return messages;
}
