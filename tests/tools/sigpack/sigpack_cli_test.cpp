// Runs sigpack and dravik: a file dumped by dravik and packed again by sigpack
// dumps to the same report and tree, in every version, plain and compressed;
// input that cannot be packed names its file and line and leaves no output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"
#include "sigfile/writer/random_draft.h"
#include "sigfile/writer/sig_writer.h"
#include "temp_dir.h"

namespace {

using zav::test::file_exists;
using zav::test::ProgramUnderTest;
using zav::test::read_file;
using zav::test::RunResult;
using zav::test::TempDir;

const char kUsage[] = "Usage: sigpack REPORT TREE SIGFILE [--version 4|5|6]\n";
const char kReport[] =
    "Signature     : Test, 1 modules\n"
    "Features      :\n"
    "Processor id  : 0 Intel 80x86\n"
    "OS types      : 0002 WIN\n"
    "App types     : 0104 EXE 32BIT\n"
    "File types    : 00000800 PE\n";
const char kTree[] = "558B..83:\n  0. 1E 1234 0040 (l)0000:_a 0010:_b (0021: C3) (REF -0005: _c)\n";

class SigpackTest : public ::testing::Test {
 protected:
  ProgramUnderTest sigpack{"ZAV_SIGPACK"};
  ProgramUnderTest dravik{"ZAV_DRAVIK"};
  TempDir dir;
};

TEST_F(SigpackTest, WrongArgumentsPrintTheUsage) {
  std::string r = dir.write("r.txt", kReport), t = dir.write("t.txt", kTree), s = dir.file("x.sig");
  const std::vector<std::string> cases[] = {
      {}, {r, t}, {r, t, s, "extra"}, {r, t, s, "--version", "7"}, {r, t, s, "--version", "66"}, {r, t, s, "--version"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    RunResult run = sigpack.run(args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err, sigpack.text(kUsage));
    EXPECT_FALSE(file_exists(s));
  }
}

TEST_F(SigpackTest, TheWorkedExamplePacksToItsBody) {
  std::string s = dir.file("x.sig");
  RunResult run = sigpack.run({dir.write("r.txt", kReport), dir.write("t.txt", kTree), s});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const char body[] = "\x01\x04\x02\x55\x8B\x83\x00\x1E\x12\x34\x40\x00\x02\x5F\x61\x01"
                      "\x10\x5F\x62\x06\x21\xC3\x05\x03\x5F\x63\x00";
  std::string file = read_file(s);
  EXPECT_EQ(file.substr(0, 6), "ZAVSGN");
  EXPECT_EQ(file.substr(41), "Test" + std::string(body, sizeof body - 1));
}

struct Refusal {
  const char* defect;
  std::string report, tree;
  std::vector<std::string> options;
  std::string where;  // "r" or "t", then ":line" when there is one
  std::string message;
};

std::vector<Refusal> refusals() {
  std::string report(kReport);
  std::string no_modules = "Signature     : Test, 0 modules" + report.substr(report.find('\n'));
  return {
      {"DepthJump", kReport, "55:\n    0. 00 0000 0000 0000:f\n", {}, "t:2",
       "the indentation jumps deeper than one level below the line before"},
      {"PatternTooLong", kReport, std::string(66, '.') + ":\n  0. 00 0000 0000 0000:f\n", {}, "t:1",
       "the pattern is longer than 32 bytes"},
      {"NameWithAControlByte", kReport, "0. 00 0000 0000 0000:a\x01\n", {}, "t:1",
       "the name 'a\x01' holds a control byte"},
      {"CountBelowTheTree", no_modules, kTree, {}, "r:1", "the report counts 0 modules, the tree holds 1"},
      {"ReportLineMisprinted", report.substr(0, report.size() - 4) + "NE\n", kTree, {}, "r:6",
       "dravik would print this line as 'File types    : 00000800 PE'"},
      {"Version4WithAnAlternateCtypeCrc",
       "Signature     : Test, 1 modules\nFeatures      : (alt_ctype_crc=1234)" + report.substr(report.find("\nProc")),
       kTree, {"--version", "4"}, "r",
       "a version 4 file has no alternate ctype CRC; its reader shows the library name's first two bytes (a NUL "
       "after a one-byte name)"},
  };
}

TEST_F(SigpackTest, InputThatCannotBePackedNamesItsLineAndLeavesNoFile) {
  for (const Refusal& c : refusals()) {
    SCOPED_TRACE(c.defect);
    std::string r = dir.write("r.txt", c.report), t = dir.write("t.txt", c.tree), s = dir.file("x.sig");
    std::vector<std::string> args{r, t, s};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult run = sigpack.run(args);
    EXPECT_EQ(run.exit_code, 1);
    std::string where = (c.where[0] == 'r' ? r : t) + c.where.substr(1);
    EXPECT_EQ(run.err, sigpack.text("sigpack: " + where + ": " + c.message + "\n"));
    EXPECT_FALSE(file_exists(s));
  }
}

TEST_F(SigpackTest, UnreadableInputAndUnwritableOutputFail) {
  std::string r = dir.write("r.txt", kReport), t = dir.write("t.txt", kTree);
  std::string missing = dir.file("missing.txt"), s = dir.file("no-such-folder/x.sig");
  RunResult run = sigpack.run({missing, t, dir.file("x.sig")});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, sigpack.text("sigpack: " + missing + ": cannot read the file\n"));
  run = sigpack.run({r, t, s});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, sigpack.text("sigpack: " + s + ": cannot write the file\n"));
}

