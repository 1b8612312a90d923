// A tree written into a signature file by sigpack and dumped by dravik is read
// with LoadTreeText, and byte strings made for chosen modules are named with
// those modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "nested_siblings.h"
#include "plain_walk.h"
#include "treematch/match_at.h"
#include "treematch/tree_table.h"
#include "run_program.h"
#include "sigfile/tree_reader.h"
#include "temp_dir.h"

namespace {

using zav::test::ProgramUnderTest;
using zav::test::RunResult;
using zav::test::TempDir;

const char kReport[] =
    "Signature     : treematch end to end, %d modules\n"
    "Features      :%s\n"
    "Processor id  : 0 Intel 80x86\n"
    "OS types      : 0000\n"
    "App types     : 0000\n"
    "File types    : 00000000\n";

// CRC values of the bytes that follow the patterns: 259E for "abc", 6E90 for
// "123456789". First names with flags and negative offsets are among them.
const char kTree[] =
    "558BEC:\n"
    "  83EC..:\n"
    "    0. 03 259E 0040 0000:_alloca_frame\n"
    "  83C4..:\n"
    "    0. 00 0000 0020 (d)0000:_cleanup_frame 0010:_cleanup_helper\n"
    "  53:\n"
    "    0. 03 0000 0030 0000:_push_ebx_plain\n"
    "    1. 03 259E 0030 -0004:_push_ebx_abc (0012: 90)\n"
    "    2. 09 6E90 0030 (l?)-0010:_push_ebx_digits (REF 0004: _referenced)\n"
    "8BFF558BEC:\n"
    "  0. 00 0000 0010 0000:_hotpatch\n"
    "E8........C3:\n"
    "  0. 00 0000 0008 0000:_call_ret\n";

struct NamedBytes {
  const char* what;
  std::string bytes;
  const char* name;  // null: no match
};

const std::vector<NamedBytes> kCases = {
    {"single module, its CRC untested", std::string("\x55\x8B\xEC\x83\xEC\x10", 6) + "xyz", "_alloca_frame"},
    {"first name after a flags group", std::string("\x55\x8B\xEC\x83\xC4\x08", 6), "_cleanup_frame"},
    {"second module by CRC", std::string("\x55\x8B\xEC\x53", 4) + "abc", "_push_ebx_abc"},
    {"third module by CRC", std::string("\x55\x8B\xEC\x53", 4) + "123456789", "_push_ebx_digits"},
    {"no CRC holds", std::string("\x55\x8B\xEC\x53", 4) + "xyz", "_push_ebx_plain"},
    {"second top pattern", std::string("\x8B\xFF\x55\x8B\xEC", 5), "_hotpatch"},
    {"variable positions", std::string("\xE8\x12\x34\x56\x78\xC3", 6), "_call_ret"},
    {"no child matches", std::string("\x55\x8B\xEC\x90", 4), nullptr},
    {"file ends inside a pattern", std::string("\xE8\x00\x00\x00\x00", 5), nullptr},
};

struct FileForm {
  const char* what;
  const char* features;  // the report's features
  std::vector<std::string> options;
};

const std::vector<FileForm> kFileForms = {
    {"version 6", "", {}},
    {"compressed body", " compressed", {}},
    {"version 4", "", {"--version", "4"}},
};

TEST(TreeMatchEndToEnd, DumpedTreeNamesTheChosenModules) {
  const ProgramUnderTest sigpack{"ZAV_SIGPACK"};
  const ProgramUnderTest dravik{"ZAV_DRAVIK"};
  for (const FileForm& form : kFileForms) {
    SCOPED_TRACE(form.what);
    const TempDir dir;
    char report[sizeof kReport + 16];
    std::snprintf(report, sizeof report, kReport, 7, form.features);
    std::vector<std::string> pack = {dir.write("report.txt", report), dir.write("tree.txt", kTree),
                                     dir.file("lib.sig")};
    pack.insert(pack.end(), form.options.begin(), form.options.end());
    const RunResult packed = sigpack.run(pack);
    ASSERT_EQ(packed.exit_code, 0) << packed.err;
    const RunResult dumped = dravik.run({dir.file("lib.sig"), dir.file("dump.txt")});
    ASSERT_EQ(dumped.exit_code, 0) << dumped.err;

    const TreeTableOwner table(LoadTreeText(dir.file("dump.txt").c_str()));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->count, 13u);
    for (const NamedBytes& c : kCases) {
      SCOPED_TRACE(c.what);
      const std::unique_ptr<uint8_t[]> file(new uint8_t[c.bytes.size()]);
      std::copy(c.bytes.begin(), c.bytes.end(), file.get());
      const uint8_t* end = file.get() + c.bytes.size();
      const TreeRecord* found = MatchAt(file.get(), end, table.get());
      EXPECT_EQ(found, PlainMatchAt(file.get(), end, *table));
      if (c.name) {
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->name, c.name);
      } else {
        EXPECT_EQ(found, nullptr) << found->name;
      }
    }
  }
}

// The deepest dump of a tree that the signature reader loads is one that the
// tree text reader takes whole: both stop at the same nesting.
static_assert(kTreeDepthMax == kSigMaxTreeDepth, "the plug-in reads every tree that dravik dumps");

// Around the width of one byte and at the deepest tree that the reader loads
// (its innermost nodes kSigMaxTreeDepth levels down), dumped by dravik.
TEST(TreeMatchEndToEnd, DeeplyNestedTreesAreNamedRight) {
  const ProgramUnderTest sigpack{"ZAV_SIGPACK"};
  const ProgramUnderTest dravik{"ZAV_DRAVIK"};
  for (unsigned levels : {254u, 255u, 256u, kSigMaxTreeDepth - 1}) {
    SCOPED_TRACE(std::to_string(levels) + " levels");
    const TempDir dir;
    char report[sizeof kReport + 16];
    std::snprintf(report, sizeof report, kReport, 2, "");
    const RunResult packed = sigpack.run({dir.write("report.txt", report),
                                          dir.write("tree.txt", NestedSiblingsTree(levels)), dir.file("lib.sig")});
    ASSERT_EQ(packed.exit_code, 0) << packed.err;
    const RunResult dumped = dravik.run({dir.file("lib.sig"), dir.file("dump.txt")});
    ASSERT_EQ(dumped.exit_code, 0) << dumped.err;
    const TreeTableOwner table(LoadTreeText(dir.file("dump.txt").c_str()));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->count, levels + 4);

    const std::string text = NestedSiblingsFile(levels);
    const std::vector<uint8_t> file(text.begin(), text.end());
    const uint8_t* end = file.data() + file.size();
    const TreeRecord* first_name = MatchAt(file.data(), end, table.get());
    ASSERT_NE(first_name, nullptr);
    EXPECT_STREQ(first_name->name, "_bb");
    EXPECT_EQ(MatchAt(file.data() + levels + 1, end, table.get()), nullptr);
  }
}

}  // namespace
