/*
 * Checks MatchAt, which names the procedure starting at a position by walking a parsed tree dump,
 * against PlainMatchAt on hand-made trees, deep nestings and random or garbage tables. Each
 * hand-made case goes through ExpectNames: the lines get CR LF, ParseTreeText turns them into a
 * TreeTableOwner, and the bytes sit in an ExactFile so that a read past the last byte leaves the
 * heap block. Random cases only require both walks to return the very same record pointer, plus
 * counts showing that the walks reached names and CRC choices.
 */
#include "treematch/match_at.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "nested_siblings.h"
#include "plain_walk.h"
#include "random_tree_text.h"

namespace {

// Each line needs a CR, because the text parser ends lines only at a CR; LF-only text gives no
// records.
std::string Dump(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Bytes in a buffer of exactly their size, so that the sanitizer build sees any
// read past the end of the "file".
class ExactFile {
 public:
  // An empty vector may have no data pointer, so memcpy is skipped for size 0; begin() then equals
  // end().
  explicit ExactFile(const std::vector<uint8_t>& bytes)
      : size_(bytes.size()), bytes_(new uint8_t[bytes.size()]) {
    if (size_ > 0) std::memcpy(bytes_.get(), bytes.data(), size_);
  }
  const uint8_t* begin() const { return bytes_.get(); }
  const uint8_t* end() const { return bytes_.get() + size_; }

 private:
  size_t size_;
  std::unique_ptr<uint8_t[]> bytes_;
};

// The CRC tests split literals as "\x33\xC0" "abc" because a hex escape would otherwise swallow
// the letters a, b and c.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

struct MatchCase {
  const char* what;
  std::vector<uint8_t> bytes;
  const char* name;  // null: no match
};

// Names each case's bytes, from their first byte, with the table of `lines`;
// the plain walk must agree with every result.
void ExpectNames(const std::vector<std::string>& lines, const std::vector<MatchCase>& cases) {
  const std::string text = Dump(lines);
  const TreeTableOwner table(ParseTreeText(text.data(), text.size()));
  ASSERT_TRUE(table);
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ExactFile file(c.bytes);
    const TreeRecord* found = MatchAt(file.begin(), file.end(), table.get());
    EXPECT_EQ(found, PlainMatchAt(file.begin(), file.end(), *table));
    if (c.name) {
      ASSERT_NE(found, nullptr);
      EXPECT_STREQ(found->name, c.name);
    } else {
      EXPECT_EQ(found, nullptr) << found->name;
    }
  }
}

// The last top pattern also starts with 55, so bytes that the 558BEC subtree rejects can still be
// caught from offset 0.
const std::vector<std::string> kPrologues = {
    "558BEC:",
    "  83EC:",
    "    0. 00 0000 0010 0000:_sub_esp",
    "  53:",
    "    0. 00 0000 0010 0000:_push_ebx",
    "6A00:",
    "  0. 00 0000 0010 0000:_push_zero",
    "55....57:",
    "  0. 00 0000 0010 0000:_push_edi",
};

TEST(MatchAt, WalksPatternsDepthFirstAndRestartsSiblingsAtTheirStart) {
  // Trace of "first child fails at its second byte": 83 matches and ED fails; 53 resumes at offset
  // 3 and fails on 83; 6A00 and 55....57 restart at offset 0, and the latter fails at its fourth
  // byte, 83 against 57, so the result is null.
  ExpectNames(kPrologues, {
      {"parent then first child", {0x55, 0x8B, 0xEC, 0x83, 0xEC, 0x10}, "_sub_esp"},
      {"parent then second child", {0x55, 0x8B, 0xEC, 0x53}, "_push_ebx"},
      {"first top pattern fails at its first byte", {0x6A, 0x00}, "_push_zero"},
      {"both children fail, the next top pattern starts at the first byte", {0x55, 0x8B, 0xEC, 0x57},
       "_push_edi"},
      {"variable positions take any byte", {0x55, 0x00, 0xFF, 0x57}, "_push_edi"},
      {"first child fails at its second byte", {0x55, 0x8B, 0xEC, 0x83, 0xED}, nullptr},
      {"nothing matches", {0x6A, 0x01}, nullptr},
      {"the file ends inside every pattern", {0x55, 0x8B}, nullptr},
      {"the file ends inside the last child", {0x55, 0x8B, 0xEC, 0x83}, nullptr},
      {"empty file", {}, nullptr},
  });
}

// CRC-16/X-25 with exchanged bytes: "abc" gives 259E, "123456789" gives 6E90.
TEST(MatchAt, ChoosesAmongTheModulesOfALeafByCrc) {
  // _first is the fallback when neither later CRC holds; the C3 leaf follows, so a walk from 33C0
  // must stop choosing at its last module.
  const std::vector<std::string> leaf = {
      "33C0:",
      "  0. 03 0000 0010 0000:_first",
      "  1. 03 259E 0010 0000:_second",
      "  2. 09 6E90 0010 0000:_third",
      "C3:",
      "  0. 00 0000 0001 0000:_ret",
  };
  // For "ab" both CRC lengths, 3 and 9, exceed the two bytes after the pattern, so both checks are
  // skipped and _first is returned.
  ExpectNames(leaf, {
      {"second module's CRC holds", Bytes("\x33\xC0" "abc"), "_second"},
      {"third module's CRC holds", Bytes("\x33\xC0" "123456789"), "_third"},
      {"no CRC holds: the first module", Bytes("\x33\xC0" "xyz"), "_first"},
      {"CRCs would need bytes beyond the file: the first module", Bytes("\x33\xC0" "ab"), "_first"},
      {"modules of the next leaf are not candidates", Bytes("\xC3" "abc"), "_ret"},
  });
}

TEST(MatchAt, NeverTestsTheFirstModulesCrc) {
  // Both carry the CRC of "abc"; _second wins because checking begins at the record after the
  // first module.
  ExpectNames({"33C0:", "  0. 03 259E 0010 0000:_first", "  1. 03 259E 0010 0000:_second"},
              {{"both CRCs hold", Bytes("\x33\xC0" "abc"), "_second"}});
}

TEST(MatchAt, CrcOfLengthZeroHoldsOnlyForValueZero) {
  // A CRC over 0 bytes is 0: _b's 1234 fails, _c's 0000 holds, and _a is passed over as the
  // untested first module.
  ExpectNames({"31C0:", "  0. 00 0000 0010 0000:_a", "  1. 00 1234 0010 0000:_b",
               "  2. 00 0000 0010 0000:_c"},
              {{"the file ends right after the pattern", {0x31, 0xC0}, "_c"}});
}

TEST(MatchAt, GivesTheFirstNameCutTo63Characters) {
  const std::string name(70, 'n');
  const std::string text = Dump({"C3:", "  0. 00 0000 0001 0000:" + name});
  const TreeTableOwner table(ParseTreeText(text.data(), text.size()));
  const uint8_t ret = 0xC3;
  const TreeRecord* found = MatchAt(&ret, &ret + 1, table.get());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->name, name.substr(0, 63));
}

