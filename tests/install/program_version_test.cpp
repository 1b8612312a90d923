// Every program prints the project's version for --version, and dravik's
// "--version" changes none of its other command lines.
#include <gtest/gtest.h>

#include <string>

#include "run_program.h"
#include "zav_version.h"

namespace {

using zav::test::ProgramUnderTest;
using zav::test::RunResult;

struct ProgramCase {
  const char* env_var;  // names the program's path
  const char* name;
};

const ProgramCase kPrograms[] = {
    {"ZAV_DRAVIK", "dravik"},
    {"ZAV_SIGPACK", "sigpack"},
    {"ZAV_CXXFILT", "zav-cxxfilt"},
};

class ProgramVersionTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramVersionTest, PrintsTheProjectVersion) {
  ProgramUnderTest program(GetParam().env_var);
  RunResult r = program.run({"--version"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, program.text(std::string(GetParam().name) + " (ZAV signatures) " + ZAV_VERSION + "\n"));
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramVersionTest, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) {
                           std::string name = info.param.name;
                           return name == "zav-cxxfilt" ? std::string("zav_cxxfilt") : name;
                         });

const char kBanner[] = "ZAV signature file dumper by the ZAV developers. Version 1.19\n";

TEST(DravikVersion, BannerComesFirstAsOnEveryRun) {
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
