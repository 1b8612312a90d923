// Runs zav-cxxfilt (natively, and the Windows build under wine64) on names
// from its arguments and from standard input, with its options. The names
// are those whose text the entry itself produces (plain stdcall names) or
// that no scheme decodes, so the expected lines do not depend on a scheme
// decoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"

namespace {

using zav::test::ProgramUnderTest;
using zav::test::RunResult;

class CxxfiltTest : public ::testing::Test {
 protected:
  // Runs the tool and expects exit code 0, nothing on standard error and
  // `lines` on standard output.
  void expect_lines(const std::vector<std::string>& args, const std::string& input, const std::string& lines) {
    RunResult r = cxxfilt.run(args, input);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, cxxfilt.text(lines));
  }

  ProgramUnderTest cxxfilt{"ZAV_CXXFILT"};
};

TEST_F(CxxfiltTest, NamesFromArgumentsUnknownOnesUnchanged) {
  expect_lines({"_Foo@12", "main", "_f@0"}, "", "__stdcall Foo(x,x,x)\nmain\n__stdcall f()\n");
}

TEST_F(CxxfiltTest, NamesFromStandardInput) {
  // Bytes of any value pass through; the last line needs no line end.
  expect_lines({}, "_Foo@12\nmain\n\n?\xff\x80\n_f@4\r\n_g@8",
               "__stdcall Foo(x,x,x)\nmain\n\n?\xff\x80\n__stdcall f(x)\n__stdcall g(x,x)\n");
  expect_lines({}, "", "");
}

TEST_F(CxxfiltTest, FlagOptions) {
  if (cxxfilt.is_windows()) GTEST_SKIP() << "option parsing is the same code on every platform";
  const struct {
    std::vector<std::string> args;
    const char* line;
  } cases[] = {
      {{"--name-only", "_Foo@12"}, "Foo"},
      {{"--comma-blank", "_Foo@12"}, "__stdcall Foo(x, x, x)"},
      {{"--no-underscores", "--no-model", "_Foo@12"}, "stdcall Foo(x,x,x)"},
      {{"--no-convention", "_Foo@12"}, "Foo(x,x,x)"},
      {{"--flags=0x8", "_Foo@12"}, "Foo"},
      {{"--skip-j", "j__f@4"}, "__stdcall f(x)"},
      {{"--keep-j", "j__f@4"}, "j___stdcall f(x)"},
      {{"__imp__f@4"}, "__declspec(dllimport) __stdcall f(x)"},
      {{"--no-dllimport", "__imp__f@4"}, "__stdcall f(x)"},
      {{"--scheme=ms", "--default-model=far", "_f@4"}, "__stdcall f(x)"},
      {{"--scheme=borland", "_f@4"}, "_f@4"},
      {{"--", "-x"}, "-x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    expect_lines(c.args, "", std::string(c.line) + "\n");
  }
}

TEST_F(CxxfiltTest, InformationErrorsAndClassify) {
  std::string words500 = "x";
  for (int i = 1; i < 500; ++i) words500 += ",x";
  expect_lines({"--info", "_Foo@12", "_f@2000"}, "",
               "__stdcall Foo(x,x,x)\tms stdcall args=3\n"
               "__stdcall f(" + words500 + ")\tms stdcall args=255\n");
  expect_lines({"--errors", "--scheme=gnu"}, "main\n_f@4\n", "main\tnot a mangled name\n_f@4\tname of another scheme\n");
  expect_lines({"--classify"}, "?x@@YAXXZ\n@Foo@bar$qv\nW?x\nfoo__Fv\na$b\nmain\n",
               "ms\nborland\nwatcom\ngnu-alt\ngnu\nnone\n");
}

// Itanium names (g++'s, with i386's underscore and without) are decoded by
// LLVM's demangler where the export decodes nothing; the Windows build has
// no LLVM and prints them unchanged.
TEST_F(CxxfiltTest, ItaniumNames) {
  const std::string names = "__ZNSolsEi\n_ZN12_GLOBAL__N_14PartD0Ev\n_Z1fv.cold\n_Zfoo\n_Foo@12\nfoo__Fi\n";
  if (cxxfilt.is_windows()) {
    expect_lines({}, "__ZNSolsEi\n_Zfoo\n_Foo@12\n", "__ZNSolsEi\n_Zfoo\n__stdcall Foo(x,x,x)\n");
    return;
  }
  expect_lines({}, names,
               "std::ostream::operator<<(int)\n(anonymous namespace)::Part::~Part()\nf() (.cold)\n_Zfoo\n"
               "__stdcall Foo(x,x,x)\nfoo(int)\n");
  expect_lines({"--info", "--errors"}, "_ZNSolsEi\n_Zfoo\n_Foo@12\n",
               "std::ostream::operator<<(int)\titanium\n_Zfoo\tnot a mangled name\n"
               "__stdcall Foo(x,x,x)\tms stdcall args=3\n");
  expect_lines({"--classify"}, "__ZNSolsEi\n_ZNSolsEi\n_Zfoo\n?x@@YAXXZ\nfoo__Fv\n",
               "itanium\nitanium\nnone\nms\ngnu-alt\n");
  expect_lines({"--no-itanium"}, names, "__ZNSolsEi\n_ZN12_GLOBAL__N_14PartD0Ev\n_Z1fv.cold\n_Zfoo\n"
                                        "__stdcall Foo(x,x,x)\nfoo(int)\n");
  expect_lines({"--no-itanium", "--classify"}, "__ZNSolsEi\n_ZNSolsEi\n", "gnu-alt\nnone\n");
  expect_lines({"--scheme=itanium", "--errors"}, "_ZNSolsEi\n_Foo@12\n",
               "std::ostream::operator<<(int)\n_Foo@12\tnot a decodable Itanium name\n");
  expect_lines({"--scheme=itanium", "--classify"}, "_ZNSolsEi\n_Foo@12\n", "itanium\nnone\n");
}

TEST_F(CxxfiltTest, LongLineFromStandardInput) {
  std::string body(100000, 'a');
  expect_lines({}, "_" + body + "@8\n", "__stdcall " + body + "(x,x)\n");
}

TEST_F(CxxfiltTest, HelpAndWrongOptions) {
  if (cxxfilt.is_windows()) GTEST_SKIP() << "option parsing is the same code on every platform";
  RunResult help = cxxfilt.run({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.out.rfind("Usage: zav-cxxfilt [options] [--] [name...]", 0), 0u) << help.out;

  for (std::string wrong : {"--bogus", "--scheme=pascal", "--default-model=tiny", "--flags=zz", "--flags=-1"}) {
    RunResult r = cxxfilt.run({wrong, "_f@4"});
    EXPECT_EQ(r.exit_code, 2) << wrong;
    EXPECT_EQ(r.out, "") << wrong;
    EXPECT_NE(r.err.find("zav-cxxfilt: "), std::string::npos) << wrong;
    EXPECT_NE(r.err.find(wrong.substr(wrong.find('=') + 1)), std::string::npos) << r.err;
  }
}

}  // namespace
