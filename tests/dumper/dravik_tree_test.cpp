// Runs dravik with a tree file and compares the file's bytes exactly. Under
// wine64 the same cases check that the Windows build writes the same bytes
// (CR LF on every platform) and that its temporary files go away.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"
#include "sigfile/writer/random_draft.h"
#include "sigfile/writer/sig_writer.h"
#include "signature_fixture.h"
#include "temp_dir.h"

namespace {

using zav::test::dump_of;
using zav::test::LoadedSignature;
using zav::test::ProgramUnderTest;
using zav::test::RunResult;
using zav::test::sig_file;
using zav::test::TempDir;

const char kBanner[] = "ZAV signature file dumper by the ZAV developers. Version 1.19\n";

const char kExampleBody[] = "\x01\x04\x02\x55\x8B\x83\x00\x1E\x12\x34\x40\x00\x02\x5F\x61\x01"
                            "\x10\x5F\x62\x06\x21\xC3\x05\x03\x5F\x63\x00";
const char kExampleDump[] = "558B..83:\r\n  0. 1E 1234 0040 (l)0000:_a 0010:_b (0021: C3) (REF -0005: _c)\r\n";

// Files of the Windows build's temporary folders that the reader made and
// left behind ("zav*.tmp" anywhere below the wine prefix's users).
std::vector<std::string> leftover_temporary_files() {
  std::vector<std::string> found;
  const char* prefix = std::getenv("WINEPREFIX");
  if (prefix == nullptr) return found;
  std::error_code ec;
  std::filesystem::path users = std::filesystem::path(prefix) / "drive_c" / "users";
  for (auto it = std::filesystem::recursive_directory_iterator(users, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.rfind("zav", 0) == 0 && it->path().extension() == ".tmp") found.push_back(it->path().string());
  }
  return found;
}

class DravikTreeTest : public ::testing::Test {
 protected:
  // Runs dravik on `bytes` with a tree file; returns the run, the tree in `tree`.
  RunResult dump(const std::string& bytes, std::string* tree) {
    std::string sig = dir.write("x.sig", bytes);
    std::string tree_path = dir.file("tree.txt");
    RunResult r = dravik.run({sig, tree_path});
    if (zav::test::file_exists(tree_path)) *tree = zav::test::read_file(tree_path);
    return r;
  }

  ProgramUnderTest dravik{"ZAV_DRAVIK"};
  TempDir dir;
};

struct GoodFile {
  const char* what;
  std::string bytes;
  std::string tree;  // expected bytes of the tree file
};

// A random tree of every feature, and its dump as this build's library writes it.
GoodFile random_file(const char* what, uint32_t seed, bool compressed) {
  DraftTree tree = random_tree(seed, 300);
  DraftHeader header = random_header(seed, 300, compressed);
  std::string bytes;
  DraftError error;
  if (!write_signature(header, tree, WriteOptions{}, &bytes, &error)) return {what, "", error.message};
  LoadedSignature sig(bytes);
  return {what, bytes, sig.header() != nullptr ? dump_of(sig.root()) : "cannot load"};
}

TEST_F(DravikTreeTest, TreeFilesHoldExactlyTheDump) {
  std::string example(kExampleBody, sizeof kExampleBody - 1);
  const GoodFile files[] = {
      {"Example", sig_file(example, 1), kExampleDump},
      {"CompressedExample", sig_file(example, 1, true), kExampleDump},
      random_file("Random", 21, false),
      random_file("RandomCompressed", 22, true),
  };
  for (const GoodFile& f : files) {
    SCOPED_TRACE(f.what);
    std::string tree;
    RunResult r = dump(f.bytes, &tree);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, dravik.text(kBanner));
    EXPECT_EQ(tree, f.tree);
  }
  EXPECT_EQ(leftover_temporary_files(), std::vector<std::string>{});
}

struct BadFile {
  const char* what;
  std::string bytes;
  std::string warning;
};

TEST_F(DravikTreeTest, RejectedTreesLeaveNoTreeFile) {
  std::string example(kExampleBody, sizeof kExampleBody - 1);
  std::string compressed = sig_file(example, 1, true);
  const BadFile files[] = {
      {"CutInTheTree", sig_file(example.substr(0, 20), 1), "signature file format error (file pos=44)"},
      {"StreamCutShort", compressed.substr(0, compressed.size() - 2), "file i/o error (disk full?) in signature file"},
      {"InvalidStream", zav::test::sig_file_with_stream(std::string("\x07", 1), 1),
       "signature file format error (file pos=0)"},
  };
  for (const BadFile& f : files) {
    SCOPED_TRACE(f.what);
    std::string tree;
    RunResult r = dump(f.bytes, &tree);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, dravik.text(std::string(kBanner) + "Warning: " + f.warning + "\nError: Can't load signature file '" +
                                 dir.file("x.sig") + "'\n"));
    EXPECT_FALSE(zav::test::file_exists(dir.file("tree.txt")));
  }
  EXPECT_EQ(leftover_temporary_files(), std::vector<std::string>{});
}

}  // namespace