// The README's main job: the bundled sample's texts pack and dump back as they are.
TEST_F(SigpackTest, TheBundledSampleComesBack) {
  std::string report = std::string(ZAV_SAMPLES_DIR) + "/sample.report.txt";
  std::string tree = std::string(ZAV_SAMPLES_DIR) + "/sample.tree.txt";
  std::string s = dir.file("sample.sig"), t = dir.file("sample.txt");
  RunResult pack = sigpack.run({report, tree, s});
  ASSERT_EQ(pack.exit_code, 0) << pack.err;
  RunResult dump = dravik.run({s, t});
  ASSERT_EQ(dump.exit_code, 0) << dump.err;
  EXPECT_EQ(dump.out, dravik.text(read_file(report)));
  EXPECT_EQ(read_file(t), read_file(tree));
}

// dravik x.sig t.txt > r.txt; sigpack r.txt t.txt y.sig; dravik y.sig gives
// the same report and tree file. Returns what sigpack wrote on standard error.
std::string repack_and_compare(const ProgramUnderTest& dravik, const ProgramUnderTest& sigpack, TempDir& dir,
                               const std::string& bytes, uint8_t version) {
  std::string x = dir.write("x.sig", bytes), y = dir.file("y.sig");
  std::string t = dir.file("t.txt"), t2 = dir.file("t2.txt");
  RunResult first = dravik.run({x, t});
  EXPECT_EQ(first.exit_code, 0) << first.err;
  std::string r = dir.write("r.txt", first.out);
  RunResult pack = sigpack.run({r, t, y, "--version", std::to_string(version)});
  EXPECT_EQ(pack.exit_code, 0) << pack.err;
  if (pack.exit_code != 0) return pack.err;
  EXPECT_EQ(static_cast<uint8_t>(read_file(y).at(6)), version);
  RunResult second = dravik.run({y, t2});
  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(read_file(t2), read_file(t));
  return pack.err;
}

TEST_F(SigpackTest, DumpsOfRepackedFilesAreTheSame) {
  uint32_t seed = 30;
  for (uint8_t version : {4, 5, 6}) {
    for (bool compressed : {false, true}) {
      SCOPED_TRACE("version " + std::to_string(version) + (compressed ? " compressed" : " plain"));
      ++seed;
      DraftHeader header = random_header(seed, 200, compressed);
      header.features &= static_cast<uint16_t>(~SIG_FEATURE_ALT_CTYPE);
      std::string bytes;
      DraftError error;
      ASSERT_TRUE(write_signature(header, random_tree(seed, 200), WriteOptions{}, &bytes, &error)) << error.message;
      EXPECT_EQ(repack_and_compare(dravik, sigpack, dir, bytes, version), "");
    }
  }
}

// One module below an empty pattern, referring to `reference`.
DraftTree one_module_tree(const std::string& reference) {
  DraftTree tree;
  tree.nodes.resize(2);
  DraftChild child;
  child.pattern = {PatternByte{1, 0x55}, PatternByte{1, 0x8B}};
  child.node = 1;
  tree.nodes[0].children.push_back(child);
  DraftModule module;
  module.length = 0x40;
  module.libfuncs.push_back(DraftLibfunc{"_f", 0, 0});
  module.has_reference = true;
  module.reference_offset = -3;
  module.reference_name = reference;
  tree.nodes[1].modules.push_back(module);
  return tree;
}

