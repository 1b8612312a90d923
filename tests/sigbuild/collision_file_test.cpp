// The collision file: what it lists, that an edited file reads back, and the
// lines it refuses.
#include <gtest/gtest.h>

#include "sigbuild/collision_file.h"
#include "module_text.h"

namespace {

// The first three modules share their bytes and form one group, the last two another; the third
// name holds '#', a backslash and a non-ASCII byte, so writing it must escape them.
TEST(CollisionFile, GroupsReadBackWithTheirNames) {
  std::vector<Module> modules = {
      module_from_text("33C0C3", {"plain"}),
      module_from_text("33C0C3", {"with blank", "alias"}),
      module_from_text("33C0C3", {std::string("hash#back\\slash\x80", 16)}),
      module_from_text("31C0C3", {"other_b"}),
      module_from_text("31C0C3", {"other_a"}),
  };
  // Module 1 gets source index 1, so its comment names the second source, lib.a(two.o).
  modules[1].source = 1;
  std::vector<std::vector<size_t>> groups = {{0, 1, 2}, {3, 4}};
  std::string text = write_collision_file(modules, groups, {"lib.a(one.o)", "lib.a(two.o)"});
  // The group line lists the members with '#', backslash, blank and the 0x80 byte each written as
  // a \xHH escape, so the line can still be split at its blanks.
  EXPECT_NE(text.find("\ngroup hash\\x23back\\x5Cslash\\x80 plain with\\x20blank\n"), std::string::npos) << text;
  EXPECT_NE(text.find("# pattern 33C0C3 CRC 00 0000\n"), std::string::npos);
  // Each kept module gets a keep line and then a comment with its length as four digits, its
  // source and its other names.
  EXPECT_NE(text.find("keep with\\x20blank\n#   length 0003, from lib.a(two.o), also alias\n"), std::string::npos);

  std::vector<CollisionChoice> choices;
  size_t line = 0;
  std::string error;
  ASSERT_TRUE(parse_collision_file(text, &choices, &line, &error)) << error;
  ASSERT_EQ(choices.size(), 2u);
  // The key read back equals collision_group_key for the same group, so an edited file can be
  // matched to its group again.
  EXPECT_EQ(choices[0].key, collision_group_key(modules, groups[0]));
  EXPECT_EQ(choices[0].kept, (std::vector<std::string>{"plain", "with blank", std::string("hash#back\\slash\x80", 16)}));
  EXPECT_EQ(choices[1].key, "other_a other_b");
  // The group line puts other_a before other_b and the key follows it, while kept stays in the
  // order of the modules.
  EXPECT_EQ(choices[1].kept, (std::vector<std::string>{"other_b", "other_a"}));
  // Each choice records the line of its group line.
  EXPECT_GT(choices[1].line, choices[0].line);
}

// Hand edits are accepted: comment and blank lines, leading and trailing blanks or tabs, runs of
// blanks between names, and CRLF endings.
TEST(CollisionFile, EditedFilesWithCommentsBlanksAndCrLf) {
  std::vector<CollisionChoice> choices;
  size_t line = 0;
  std::string error;
  ASSERT_TRUE(parse_collision_file("# mine\r\n\r\n  group b \t a\r\n\tkeep a  \r\ngroup d c\r\n", &choices, &line, &error));
  ASSERT_EQ(choices.size(), 2u);
  // The key keeps the names in the order written, with the run of blank and tab reduced to one
  // space.
  EXPECT_EQ(choices[0].key, "b a");
  EXPECT_EQ(choices[0].kept, std::vector<std::string>{"a"});
  EXPECT_EQ(choices[0].line, 3u);
  EXPECT_TRUE(choices[1].kept.empty());
}

// Each refused text reports the 1-based line of its fault and a fixed message; "keepa" shows the
// word needs a blank after it, and the fourth case shows blank lines count.
TEST(CollisionFile, LinesItRefuses) {
  struct Case {
    const char* text;
    size_t line;
    const char* error;
  };
  const Case cases[] = {
      {"keep a\n", 1, "a \"keep\" line before any \"group\" line"},
      {"group a b\nkeepa\n", 2, "neither a \"group\" nor a \"keep\" line"},
      {"group a b\nkeep a\\x4\n", 2, "a malformed \\xHH escape"},
      {"group a b\n\nkeep a\\q12\n", 3, "a malformed \\xHH escape"},
      {"group a b\nkeep a\\xG1\n", 2, "a malformed \\xHH escape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<CollisionChoice> choices;
    size_t line = 0;
    std::string error;
    EXPECT_FALSE(parse_collision_file(c.text, &choices, &line, &error));
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