TEST(MatchAt, PatternOfLengthZeroMatchesAtOnce) {
  // ":" has no pairs and matches without reading a byte, so even an empty file reaches _any; below
  // 55 it matches at offset 1.
  ExpectNames({"55:", "  :", "    0. 00 0000 0010 0000:_after_empty", ":", "  0. 00 0000 0010 0000:_any"},
              {
                  {"empty pattern below a matched one", {0x55, 0x01}, "_after_empty"},
                  {"empty pattern at the top", {0x90}, "_any"},
                  {"empty pattern with an empty file", {}, "_any"},
              });
}

// With a module as the first record the walk chooses at once, taking CRC bytes from offset 0.
TEST(MatchAt, TreeWhoseRootIsALeaf) {
  ExpectNames({"0. 00 0000 0010 0000:_a", "1. 03 259E 0010 0000:_b"},
              {
                  {"first module", {0x90}, "_a"},
                  {"second module's CRC holds at the procedure start", Bytes("abc"), "_b"},
              });
}

// However deep the siblings stand, up to the deepest tree a dump of dravik
// holds (its modules kTreeDepthMax units deep), a failing AA leads on to BB.
TEST(MatchAt, DeeplyNestedSiblingsAreToldApart) {
  // 254 to 256 bracket the largest value one byte holds; with kTreeDepthMax - 1 levels the modules
  // stand at depth kTreeDepthMax.
  for (unsigned levels : {254u, 255u, 256u, kTreeDepthMax - 1}) {
    SCOPED_TRACE(std::to_string(levels) + " levels");
    const std::vector<uint8_t> nops(levels, 0x90);
    auto then = [&](uint8_t last) {
      std::vector<uint8_t> bytes = nops;
      bytes.push_back(last);
      return bytes;
    };
    ExpectNames(NestedSiblingsLines(levels), {
        {"first sibling", then(0xAA), "_aa"},
        {"second sibling", then(0xBB), "_bb"},
        {"neither sibling", then(0xCC), nullptr},
        {"one level short", std::vector<uint8_t>(nops.begin() + 1, nops.end()), nullptr},
    });
  }
}

