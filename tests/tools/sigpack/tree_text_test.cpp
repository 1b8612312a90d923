// Reading tree dumps back: what a dump says goes into the draft, and every
// text that cannot be packed is refused at its line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sigfile/tree_reader.h"
#include "sigfile/writer/tree_encoder.h"
#include "tools/sigpack/tree_text.h"

namespace {

TEST(TreeText, ModuleLineFieldsGoIntoTheDraft) {
  DraftTree tree;
  TextError error;
  ASSERT_TRUE(parse_tree_dump("558B..83:\r\n"
                              "  0. 1E 1234 0040 (l)0000:_a 0010:_b (0021: C3) (REF -0005: _c d\t\x01\xFF)\r\n"
                              "  1. 00 0000 7FFF (d?)-FFFF8000:(x) -0020: 7FFF:a:b (REF 0000: )\r\n",
                              &tree, &error))
      << error.line << ": " << error.message;
  ASSERT_EQ(tree.nodes.size(), 2u);
  ASSERT_EQ(tree.nodes[0].children.size(), 1u);
  const DraftChild& child = tree.nodes[0].children[0];
  EXPECT_EQ(child.line, 1u);
  ASSERT_EQ(child.pattern.size(), 4u);
  EXPECT_EQ(child.pattern[1].value, 0x8B);
  EXPECT_EQ(child.pattern[2].fixed, 0);
  EXPECT_EQ(child.pattern[3].value, 0x83);
  // The module lines go into the node that the child's `node` index points at, not into node 0.
  const std::vector<DraftModule>& modules = tree.nodes[child.node].modules;
  ASSERT_EQ(modules.size(), 2u);
  const DraftModule& a = modules[0];
  EXPECT_EQ(a.line, 2u);
  EXPECT_EQ(a.crc_length, 0x1E);
  EXPECT_EQ(a.crc_value, 0x1234);
  EXPECT_EQ(a.length, 0x40);
  ASSERT_EQ(a.libfuncs.size(), 2u);
  EXPECT_EQ(a.libfuncs[0].flags, SIG_LF_L);
  EXPECT_EQ(a.libfuncs[1].name, "_b");
  EXPECT_EQ(a.libfuncs[1].offset, 0x10);
  EXPECT_EQ(a.tail_offset, 0x21);
  EXPECT_EQ(a.tail_byte, 0xC3);
  EXPECT_TRUE(a.has_reference);
  EXPECT_EQ(a.reference_offset, -5);
  // The referenced name runs up to the closing parenthesis and keeps blanks, tabs, control bytes
  // and high bytes as they are.
  EXPECT_EQ(a.reference_name, "_c d\t\x01\xFF");
  const DraftModule& b = modules[1];
  ASSERT_EQ(b.libfuncs.size(), 3u);
  EXPECT_EQ(b.libfuncs[0].flags, SIG_LF_D | SIG_LF_Q);
  EXPECT_EQ(b.libfuncs[0].offset, INT16_MIN);
  EXPECT_EQ(b.libfuncs[0].name, "(x)");
  EXPECT_EQ(b.libfuncs[1].offset, -0x20);
  EXPECT_EQ(b.libfuncs[1].name, "");
  EXPECT_EQ(b.libfuncs[2].name, "a:b");
  EXPECT_EQ(b.tail_offset, kSigNoTail);
  EXPECT_EQ(b.reference_offset, 0);
  // "(REF 0000: )" still sets a reference, with offset 0 and an empty name.
  EXPECT_EQ(b.reference_name, "");
}

// `levels` nested empty patterns over one module.
std::string nested_text(size_t levels) {
  std::string text;
  for (size_t i = 0; i < levels; ++i) text += std::string(2 * i, ' ') + ":\n";
  return text + std::string(2 * levels, ' ') + "0. 00 0000 0000 0000:f\n";
}

struct BadText {
  const char* defect;
  std::string text;
  size_t line;
  const char* message;  // the start of the message
};

// The module fields end in a blank, so each case appends only its names, tail and reference.
const char kModule[] = "0. 00 0000 0000 ";

// A case may be refused either by the parser or by encode_tree; the test below accepts either one,
// as long as the line and the start of the message match. NestedTooDeep is refused at line
// kSigMaxTreeDepth + 1, the last pattern line that nested_text writes.
const BadText kBadTexts[] = {
    {"Empty", "", 1, "the tree is empty"},
    {"BlankLine", "0. 00 0000 0000 0000:f\n\n", 2, "an empty line"},
    {"OddIndentation", "55:\n 0. 00 0000 0000 0000:f\n", 2, "the indentation is odd"},
    {"DepthJump", "55:\n    0. 00 0000 0000 0000:f\n", 2, "the indentation jumps"},
    {"PatternLineInALeaf", "0. 00 0000 0000 0000:f\n55:\n", 2, "a pattern line among the module lines"},
    {"ModuleLineInAnInnerNode", "55:\n  0. 00 0000 0000 0000:f\n0. 00 0000 0000 0000:g\n", 3,
     "a module line among the pattern lines"},
    {"PatternInLowerCase", "5a:\n", 1, "expected a pattern"},
    {"PatternWithoutColon", "558B\n", 1, "expected a pattern"},
    {"PatternOfOddLength", "558:\n", 1, "expected a pattern"},
    {"PatternLongerThan32", std::string(66, '.') + ":\n  0. 00 0000 0000 0000:f\n", 1, "the pattern is longer"},
    {"NothingBelowAPattern", "55:\n66:\n  0. 00 0000 0000 0000:f\n", 1, "nothing follows this pattern"},
    {"NestedTooDeep", nested_text(kSigMaxTreeDepth + 1), kSigMaxTreeDepth + 1, "the tree is nested more than"},
    {"ModuleIndexOutOfOrder", "0. 00 0000 0000 0000:f\n0. 00 0000 0000 0000:g\n", 2, "the module's index is 0"},
    {"ModuleIndexWithLeadingZero", "00. 00 0000 0000 0000:f\n", 1, "expected a module line"},
    {"ShortCrcValue", "0. 00 000 0000 0000:f\n", 1, "expected a module line"},
    {"ModuleLengthAbove7FFF", "0. 00 0000 8000 0000:f\n", 1, "the module length is above"},
    {"ModuleWithoutNames", "0. 00 0000 0000\n", 1, "a module line without names"},
    {"OnlyABlankAfterTheFields", "0. 00 0000 0000 \n", 1, "expected a name"},
    {"NameWithABlank", std::string(kModule) + "0000:a b\n", 1, "expected a name"},
    {"NameWithAControlByte", std::string(kModule) + "0000:a\tb\n", 1, "the name 'a\tb' holds a control byte"},
    {"NameOf1024Bytes", std::string(kModule) + "0000:" + std::string(1024, 'n') + "\n", 1, "the name"},
    {"OffsetAbove7FFF", std::string(kModule) + "8000:f\n", 1, "expected a name"},
    {"NegativeZero", std::string(kModule) + "-0000:f\n", 1, "expected a name"},
    {"OffsetOfThreeDigits", std::string(kModule) + "000:f\n", 1, "expected a name"},
    {"OffsetNoStepReaches", std::string(kModule) + "0000:a -FFFF8000:b\n", 1, "the offset of 'b' lies 8000 away"},
    {"EmptyFlags", std::string(kModule) + "()0000:f\n", 1, "expected a name"},
    {"FlagsOutOfOrder", std::string(kModule) + "(ld)0000:f\n", 1, "expected a name"},
    {"UnknownFlag", std::string(kModule) + "(x)0000:f\n", 1, "expected a name"},
    {"TailBeforeTheNames", std::string(kModule) + "(0010: 90)\n", 1, "expected one tail"},
    {"NameAfterTheTail", std::string(kModule) + "0000:f (0010: 90) 0000:g\n", 1, "expected a name"},
    {"TwoTails", std::string(kModule) + "0000:f (0010: 90) (0011: 90)\n", 1, "expected one tail"},
    {"TailOffsetAbove7FFF", std::string(kModule) + "0000:f (FFFF: 90)\n", 1, "the tail offset is above"},
    {"ReferenceWithoutParenthesis", std::string(kModule) + "0000:f (REF 0001: r\n", 1, "expected a reference"},
    {"ReferenceOffset8000", std::string(kModule) + "0000:f (REF -FFFF8000: r)\n", 1, "the reference offset is"},
    {"ReferenceWithACarriageReturn", std::string(kModule) + "0000:f (REF 0001: a\rb)\n", 1,
     "the referenced name holds a line end"},
    {"ReferenceNameOf255", std::string(kModule) + "0000:f (REF -0001: " + std::string(255, 'r') + ")\n", 1,
     "the referenced name is longer"},
};

// Text that parses must then be refused by encode_tree, and its DraftError supplies the line and
// message in place of the parser's TextError.
TEST(TreeText, TextsThatCannotBePackedAreRefusedAtTheirLine) {
  for (const BadText& c : kBadTexts) {
    SCOPED_TRACE(c.defect);
    DraftTree tree;
    TextError text_error;
    size_t line = 0;
    std::string message;
    if (!parse_tree_dump(c.text, &tree, &text_error)) {
      line = text_error.line;
      message = text_error.message;
    } else {
      std::string body;
      DraftError error;
      // The line and message are read even if encoding succeeds, so the comparisons below still
      // report which case slipped through.
      EXPECT_FALSE(encode_tree(tree, &body, &error));
      line = error.line;
      message = error.message;
    }
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(message.substr(0, std::strlen(c.message)), c.message) << message;
  }
}

// Text with LF line ends, with CRLF line ends, and with no end on the last line must all give the
// same two-node tree.
TEST(TreeText, LineEndsMayBeLfOrCrLfAndTheLastMayBeMissing) {
  for (const char* text : {"55:\n  0. 00 0000 0000 0000:f\n", "55:\r\n  0. 00 0000 0000 0000:f\r\n",
                           "55:\n  0. 00 0000 0000 0000:f"}) {
    DraftTree tree;
    TextError error;
    ASSERT_TRUE(parse_tree_dump(text, &tree, &error)) << error.message;
    ASSERT_EQ(tree.nodes.size(), 2u);
    // Node 1 is the node below the pattern "55", and it holds the single module.
    EXPECT_EQ(tree.nodes[1].modules.at(0).libfuncs.at(0).name, "f");
  }
}

}  // namespace
