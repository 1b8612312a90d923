// dravik's export called by another program: demangle_host.exe of a Windows
// build loads that build's dravik.exe as a library and calls `demangle` for
// a table of names of every scheme, with flags, small buffers and classify
// calls. Every result word and text must be the one that the native library
// gives for the same call.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "demangle_cases.h"
#include "run_program.h"

namespace {

using zav::test::ProgramUnderTest;
using zav::test::RunResult;

struct Call {
  uint32_t flags;
  int32_t outsize;  // 0: classify only
  const char* name;
};

const Call kCalls[] = {
    // Microsoft, with the plain stdcall form and the prefixes the entry handles.
    {0, 8192, "?f@@YAXH@Z"},
    {0, 8192, "?bar@Foo@@SAHPBD@Z"},
    {0, 8192, "??_7Foo@@6B@"},
    {0, 8192, "??_GFoo@@UAEPAXI@Z"},
    {0, 8192, "??$max@H@std@@YAHHH@Z"},
    {DMF_NAME_ONLY, 8192, "?bar@Foo@@SAHPBD@Z"},
    {DMF_NO_ACCESS | DMF_COMMA_BLANK, 8192, "?g@Foo@@QAEXHD@Z"},
    {0, 8192, "_Foo@12"},
    {DMF_SKIP_J, 8192, "j__f@4"},
    {DMF_KEEP_J, 8192, "j_?f@@YAXH@Z"},
    {0, 8192, "__imp_?f@@YAXH@Z"},
    {DMF_STRIP_NUMBER_SUFFIX, 8192, "?f@@YAXH@Z_12"},
    // Borland.
    {0, 8192, "@Foo@bar$qv"},
    {0, 8192, "@Ns@Foo@bar$qpxci"},
    {0, 8192, "@Foo@$bctr$qv"},
    {DMF_NAME_ONLY, 8192, "@Ns@Foo@bar$qv"},
    // Watcom.
    {0, 8192, "W?foo$n(i)v"},
    {0, 8192, "W?a.b_c$ni"},
    {0, 8192, "W?.20$nx[]uc"},
    {0, 8192, "T?abcdfoo$ni"},
    // Old GNU-style, and its second variant when asked for.
    {0, 8192, "foo__Fv"},
    {0, 8192, "f__FPCc"},
    {0, 8192, "bar__3FooFii"},
    {0, 8192, "__3Fooi"},
    {DM_SCHEME_GNU_ALT, 8192, "foo__Fi"},
    // Classify calls.
    {0, 0, "?f@@YAXH@Z"},
    {0, 0, "@Foo@bar$qv"},
    {0, 0, "W?x$ni"},
    {0, 0, "foo__Fv"},
    {0, 0, "main"},
    // Failures: a buffer too small, names of no scheme or broken ones, a
    // scheme other than the one requested.
    {0, 8, "?bar@Foo@@SAHPBD@Z"},
    {0, 8192, "main"},
    {0, 8192, "?f@@YAX"},
    {0, 8192, "@Foo@bar$q"},
    {DM_SCHEME_BORLAND, 8192, "?f@@YAXH@Z"},
};

// The line demangle_host prints for one call, made with the native library.
std::string NativeLine(const Call& call) {
  zav::test::Demangled d = call.outsize > 0 ? zav::test::decode(call.name, call.flags, call.outsize)
                                            : zav::test::demangle_copy(call.name, call.flags, nullptr, 0);
  char word[16];
  std::snprintf(word, sizeof word, "%08X", static_cast<uint32_t>(d.result));
  return std::string(word) + (d.result >= 0 && call.outsize > 0 ? "\t" + d.text : "") + "\n";
}

TEST(DravikExportCall, EveryCallGivesTheNativeResult) {
  ProgramUnderTest host("ZAV_DEMANGLE_HOST");
  ProgramUnderTest dravik("ZAV_DRAVIK");
  std::string input, expected;
  uint32_t schemes_decoded = 0;
  for (const Call& call : kCalls) {
    char head[32];
    std::snprintf(head, sizeof head, "%X %d ", call.flags, call.outsize);
    input += head + std::string(call.name) + "\n";
    expected += NativeLine(call);
    const int32_t result = zav::test::decode(call.name, call.flags).result;
    if (result >= 0) schemes_decoded |= 1u << ((static_cast<uint32_t>(result) & DM_SCHEME_MASK) >> 28);
  }
  // The table reaches every scheme's decoder.
  for (uint32_t scheme : {DM_SCHEME_MS, DM_SCHEME_BORLAND, DM_SCHEME_WATCOM, DM_SCHEME_GNU, DM_SCHEME_GNU_ALT})
    EXPECT_TRUE(schemes_decoded & (1u << (scheme >> 28))) << zav::test::hex(scheme);

  RunResult run = host.run({zav::test::WinePath(dravik.path())}, input);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::istringstream got(run.out), want(expected);
  std::string got_line, want_line;
  for (const Call& call : kCalls) {
    std::getline(got, got_line);
    std::getline(want, want_line);
    EXPECT_EQ(got_line, want_line) << std::hex << call.flags << " " << call.outsize << " " << call.name;
  }
  EXPECT_EQ(run.out, expected);
}

}  // namespace
