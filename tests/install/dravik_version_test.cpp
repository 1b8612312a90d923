// dravik's "--version" keeps the banner first, as on every run, and changes
// none of its other command lines.
#include <gtest/gtest.h>

#include <string>

#include "run_program.h"

namespace {

using zav::test::ProgramUnderTest;
using zav::test::RunResult;

const char kBanner[] = "ZAV signature file dumper by the ZAV developers. Version 1.19\n";

TEST(DravikVersion, BannerComesFirstOnStandardError) {
  ProgramUnderTest dravik("ZAV_DRAVIK");
  EXPECT_EQ(dravik.run({"--version"}).err, dravik.text(kBanner));
}

TEST(DravikVersion, WithMoreArgumentsItIsASignatureFileName) {
  ProgramUnderTest dravik("ZAV_DRAVIK");
  RunResult r = dravik.run({"--version", "tree.txt"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, dravik.text(std::string(kBanner) + "Error: Can't load signature file '--version'\n"));
}

}  // namespace