// An empty text parses into a table of zero records; MatchAt gives null for it and for a null
// table.
TEST(MatchAt, EmptyOrNoTableMatchesNothing) {
  const TreeTableOwner table(ParseTreeText("", 0));
  const uint8_t byte = 0x55;
  EXPECT_EQ(MatchAt(&byte, &byte + 1, table.get()), nullptr);
  EXPECT_EQ(MatchAt(&byte, &byte + 1, nullptr), nullptr);
}

TEST(MatchAt, PositionAtOrBeyondTheEndReadsNothing) {
  const std::string text = Dump({"55:", "  0. 00 0000 0010 0000:_a", ":", "  0. 01 0000 0010 0000:_b",
                                 "  1. 00 0000 0010 0000:_c"});
  const TreeTableOwner table(ParseTreeText(text.data(), text.size()));
  const ExactFile file({0x55});
  // Only the empty pattern matches; of its modules only the CRC of length 0 can hold.
  EXPECT_STREQ(MatchAt(file.end(), file.end(), table.get())->name, "_c");
  EXPECT_STREQ(MatchAt(file.end() + 100, file.end(), table.get())->name, "_c");
}

struct RandomCase {
  const char* what;
  RandomTreeShape shape;
  unsigned seeds;
};

// MatchAt and the plain walk agree on random tables and byte strings, well
// formed trees and trees with stray lines alike. The byte strings are short,
// so that the end of the file cuts many patterns and CRCs.
TEST(MatchAt, SameResultsAsThePlainWalk) {
  // stray moves or changes lines; wide has many children over three byte values; deep has twelve
  // levels of short patterns.
  RandomTreeShape stray;
  stray.stray_percent = 15;
  RandomTreeShape wide;
  wide.max_children = 12;
  wide.max_pattern = 8;
  wide.alphabet = 3;
  wide.max_depth = 6;
  RandomTreeShape deep;
  deep.max_depth = 12;
  deep.max_children = 2;
  deep.max_pattern = 2;
  deep.stray_percent = 5;
  const std::vector<RandomCase> cases = {
      {"well formed", RandomTreeShape{}, 300},
      {"stray lines", stray, 300},
      {"wide", wide, 100},
      {"deep", deep, 100},
  };
  for (const RandomCase& c : cases) {
    // A result whose preceding record is also a module counts as chosen by CRC; in a well-formed
    // tree that is a module after the first of its group.
    size_t calls = 0, named = 0, by_crc = 0;
    for (unsigned seed = 0; seed < c.seeds; ++seed) {
      std::mt19937 random(seed);
      const std::string text = RandomTreeText(random, c.shape);
      const TreeTableOwner table(ParseTreeText(text.data(), text.size()));
      ASSERT_TRUE(table);
      for (int round = 0; round < 200; ++round) {
        const ExactFile file(RandomBytes(random, 40, c.shape.alphabet));
        const TreeRecord* fast = MatchAt(file.begin(), file.end(), table.get());
        const TreeRecord* plain = PlainMatchAt(file.begin(), file.end(), *table);
        ASSERT_EQ(fast, plain) << c.what << ", seed " << seed << ", round " << round << "\n" << text;
        ++calls;
        if (fast) ++named;
        // The comparison with table->records keeps fast[-1] inside the table.
        if (fast && fast != table->records && fast[-1].kind == TREE_MODULE) ++by_crc;
      }
    }
    // The random cases must reach deep enough to mean something.
    EXPECT_GT(named, calls / 4) << c.what;
    EXPECT_LT(named, calls) << c.what;
    EXPECT_GT(by_crc, calls / 50) << c.what;
  }
}

// Texts that are no tree dump give tables of odd depths and kinds; both walks
// still agree and stay inside the bytes.
TEST(MatchAt, SameResultsAsThePlainWalkOnGarbageTables) {
  // CR LF and blanks appear twice so that lines and depths are frequent; the digits 0 and 1 make
  // patterns that the two-value random bytes can match.
  const std::string alphabet = "\r\n\r\n    ..:01";
  size_t named = 0;
  for (unsigned seed = 0; seed < 400; ++seed) {
    std::mt19937 random(seed);
    std::string text;
    const size_t size = std::uniform_int_distribution<size_t>(0, 200)(random);
    for (size_t i = 0; i < size; ++i) {
      text += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
    }
    const TreeTableOwner table(ParseTreeText(text.data(), text.size()));
    ASSERT_TRUE(table);
    for (int round = 0; round < 50; ++round) {
      const ExactFile file(RandomBytes(random, 12, 2));
      const TreeRecord* fast = MatchAt(file.begin(), file.end(), table.get());
      ASSERT_EQ(fast, PlainMatchAt(file.begin(), file.end(), *table)) << "seed " << seed;
      if (fast) ++named;
    }
  }
  // At least one name across all seeds, so the garbage tables do not all match nothing.
  EXPECT_GT(named, 0u);
}

}  // namespace
