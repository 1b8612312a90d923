// An installed program prints the project's version for --version. Run once
// per program: ZAV_PROGRAM is its path, ZAV_PROGRAM_NAME its name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "run_program.h"
#include "zav_version.h"

namespace {

using zav::test::ProgramUnderTest;
using zav::test::RunResult;

TEST(ProgramVersion, PrintsTheProjectVersion) {
  const char* name = std::getenv("ZAV_PROGRAM_NAME");
  ASSERT_NE(name, nullptr);
  ProgramUnderTest program("ZAV_PROGRAM");
  RunResult r = program.run({"--version"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, program.text(std::string(name) + " (ZAV signatures) " + ZAV_VERSION + "\n"));
}

}  // namespace
