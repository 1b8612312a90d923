// dravik offers the demangler to whatever loads it: `demangle` is a dynamic
// symbol of the executable, and no other function is.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

TEST(DravikExportTest, DemangleIsTheOnlyExportedFunction) {
  zav::test::ProgramUnderTest dravik("ZAV_DRAVIK");
  zav::test::RunResult r = zav::test::run_program({ZAV_NM, "-D", "--defined-only", dravik.path()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> functions;
  std::istringstream lines(r.out);
  std::string address, type, name;
  while (lines >> address >> type >> name)
    if (type == "T" || type == "W") functions.push_back(name);
  EXPECT_EQ(functions, std::vector<std::string>{"demangle"}) << r.out;
}

}  // namespace
