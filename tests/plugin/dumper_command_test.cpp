/*
 * Checks BuildDumperCommandLine in two ways. The dumper path, the signature file and the output
 * file must each be quoted. A command line that does not fit the buffer together with its
 * terminator must give false and leave an empty string.
 */
#include "plugin/dumper_command.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DumperCommandLine, QuotesTheProgramAndBothFiles) {
  char out[2048];
  ASSERT_TRUE(BuildDumperCommandLine("C:\\Program Files\\zav\\dravik.exe", "C:\\sigs\\vc 6.sig",
                                     "C:\\temp\\\\zs_temp.txt", out, sizeof out));
  EXPECT_STREQ(out,
               "\"C:\\Program Files\\zav\\dravik.exe\" \"C:\\sigs\\vc 6.sig\"  \"C:\\temp\\\\zs_temp.txt\"");
}

TEST(DumperCommandLine, ThatDoesNotFitIsNotBuilt) {
  std::string dumper(2048 - 11, 'd');  // with quotes, blanks, "s" and "t": 2048 characters
  char out[2048] = "x";
  EXPECT_FALSE(BuildDumperCommandLine(dumper.c_str(), "s", "t", out, sizeof out));
  EXPECT_STREQ(out, "");
  // With one character fewer, the terminator fits exactly.
  dumper.pop_back();
  EXPECT_TRUE(BuildDumperCommandLine(dumper.c_str(), "s", "t", out, sizeof out));
}

}  // namespace