// Files that dravik loads and whose dumps once did not pack back.
TEST_F(SigpackTest, EveryFileDravikLoadsPacksBackToTheSameDump) {
  // A referenced name with every byte the dump carries: all but NUL (which
  // ends it), CR and LF (which end the line).
  std::string every_byte;
  for (int byte = 1; byte < 256; ++byte)
    if (byte != '\r' && byte != '\n' && every_byte.size() < 200) every_byte += static_cast<char>(byte);
  DraftHeader header;
  header.library_name = "Test";
  header.module_count = 1;
  std::string bytes;
  DraftError error;
  ASSERT_TRUE(write_signature(header, one_module_tree(every_byte), WriteOptions{}, &bytes, &error)) << error.message;
  EXPECT_EQ(repack_and_compare(dravik, sigpack, dir, bytes, 6), "");

  // A header that counts more modules than the tree holds keeps its count.
  header.module_count = 5;
  bytes.clear();
  ASSERT_TRUE(write_signature(header, one_module_tree("_r"), WriteOptions{}, &bytes, &error)) << error.message;
  std::string r = dir.file("r.txt");
  EXPECT_EQ(repack_and_compare(dravik, sigpack, dir, bytes, 6),
            sigpack.text("sigpack: " + r + ":1: warning: the report counts 5 modules, the tree holds 1; "
                         "the file keeps the report's count\n"));

}

// Version 4 has no alternate ctype CRC field: its reader shows the two bytes
// where versions 5 and 6 keep it, the library name's first ones and, behind a
// shorter name, the body's. The report shows the name up to its first NUL;
// sigpack writes a NUL (and a byte) behind it where the CRC asks for them.
TEST_F(SigpackTest, VersionFourShapesOfTheAlternateCtypeCrc) {
  const std::string zlib_refusal =
      "a version 4 file has no alternate ctype CRC; its reader shows the first two bytes of the compressed body "
      "behind an empty library name, and zlib cannot be made to begin its output with given bytes";
  const struct {
    const char* shape;
    std::string name;  // the bytes of the original file's library name
    bool compressed;
    DeflateLayout layout;  // of the original file; sigpack compresses with kBest
    const char* refusal;   // null: packs back to the same report and dump
  } cases[] = {
      {"a name of several bytes", "Test", false, DeflateLayout::kBest, nullptr},
      {"one visible byte, a NUL and more", std::string("\xD7\0F", 3), false, DeflateLayout::kBest, nullptr},
      {"one visible byte and a NUL, compressed", std::string("\xD7\0", 2), true, DeflateLayout::kBest, nullptr},
      {"an empty name over a plain body", "", false, DeflateLayout::kBest, nullptr},
      {"an empty name over a body compressed as sigpack does", "", true, DeflateLayout::kBest, nullptr},
      {"a NUL and a byte: empty as shown", std::string("\0\x12", 2), true, DeflateLayout::kFast, nullptr},
      // A stored block first: its header byte is 0, which a NUL gives.
      {"an empty name over a body that begins with 0", "", true, DeflateLayout::kStoredFixedDynamic, nullptr},
      {"an empty name over a body compressed otherwise", "", true, DeflateLayout::kFast, zlib_refusal.c_str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    DraftHeader v4;
    v4.library_name = c.name;
    v4.features = c.compressed ? SIG_FEATURE_COMPRESSED : 0;
    std::string plain;
    DraftError error;
    // A tree large enough that the layouts begin their streams differently.
    const DraftTree tree = random_tree(40, 200);
    v4.module_count = static_cast<uint32_t>(tree.module_count());
    ASSERT_TRUE(write_signature(v4, tree, WriteOptions{4, c.layout}, &plain, &error)) << error.message;
    // The CRC the reader shows for these bytes.
    v4.features |= SIG_FEATURE_ALT_CTYPE;
    v4.alt_ctype_crc = static_cast<uint16_t>(static_cast<uint8_t>(plain.at(SIG_OFF_ALT_CTYPE_CRC)) |
                                             static_cast<uint8_t>(plain.at(SIG_OFF_ALT_CTYPE_CRC + 1)) << 8);
    std::string bytes;
    ASSERT_TRUE(write_signature(v4, tree, WriteOptions{4, c.layout}, &bytes, &error)) << error.message;
    if (c.refusal == nullptr) {
      EXPECT_EQ(repack_and_compare(dravik, sigpack, dir, bytes, 4), "");
      continue;
    }
    std::string x = dir.write("x.sig", bytes), t = dir.file("t.txt"), y = dir.file("refused.sig");
    RunResult dump = dravik.run({x, t});
    ASSERT_EQ(dump.exit_code, 0) << dump.err;
    std::string r = dir.write("r.txt", dump.out);
    RunResult pack = sigpack.run({r, t, y, "--version", "4"});
    EXPECT_EQ(pack.exit_code, 1);
    EXPECT_EQ(pack.err, sigpack.text("sigpack: " + r + ": " + c.refusal + "\n"));
    EXPECT_FALSE(file_exists(y));
  }
}

}  // namespace
