/*
 * Table-driven checks of DumperMessageLines on captured dumper output. The first line is dropped,
 * CR LF and LF line ends are removed and blank lines are skipped. A last line without a line end
 * is kept, long lines are cut to kDumperMessageLineMax, and at most four lines are returned.
 */
#include "plugin/dumper_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the result's count lines into strings so that whole results can be compared with
// EXPECT_EQ.
std::vector<std::string> Lines(std::string_view captured) {
  const DumperMessages messages = DumperMessageLines(captured);
  return std::vector<std::string>(messages.lines, messages.lines + messages.count);
}

struct MessagesCase {
  const char* what;
  std::string captured;
  std::vector<std::string> lines;
};

TEST(DumperMessageLines, Cases) {
  const std::string banner = "ZAV signature file dumper by the ZAV developers. Version 1.19\r\n";
  const std::string long_line(300, 'x');
  const std::vector<MessagesCase> cases = {
      {"a damaged body, CR LF",
       banner + "Warning: signature file format error (file pos=3c)\r\nError: Can't load signature file 'a.sig'\r\n",
       {"Warning: signature file format error (file pos=3c)", "Error: Can't load signature file 'a.sig'"}},
      {"LF line ends", "banner\nError: Can't open debug file 't.txt'\n", {"Error: Can't open debug file 't.txt'"}},
      {"nothing", "", {}},
      {"only the banner", banner, {}},
      {"the banner cut short", "ZAV signature file dump", {}},
      {"blank lines left out", banner + "\r\n  \r\nError: x\r\n\n", {"Error: x"}},
      {"a last line without a line end", banner + "Warning: cut", {"Warning: cut"}},
      {"a long line is cut", banner + long_line + "\r\n", {std::string(kDumperMessageLineMax, 'x')}},
      {"at most four lines", banner + "1\r\n2\r\n3\r\n4\r\n5\r\n", {"1", "2", "3", "4"}},
  };
  for (const MessagesCase& c : cases) {
    // SCOPED_TRACE adds the case's name to any failure reported inside the loop.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Lines(c.captured), c.lines);
  }
}

}  // namespace
