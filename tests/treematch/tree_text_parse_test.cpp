/*
 * Tests ParseTreeText and LoadTreeText: the record for each line, the table's subtree_end steps
 * and max_depth, depth limits, line ends and backslashes, garbage that must stay inside its
 * buffer, and agreement with PlainParse on random dumps. Describe prints a record in a short P or
 * M form, so a whole table compares as a vector of strings. Parse expects a table; the too-deep
 * cases call ParseTreeText directly to see null and TREE_TEXT_TOO_DEEP.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "plain_parse.h"
#include "treematch/tree_table.h"
#include "random_tree_text.h"
#include "temp_dir.h"

namespace {

// Lines joined into a tree dump text, each ending with CR LF.
std::string Dump(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Parse reports a missing table through EXPECT_TRUE only; callers that dereference it must have a
// table.
TreeTableOwner Parse(const std::string& text) {
  TreeTableOwner table(ParseTreeText(text.data(), text.size()));
  EXPECT_TRUE(table);
  return table;
}

// A record in a few words: "P<depth> <pattern>" for a pattern record, its
// bytes as the dump writes them, or "M<depth> <CRC length> <CRC value> <name>".
std::string Describe(const TreeRecord& record) {
  char text[160];
  if (record.kind == TREE_MODULE) {
    std::snprintf(text, sizeof text, "M%u %02X %04X %s", record.depth, record.crc_length, record.crc_value,
                  record.name);
    return text;
  }
  std::string pattern;
  // Variable positions print as "..", fixed ones as two upper-case hex digits.
  for (unsigned k = 0; k < record.pattern_length; ++k) {
    if (record.pattern.variable[k]) {
      pattern += "..";
    } else {
      std::snprintf(text, sizeof text, "%02X", record.pattern.value[k]);
      pattern += text;
    }
  }
  std::snprintf(text, sizeof text, "P%u %s", record.depth, pattern.c_str());
  return text;
}

std::vector<std::string> DescribeAll(const TreeTable& table) {
  std::vector<std::string> records;
  for (uint32_t i = 0; i < table.count; ++i) records.push_back(Describe(table.records[i]));
  return records;
}

// The larger example of the dump text: two levels of patterns, two leaves of
// one CRC group each and a leaf of two groups, flags, a tail and a reference.
const std::vector<std::string> kExampleDump = {
    "558BEC:",
    "  83EC..:",
    "    0. 10 ABCD 0020 0000:_f",
    "    1. 12 0101 0035 (d)0000:_g (l?)0010:_h (0012: 90)",
    "  53:",
    "    0. 00 0000 000A 0000:_i",
    "E8........:",
    "  0. 00 0000 0005 0000:_j (REF -0001: _k)",
};

TEST(TreeTextParse, ExampleDumpGivesOneRecordPerLine) {
  const TreeTableOwner table = Parse(Dump(kExampleDump));
  const std::vector<std::string> expected = {
      "P0 558BEC",          "P1 83EC..", "M2 10 ABCD _f", "M2 12 0101 _g",
      "P1 53",              "M2 00 0000 _i", "P0 E8........", "M1 00 0000 _j",
  };
  EXPECT_EQ(DescribeAll(*table), expected);
}

TEST(TreeTextParse, ExampleDumpStepsSkipWholeSubtrees) {
  const TreeTableOwner table = Parse(Dump(kExampleDump));
  // subtree_end is the index just past a record's subtree: 558BEC at 0 covers records 1 to 5,
  // giving 6; 83EC.. at 1 covers 2 and 3, giving 4; each module gives its own index + 1.
  const std::vector<uint32_t> expected = {6, 4, 3, 4, 6, 6, 8, 8};
  std::vector<uint32_t> ends;
  for (uint32_t i = 0; i < table->count; ++i) ends.push_back(table->steps[i].subtree_end);
  EXPECT_EQ(ends, expected);
  EXPECT_EQ(table->max_depth, 2);
}

struct LineCase {
  const char* what;
  std::string line;
  std::string record;
};

TEST(TreeTextParse, Lines) {
  const std::string name70(70, 'n');
  // "module line cut inside the CRC value" reads missing digits as 0, giving 1200; "55..83. :"
  // holds ". ", so it is a module line whose fields, all past its colon, read as 0 with an empty
  // name.
  const std::vector<LineCase> cases = {
      {"fixed and variable bytes", "558B..83:", "P0 558B..83"},
      {"depth from two-blank units", "    53:", "P2 53"},
      {"lower-case digits", "5a8bec:", "P0 5A8BEC"},
      {"pattern of length 0", "  :", "P1 "},
      {"32 pairs", std::string(64, 'B') + ":", "P0 " + std::string(64, 'B')},
      {"pairs after 32 are cut", std::string(80, 'A') + ":", "P0 " + std::string(64, 'A')},
      {"single character at the line end is no pair", "558", "P0 55"},
      {"non-digit reads as 0", "G5:", "P0 05"},
      {"module line fields", "0. 1E 1234 0040 (l)0000:_a 0010:_b (0021: C3) (REF -0005: _c)",
       "M0 1E 1234 _a"},
      {"indented module line", "      3. 05 00FF 0010 0000:_x", "M3 05 00FF _x"},
      {"index of two digits", "12. 05 00FF 0010 0000:_x", "M0 05 00FF _x"},
      {"name after flags", "0. 10 ABCD 0020 (d!)0000:_flagged", "M0 10 ABCD _flagged"},
      {"name after a negative offset", "0. 10 ABCD 0020 -0020:_negative", "M0 10 ABCD _negative"},
      {"name after flags and sign", "0. 10 ABCD 0020 (d!)-0020:_both", "M0 10 ABCD _both"},
      {"name after the widest offset", "0. 10 ABCD 0020 -FFFF8000:_lowest", "M0 10 ABCD _lowest"},
      {"empty first name", "0. 10 ABCD 0020 0010: 0020:_second", "M0 10 ABCD "},
      {"name ends at the line end", "0. 10 ABCD 0020 0000:_last", "M0 10 ABCD _last"},
      {"name of 70 characters keeps 63", "0. 00 0000 0020 0000:" + name70,
       "M0 00 0000 " + std::string(63, 'n')},
      {"module line cut before its name", "0. 1E 1234", "M0 1E 1234 "},
      {"module line cut inside the CRC value", "0. 1E 12", "M0 1E 1200 "},
      {"flags group never closed", "0. 1E 1234 0040 (dl", "M0 1E 1234 "},
      {"first '. ' decides, even late in the line", "55..83. :", "M0 00 0000 "},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TreeTableOwner table = Parse(Dump({c.line}));
    // Each case is one CR-ended line and must give exactly one record.
    ASSERT_EQ(table->count, 1u);
    EXPECT_EQ(Describe(table->records[0]), c.record);
  }
}

struct TextCase {
  const char* what;
  std::string text;
  std::vector<std::string> records;
};

std::string Indented(unsigned depth, const std::string& line) { return std::string(2 * depth, ' ') + line; }

// Every depth that a dump of dravik can hold is kept as it stands, also beyond
// what one byte holds.
TEST(TreeTextParse, DepthsUpToTheDeepestAreKept) {
  for (unsigned depth : {254u, 255u, 256u, kTreeDepthMax}) {
    SCOPED_TRACE(depth);
    const TreeTableOwner table =
        Parse(Dump({"90:", Indented(depth - 1, "AA:"), Indented(depth, "0. 00 0000 0010 0000:_aa")}));
    EXPECT_EQ(DescribeAll(*table), (std::vector<std::string>{"P0 90", "P" + std::to_string(depth - 1) + " AA",
                                                             "M" + std::to_string(depth) + " 00 0000 _aa"}));
    EXPECT_EQ(table->max_depth, depth);
  }
}

struct RefusedCase {
  const char* what;
  std::string text;
};

// A text indented deeper than a table holds gives no table at all, whichever
// line it is; lines that are no part of the text do not count.
TEST(TreeTextParse, TextIndentedTooDeepIsRefused) {
  const std::string module = "0. 00 0000 0010 0000:_aa";
  // Each text has one line one unit past kTreeDepthMax: a module line, the first line, or an empty
  // last line.
  const std::vector<RefusedCase> refused = {
      {"one level too deep", Dump({"90:", Indented(kTreeDepthMax + 1, module)})},
      {"far too deep, first line", Dump({Indented(300000, "55:"), "0. 00 0000 0010 0000:_x"})},
      {"too deep in the last line", Dump({"55:", "  0. 00 0000 0010 0000:_x", Indented(kTreeDepthMax + 1, "")})},
  };
  for (const RefusedCase& c : refused) {
    SCOPED_TRACE(c.what);
    // The error starts as the other value so that the check sees it replaced.
    TreeTextError error = TREE_TEXT_UNREADABLE;
    EXPECT_EQ(ParseTreeText(c.text.data(), c.text.size(), &error), nullptr);
    EXPECT_EQ(error, TREE_TEXT_TOO_DEEP);
  }
  // The same too-deep line is no line after a backslash or without a CR, so only 55 is recorded.
  const std::vector<TextCase> kept = {
      {"after a backslash", Dump({"55:", "\\", Indented(kTreeDepthMax + 1, module)}), {"P0 55"}},
      {"in a last line without CR", Dump({"55:"}) + Indented(kTreeDepthMax + 1, module), {"P0 55"}},
  };
  for (const TextCase& c : kept) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DescribeAll(*Parse(c.text)), c.records);
  }
}

TEST(TreeTextParse, LineEndsAndTheEndOfTheText) {
  // The byte after each CR is skipped as if it were LF, so a backslash there lies in no line.
  const std::vector<TextCase> cases = {
      {"empty text", "", {}},
      {"lines without CR", "55:\n  0. 00 0000 0000 0000:_a\n", {}},
      {"last line without CR is ignored", "55:\r\n  0. 00 0000 0000 0000:_a", {"P0 55"}},
      {"a CR as the last byte ends a line", "55:\r", {"P0 55"}},
      {"a backslash ends the text",
       "55:\r\n  0. 00 0000 0000 0000:_a\\b\r\n6A:\r\n  0. 00 0000 0000 0000:_c\r\n", {"P0 55"}},
      {"a backslash in the first line leaves nothing", "\\\r\n55:\r\n", {}},
      {"a backslash in the byte after a CR is in no line",
       "55:\r\\  0. 00 0000 0000 0000:_a\r\n", {"P0 55", "M1 00 0000 _a"}},
      {"a backslash after the last CR changes nothing", "55:\r\n\\", {"P0 55"}},
      {"an empty line is a pattern of length 0", "\r\n55:\r\n", {"P0 ", "P0 55"}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TreeTableOwner table = Parse(c.text);
    EXPECT_EQ(DescribeAll(*table), c.records);
  }
}

// Texts that are no tree dump: the parser stays inside its buffer (the
// sanitizer build watches) and gives one record per CR-ended line at most.
TEST(TreeTextParse, GarbageNeverReadsOutsideTheText) {
  std::string alphabet = "\r\n .:\\()-0123456789ABCDEFabcdefG";
  // NUL and FF are added so that the parser meets bytes that no dump holds; the text buffer has no
  // terminator.
  alphabet += '\0';
  alphabet += '\xff';
  std::mt19937 random(4);
  for (int round = 0; round < 2000; ++round) {
    const size_t size = std::uniform_int_distribution<size_t>(0, 300)(random);
    std::unique_ptr<char[]> text(new char[size]);
    for (size_t i = 0; i < size; ++i) {
      text[i] = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
    }
    const TreeTableOwner table(ParseTreeText(text.get(), size));
    ASSERT_TRUE(table);
    // Only CR-ended lines make records, so the count cannot pass the number of CRs.
    EXPECT_LE(table->count, static_cast<size_t>(std::count(text.get(), text.get() + size, '\r')));
    for (uint32_t i = 0; i < table->count; ++i) {
      const TreeRecord& record = table->records[i];
      if (record.kind == TREE_MODULE) {
        EXPECT_NE(std::memchr(record.name, '\0', kTreeNameSize), nullptr);
      } else {
        EXPECT_LE(record.pattern_length, kTreePatternMax);
      }
    }
  }
}

void ExpectSameAsPlainParse(const std::string& text) {
  const TreeTableOwner table = Parse(text);
  const std::vector<TreeRecord> plain = PlainParse(text);
  ASSERT_EQ(table->count, plain.size());
  for (uint32_t i = 0; i < table->count; ++i) {
    const TreeRecord& fast = table->records[i];
    SCOPED_TRACE("record " + std::to_string(i) + ": " + Describe(plain[i]));
    ASSERT_EQ(fast.kind, plain[i].kind);
    EXPECT_EQ(fast.depth, plain[i].depth);
    EXPECT_EQ(fast.pattern_length, plain[i].pattern_length);
    EXPECT_EQ(fast.crc_length, plain[i].crc_length);
    EXPECT_EQ(fast.crc_value, plain[i].crc_value);
    if (fast.kind == TREE_MODULE) {
      EXPECT_STREQ(fast.name, plain[i].name);
    } else {
      // The whole pattern struct is compared, so positions past pattern_length must be zero in
      // both, as PlainParse's value-initialised record leaves them.
      EXPECT_EQ(std::memcmp(&fast.pattern, &plain[i].pattern, sizeof fast.pattern), 0);
    }
  }
}

// The parser reads the lines that dravik writes in one quick pass and every
// other line the general way; both must give what the plain parse gives, on
// dumps, on dumps with bytes changed at random and on garbage.
TEST(TreeTextParse, SameRecordsAsThePlainParse) {
  const std::string alphabet = "\r\n\r\n   ...::\\()-09AFafGx";
  RandomTreeShape shape;
  // Alphabet 256 uses every byte value; max_pattern 40 passes the 32 pairs a record keeps, so
  // cutting is exercised.
  shape.alphabet = 256;
  shape.max_pattern = 40;
  shape.stray_percent = 5;
  for (unsigned seed = 0; seed < 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::string text = RandomTreeText(random, shape);
    ExpectSameAsPlainParse(text);
    for (int change = 0; change < 20 && !text.empty(); ++change) {
      // Twenty characters are replaced by ones the parser reacts to, breaking fields, depths and
      // line ends.
      text[random() % text.size()] = alphabet[random() % alphabet.size()];
    }
    ExpectSameAsPlainParse(text);
    std::string garbage(random() % 400, ' ');
    for (char& c : garbage) c = alphabet[random() % alphabet.size()];
    ExpectSameAsPlainParse(garbage);
  }
}

TEST(TreeTextParse, VeryLongLines) {
  // 2 * kTreeDepthMax blanks are still accepted (depth 1024); the 1 MiB name keeps 63 characters;
  // the line of dots holds no ". " and becomes a pattern cut to 32 variable pairs.
  const std::string text = std::string(2 * kTreeDepthMax, ' ') + "55:\r\n" + "0. 10 ABCD 0020 0000:" +
                           std::string(1 << 20, 'x') + "\r\n" + std::string(1 << 20, '.') + "\r\n";
  const TreeTableOwner table = Parse(text);
  ASSERT_EQ(table->count, 3u);
  EXPECT_EQ(Describe(table->records[0]), "P1024 55");
  EXPECT_EQ(Describe(table->records[1]), "M0 10 ABCD " + std::string(63, 'x'));
  EXPECT_EQ(Describe(table->records[2]), "P0 " + std::string(64, '.'));
  // 1 << 20 blanks mean depth 524288, far past the limit, so no table.
  const std::string too_deep = std::string(1 << 20, ' ') + "55:\r\n";
  EXPECT_EQ(ParseTreeText(too_deep.data(), too_deep.size()), nullptr);
}

TEST(LoadTreeText, ReadsTheFile) {
  zav::test::TempDir dir;
  const TreeTableOwner table(LoadTreeText(dir.write("tree.txt", Dump(kExampleDump)).c_str()));
  ASSERT_TRUE(table);
  // One record per line; _j is the eighth, at index 7.
  EXPECT_EQ(table->count, kExampleDump.size());
  EXPECT_STREQ(table->records[7].name, "_j");
}

TEST(LoadTreeText, EmptyFileGivesEmptyTable) {
  zav::test::TempDir dir;
  const TreeTableOwner table(LoadTreeText(dir.write("tree.txt", "").c_str()));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->count, 0u);
}

TEST(LoadTreeText, UnreadableFileGivesNone) {
  zav::test::TempDir dir;
  // A missing file and a directory are both unreadable; the error starts as TREE_TEXT_TOO_DEEP so
  // that it must change.
  for (const std::string& path : {dir.file("missing.txt"), dir.path()}) {
    SCOPED_TRACE(path);
    TreeTextError error = TREE_TEXT_TOO_DEEP;
    EXPECT_EQ(LoadTreeText(path.c_str(), &error), nullptr);
    EXPECT_EQ(error, TREE_TEXT_UNREADABLE);
  }
}

TEST(LoadTreeText, TextIndentedTooDeepGivesNone) {
  zav::test::TempDir dir;
  TreeTextError error = TREE_TEXT_UNREADABLE;
  // 2 * kTreeDepthMax + 2 blanks put AA at depth kTreeDepthMax + 1.
  const std::string path = dir.write("tree.txt", Dump({"90:", std::string(2 * kTreeDepthMax + 2, ' ') + "AA:"}));
  EXPECT_EQ(LoadTreeText(path.c_str(), &error), nullptr);
  EXPECT_EQ(error, TREE_TEXT_TOO_DEEP);
}

}  // namespace
