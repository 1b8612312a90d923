// The plug-in's table made from a loaded tree holds exactly the records that
// the plug-in's parser makes from dravik's dump of the same tree.
#include <gtest/gtest.h>

#include <cstring>

#include "treematch/tree_table.h"
#include "scan_fixtures.h"
#include "sigfile/writer/random_draft.h"
#include "signature_fixture.h"
#include "sigscan/plugin_table.h"
#include "temp_dir.h"

namespace zav::test {
namespace {

// Both tables come from one tree: one by dumping it to text and parsing that, the other by
// building straight from the nodes. Records are compared field by field in order, and the pattern
// is compared byte for byte over its whole field. modules runs parallel to records and must hold a
// module exactly where a record is TREE_MODULE.
void ExpectSameRecords(const SigNode& root) {
  const std::string dump = dump_of(root);
  TreeTableOwner parsed(ParseTreeText(dump.data(), dump.size()));
  const scan::PluginTable built = scan::BuildPluginTable(root);
  ASSERT_TRUE(parsed && built.table);
  ASSERT_EQ(built.table->count, parsed->count) << dump;
  ASSERT_EQ(built.modules.size(), built.table->count);
  for (uint32_t k = 0; k < parsed->count; ++k) {
    const TreeRecord& want = parsed->records[k];
    const TreeRecord& got = built.table->records[k];
    SCOPED_TRACE("record " + std::to_string(k));
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.depth, want.depth);
    EXPECT_EQ(got.pattern_length, want.pattern_length);
    EXPECT_EQ(got.crc_length, want.crc_length);
    EXPECT_EQ(got.crc_value, want.crc_value);
    EXPECT_EQ(std::memcmp(&got.pattern, &want.pattern, sizeof want.pattern), 0);
    EXPECT_EQ(got.kind == TREE_MODULE, built.modules[k] != nullptr);
  }
}

struct TreeCase {
  const char* what;
  std::string tree;
};

class PluginTableOfTree : public testing::TestWithParam<TreeCase> {};

// The tree text goes through a written and reloaded signature file, so the table is built from the
// loaded form.
TEST_P(PluginTableOfTree, MatchesTheParsedDump) {
  TempDir dir;
  const std::string path = dir.file("t.sig");
  WriteSignature(path, GetParam().tree);
  LoadedSignature loaded(read_file(path));
  ASSERT_NE(loaded.header(), nullptr);
  ExpectSameRecords(*loaded.header()->root);
}

// In the REF name the C++ source "x\\y" is the text x\y, which puts a backslash in the dumped
// text. LongName uses a 70-character name.
INSTANTIATE_TEST_SUITE_P(
    Trees, PluginTableOfTree,
    testing::Values(
        TreeCase{"FlagsAndNegativeOffsets",
                 "558BEC:\n  83EC..:\n    0. 10 ABCD 0020 (l!)-0004:_f 0010:_g (0012: 90)\n"
                 "    1. 12 0101 0035 (d)0000:_h (REF -0001: _k)\n  53:\n    0. 00 0000 000A 0000:_i\n"},
        TreeCase{"RootLeaf", "0. 00 0000 0010 0000:_any\n1. 02 1234 0010 0000:_other\n"},
        TreeCase{"EmptyPatternAndName", ":\n  0. 00 0000 0010 0000: 0004:_second\n"},
        TreeCase{"LongName", "E8........:\n  0. 00 0000 0005 0000:" + std::string(70, 'n') + "\n"},
        TreeCase{"BackslashEndsTheText",
                 "55:\n  0. 00 0000 0010 0000:_a\n  1. 00 0000 0010 0000:_b (REF 0001: x\\y)\n"
                 "6A:\n  0. 00 0000 0010 0000:_c\n"}),
    [](const auto& info) { return std::string(info.param.what); });

// Forty seeds give forty random trees; the second argument grows with the seed, from 8 at seed 1
// to 281 at seed 40. The header's module count is taken from the tree before the file is written
// in memory.
TEST(PluginTable, MatchesTheParsedDumpOfRandomTrees) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const DraftTree tree = random_tree(seed, 1 + seed * 7);
    DraftHeader header;
    header.module_count = static_cast<uint32_t>(tree.module_count());
    std::string file;
    DraftError error;
    ASSERT_TRUE(write_signature(header, tree, WriteOptions{}, &file, &error)) << error.message;
    LoadedSignature loaded(file);
    ASSERT_NE(loaded.header(), nullptr);
    ExpectSameRecords(*loaded.header()->root);
  }
}

}  // namespace
}  // namespace zav::test
