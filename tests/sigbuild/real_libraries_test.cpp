// sigbuild on the real libraries of mingw-w64 on this machine, for both
// architectures: the build succeeds, dravik loads the file, its dump packs
// back with sigpack to the same dump, and a second run gives the same bytes.
#include <gtest/gtest.h>

#include "run_program.h"
#include "temp_dir.h"

namespace {

using zav::test::file_exists;
using zav::test::ProgramUnderTest;
using zav::test::read_file;
using zav::test::RunResult;
using zav::test::TempDir;

// Both architectures' mingw-w64 archives at fixed system paths, including GCC runtime folders
// under 12-win32. A machine laid out otherwise fails at the file_exists check below.
const char* const kLibraries[] = {
    "/usr/i686-w64-mingw32/lib/libmingwex.a",
    "/usr/i686-w64-mingw32/lib/libz.a",
    "/usr/lib/gcc/i686-w64-mingw32/12-win32/libstdc++.a",
    "/usr/lib/gcc/i686-w64-mingw32/12-win32/libgcc.a",
    "/usr/x86_64-w64-mingw32/lib/libmingwex.a",
    "/usr/x86_64-w64-mingw32/lib/libz.a",
    "/usr/lib/gcc/x86_64-w64-mingw32/12-win32/libstdc++.a",
    "/usr/lib/gcc/x86_64-w64-mingw32/12-win32/libgcc.a",
};

TEST(RealLibraries, BuildLoadPackBackAndRepeat) {
  const ProgramUnderTest sigbuild{"ZAV_SIGBUILD"}, dravik{"ZAV_DRAVIK"}, sigpack{"ZAV_SIGPACK"};
  for (const char* library : kLibraries) {
    SCOPED_TRACE(library);
    ASSERT_TRUE(file_exists(library)) << "scripts/setup.sh installs the mingw-w64 libraries";
    // A fresh temporary directory for each library keeps one library's outputs from being compared
    // with another's.
    TempDir dir;
    RunResult built = sigbuild.run({"-o", dir.file("one.sig"), library});
    ASSERT_EQ(built.exit_code, 0) << built.err;
    // rfind at position 0 matches only a prefix, so the summary must open stderr.
    EXPECT_EQ(built.err.rfind("sigbuild: 1 input, ", 0), 0u) << built.err;
    RunResult again = sigbuild.run({"-o", dir.file("two.sig"), library});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    // Two builds of the same library must match byte for byte.
    EXPECT_EQ(read_file(dir.file("one.sig")), read_file(dir.file("two.sig")));

    RunResult dumped = dravik.run({dir.file("one.sig"), dir.file("tree.txt")});
    ASSERT_EQ(dumped.exit_code, 0) << dumped.err;
    // dravik's report on stdout is saved so that sigpack can take it together with the tree text.
    std::string report = dir.write("report.txt", dumped.out);
    RunResult packed = sigpack.run({report, dir.file("tree.txt"), dir.file("packed.sig")});
    ASSERT_EQ(packed.exit_code, 0) << packed.err;
    RunResult redumped = dravik.run({dir.file("packed.sig"), dir.file("tree2.txt")});
    ASSERT_EQ(redumped.exit_code, 0) << redumped.err;
    // The repacked file must dump to the same report and the same tree. Using EXPECT_TRUE on ==
    // reports a mismatch without printing both large trees.
    EXPECT_EQ(redumped.out, dumped.out);
    EXPECT_TRUE(read_file(dir.file("tree2.txt")) == read_file(dir.file("tree.txt")));
  }
}

}  // namespace
