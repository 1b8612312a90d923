// The demangle entry against stand-in decoders: classify mode, scheme
// detection and requests, prefixes, the number suffix, stdcall names,
// trailing input, failures of decoders, buffer sizes and the input restored.
#include "demangle/demangle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demangle/framework.h"
#include "fake_decoders.h"

using namespace zav::demangler;

namespace {

using zav::test::fake_decoders;

constexpr uint32_t MS = DM_SCHEME_MS;
constexpr uint32_t BORLAND = DM_SCHEME_BORLAND;
constexpr uint32_t WATCOM = DM_SCHEME_WATCOM;
constexpr uint32_t GNU = DM_SCHEME_GNU;
constexpr uint32_t GNU_ALT = DM_SCHEME_GNU_ALT;

struct Outcome {
  int32_t result;
  std::string text;  // when the result is not negative
};

// Calls demangle on a copy of `name` and checks that the copy is unchanged.
Outcome call(const std::string& name, uint32_t flags, int32_t outsize = 512) {
  std::vector<char> input(name.begin(), name.end());
  input.push_back('\0');
  const std::vector<char> before = input;
  std::vector<char> out(outsize > 0 ? static_cast<size_t>(outsize) : 1, '#');
  int32_t result = demangle(out.data(), outsize, input.data(), flags);
  EXPECT_EQ(input, before) << "input changed by \"" << name << "\"";
  return Outcome{result, result >= 0 && outsize > 0 ? std::string(out.data()) : std::string()};
}

class DemangleEntryTest : public ::testing::Test {
 protected:
  // The fakes' behaviour and call record are reset before each test, so a behaviour set in one
  // test does not run in the next.
  void SetUp() override { zav::test::reset_fake_decoders(); }
};

struct ClassifyCase {
  const char* name;
  uint32_t flags;
  uint32_t scheme;
};

// A "_name@N" name counts as MS only when N is a multiple of 4 with no leading zero and nothing
// after it, and the name does not start with a digit. A leading "j_" counts only with DMF_SKIP_J
// or DMF_KEEP_J, and it may come before "__imp_" but not after it. A '$' makes GNU except after a
// leading '-' or a byte above 0x7F.
const ClassifyCase kClassifyCases[] = {
    {"?x@@YAXXZ", 0, MS},
    {"@Foo@bar$qv", 0, BORLAND},
    {"W?x", 0, WATCOM},
    {"T?x", 0, WATCOM},
    {"T?", 0, WATCOM},
    {"_f@8", 0, MS},
    {"_f@0", 0, MS},
    {"__@4", 0, MS},
    {"_f@6", 0, 0},
    {"_f@08", 0, 0},
    {"_f@4x", 0, 0},
    {"_1f@4", 0, 0},
    {"foo__Fv", 0, GNU_ALT},
    {"__f", 0, GNU_ALT},
    {"a$b", 0, GNU},
    {"a.b__c", 0, GNU},
    {"Tx$", 0, GNU},
    {"main", 0, 0},
    {"", 0, 0},
    {"T", 0, 0},
    {"_", 0, 0},
    {"-x$", 0, 0},
    {"\x80x$", 0, 0},
    {"x\x80$", 0, GNU},
    {"j_?x", 0, 0},
    {"j_?x", DMF_SKIP_J, MS},
    {"j_?x", DMF_KEEP_J, MS},
    {"__imp_?x", 0, MS},
    {"__imp_foo__Fv", 0, GNU_ALT},
    {"j___imp__f@4", DMF_SKIP_J, MS},
    {"__imp_j_?x", DMF_SKIP_J, 0},
    {"?x", BORLAND, MS},  // classify mode ignores a requested scheme
    {"_f@8_12", DMF_STRIP_NUMBER_SUFFIX, 0},  // nor is the suffix stripped
};

// An output size of 0 is classify mode, with a buffer or with null. The scheme is returned, the
// four '#' bytes are untouched and no decoder runs.
TEST_F(DemangleEntryTest, ClassifyMode) {
  for (const ClassifyCase& c : kClassifyCases) {
    std::string name = c.name;
    char out[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(demangle(out, 0, &name[0], c.flags), static_cast<int32_t>(c.scheme)) << c.name;
    EXPECT_EQ(demangle(nullptr, 0, &name[0], c.flags), static_cast<int32_t>(c.scheme)) << c.name;
    EXPECT_EQ(std::string(out, 4), "####") << c.name;
    EXPECT_EQ(name, c.name);
  }
  EXPECT_EQ(fake_decoders().called, "");
}

struct DecodeCase {
  const char* name;
  uint32_t flags;
  int32_t result;
  const char* text;
};

// The fakes render scheme[rest], where rest is the input from where each decoder starts: after '?'
// for MS, after '@' for Borland, after "W?" or "T?" for Watcom, and the whole name for GNU.
// Stdcall names are rendered by the entry itself, with one x for every 4 bytes of N.
const DecodeCase kDecodeCases[] = {
    // Dispatch, and where each decoder starts reading.
    {"?x@@YAXXZ", 0, MS, "ms[x@@YAXXZ]"},
    {"?", 0, MS, "ms[]"},
    {"@Foo@bar$qv", 0, BORLAND, "borland[Foo@bar$qv]"},
    {"W?x", 0, WATCOM, "watcom[x]"},
    {"T?x", 0, WATCOM, "watcom[x]"},
    {"Tx$", 0, GNU, "gnu[Tx$]"},
    {"_x$", 0, GNU, "gnu[_x$]"},
    {"foo__Fv", 0, GNU, "gnu[foo__Fv]"},
    // Requested schemes.
    {"foo__Fv", GNU, GNU, "gnu[foo__Fv]"},
    {"foo__Fv", GNU_ALT, GNU_ALT, "gnu[foo__Fv]"},
    {"a$b__c", GNU, GNU, "gnu[a$b__c]"},
    {"a$b__c", GNU_ALT, DM_ERR_WRONG_SCHEME, ""},
    {"foo__Fv", MS, DM_ERR_WRONG_SCHEME, ""},
    {"?x", MS, MS, "ms[x]"},
    {"?x", BORLAND, DM_ERR_WRONG_SCHEME, ""},
    {"?x", 0x40000000, DM_ERR_WRONG_SCHEME, ""},
    {"@x", MS, DM_ERR_WRONG_SCHEME, ""},
    {"@x", BORLAND, BORLAND, "borland[x]"},
    {"W?x", GNU, DM_ERR_WRONG_SCHEME, ""},
    {"W?x", WATCOM, WATCOM, "watcom[x]"},
    {"_f@8", BORLAND, DM_ERR_WRONG_SCHEME, ""},
    {"a$b", 0x40000000, DM_ERR_WRONG_SCHEME, ""},
    {"main", 0, DM_ERR_NOT_MANGLED, ""},
    {"main", 0x40000000, DM_ERR_NOT_MANGLED, ""},
    {"", 0, DM_ERR_NOT_MANGLED, ""},
    {"\xc3\xa9$", 0, DM_ERR_NOT_MANGLED, ""},
    // "j_" and "__imp_".
    {"j_?f", 0, DM_ERR_NOT_MANGLED, ""},
    {"j_?f", DMF_SKIP_J, MS, "ms[f]"},
    {"j_?f", DMF_KEEP_J, MS, "j_ms[f]"},
    {"j_?f", DMF_SKIP_J | DMF_KEEP_J, MS, "j_ms[f]"},
    {"j_j_?f", DMF_SKIP_J, DM_ERR_NOT_MANGLED, ""},
    {"__imp_?f", 0, MS, "__declspec(dllimport) ms[f]"},
    {"__imp_?f", DMF_NO_DLLIMPORT, MS, "ms[f]"},
    {"j___imp_?f", DMF_KEEP_J, MS, "j___declspec(dllimport) ms[f]"},
    {"j___imp_?f", DMF_KEEP_J | DMF_NO_DLLIMPORT, MS, "j_ms[f]"},
    {"__imp_j_?f", DMF_SKIP_J, DM_ERR_NOT_MANGLED, ""},
    {"__imp__f@8", 0, MS | 0x204, "__declspec(dllimport) __stdcall f(x,x)"},
    // The number suffix.
    {"foo__Fv_12", DMF_STRIP_NUMBER_SUFFIX, GNU, "gnu[foo__Fv]"},
    {"foo__Fv_1", DMF_STRIP_NUMBER_SUFFIX, GNU, "gnu[foo__Fv]"},
    {"foo__Fv_123", DMF_STRIP_NUMBER_SUFFIX, GNU, "gnu[foo__Fv_123]"},
    {"foo__Fv_12", 0, GNU, "gnu[foo__Fv_12]"},
    {"?abc_1", DMF_STRIP_NUMBER_SUFFIX, MS, "ms[abc]"},
    {"?ab_1", DMF_STRIP_NUMBER_SUFFIX, MS, "ms[ab_1]"},
    {"?abc__12", DMF_STRIP_NUMBER_SUFFIX, MS, "ms[abc_]"},
    {"?abcd_", DMF_STRIP_NUMBER_SUFFIX, MS, "ms[abcd_]"},
    {"?abcx12", DMF_STRIP_NUMBER_SUFFIX, MS, "ms[abcx12]"},
    {"j_?ab_1", DMF_SKIP_J | DMF_STRIP_NUMBER_SUFFIX, MS, "ms[ab_1]"},
    // Stdcall names.
    {"_Foo@12", 0, MS | 0x304, "__stdcall Foo(x,x,x)"},
    {"_Foo@12", DMF_NAME_ONLY, MS | 0x304, "Foo"},
    {"_Foo@12", DMF_COMMA_BLANK, MS | 0x304, "__stdcall Foo(x, x, x)"},
    {"_Foo@12", DMF_NO_UNDERSCORES, MS | 0x304, "stdcall Foo(x,x,x)"},
    {"_Foo@12", DMF_NO_CONVENTION, MS | 0x304, "Foo(x,x,x)"},
    {"_Foo@12", DMF_NO_TYPE_CONVENTIONS, MS | 0x304, "Foo(x,x,x)"},
    {"_f@0", 0, MS | 0x004, "__stdcall f()"},
    {"_f@4", 0, MS | 0x104, "__stdcall f(x)"},
    {"__f_1@4", 0, MS | 0x104, "__stdcall _f_1(x)"},
    {"__@4", 0, MS | 0x104, "__stdcall _(x)"},
    {"_f@08", 0, DM_ERR_NOT_MANGLED, ""},
    {"_f@4x", 0, DM_ERR_NOT_MANGLED, ""},
    {"_f@6", 0, DM_ERR_NOT_MANGLED, ""},
    {"_f@", 0, DM_ERR_NOT_MANGLED, ""},
    {"_@4", 0, DM_ERR_NOT_MANGLED, ""},
    {"_f$@4", 0, GNU, "gnu[_f$@4]"},
    {"_f@8_12", DMF_STRIP_NUMBER_SUFFIX, DM_ERR_NOT_MANGLED, ""},
};

// The table also shows these rules. The number suffix is "_" plus one or two digits, removed only
// with the flag and not from a name as short as "ab_1", and a skipped "j_" does not count towards
// that length. The dllimport text follows any kept "j_". An unknown scheme bit gives
// DM_ERR_WRONG_SCHEME for a mangled name but DM_ERR_NOT_MANGLED for "main".
TEST_F(DemangleEntryTest, Decode) {
  for (const DecodeCase& c : kDecodeCases) {
    Outcome outcome = call(c.name, c.flags);
    EXPECT_EQ(outcome.result, c.result) << c.name << " flags " << std::hex << c.flags;
    EXPECT_EQ(outcome.text, c.text) << c.name << " flags " << std::hex << c.flags;
  }
}

// The decoder is entered with the result word already holding the scheme, so a GNU_ALT request
// runs the gnu decoder yet reports GNU_ALT.
TEST_F(DemangleEntryTest, DecoderStartsWithTheSchemeInTheResultWord) {
  call("foo__Fv", GNU_ALT);
  EXPECT_EQ(fake_decoders().called, "gnu");
  EXPECT_EQ(fake_decoders().result_at_entry, GNU_ALT);
  call("@x", 0);
  EXPECT_EQ(fake_decoders().called, "borland");
  EXPECT_EQ(fake_decoders().result_at_entry, BORLAND);
}

// 1020 bytes are 255 words, which fills the count field. 2000 bytes are 500 words, still shown as
// 0xFF in the word, while the text lists all 500: 500 x's and 499 commas add 999 characters.
TEST_F(DemangleEntryTest, ArgumentCountIsCappedAt255) {
  Outcome words255 = call("_f@1020", 0, 4096);
  EXPECT_EQ(words255.result, static_cast<int32_t>(MS | 0xFF04));
  Outcome words500 = call("_f@2000", 0, 4096);
  EXPECT_EQ(words500.result, static_cast<int32_t>(MS | 0xFF04));
  EXPECT_EQ(words500.text.size(), std::string("__stdcall f()").size() + 999);
}

// 4000000000 bytes, and a number past 32 bits, both give DM_ERR_TOO_SMALL for 100 bytes. The same
// name checked with no buffer succeeds, with the count at 0xFF.
TEST_F(DemangleEntryTest, HugeStdcallSizeCostsNoWork) {
  EXPECT_EQ(call("_f@4000000000", 0, 100).result, DM_ERR_TOO_SMALL);
  EXPECT_EQ(call("_f@99999999999999999999999999996", 0, 100).result, DM_ERR_TOO_SMALL);
  std::string name = "_f@99999999999999999999999999996";
  EXPECT_EQ(demangle(nullptr, 100, &name[0], 0), static_cast<int32_t>(MS | 0xFF04));
}

// The text needs one byte beyond its length for the terminator: 20 characters need 21, and
// "ms[abc]" needs 8. A size of 1 gives DM_ERR_ARGS and a negative size gives DM_ERR_TOO_SMALL, but
// "main" is still reported as not mangled.
TEST_F(DemangleEntryTest, BufferSizes) {
  const std::string text = "__stdcall Foo(x,x,x)";
  const int32_t length = static_cast<int32_t>(text.size());
  EXPECT_EQ(call("_Foo@12", 0, length + 1).text, text);
  EXPECT_EQ(call("_Foo@12", 0, length).result, DM_ERR_TOO_SMALL);
  EXPECT_EQ(call("?abc", 0, 8).text, "ms[abc]");
  EXPECT_EQ(call("?abc", 0, 7).result, DM_ERR_TOO_SMALL);
  EXPECT_EQ(call("?abc", 0, 2).result, DM_ERR_TOO_SMALL);
  EXPECT_EQ(call("?abc", 0, 1).result, DM_ERR_ARGS);
  EXPECT_EQ(call("?abc", 0, -5).result, DM_ERR_TOO_SMALL);
  EXPECT_EQ(call("_Foo@12", 0, -1).result, DM_ERR_TOO_SMALL);
  EXPECT_EQ(call("main", 0, -1).result, DM_ERR_NOT_MANGLED);
}

// A null input gives DM_ERR_ARGS whatever the output. A null output with a positive size runs the
// full check and returns the result word without text.
TEST_F(DemangleEntryTest, NullArguments) {
  char out[8];
  EXPECT_EQ(demangle(out, 0, nullptr, 0), DM_ERR_ARGS);
  EXPECT_EQ(demangle(out, 8, nullptr, 0), DM_ERR_ARGS);
  EXPECT_EQ(demangle(nullptr, 1, nullptr, 0), DM_ERR_ARGS);
  std::string name = "_Foo@12";
  EXPECT_EQ(demangle(nullptr, 8, &name[0], 0), static_cast<int32_t>(MS | 0x304));  // a check without output
  EXPECT_EQ(name, "_Foo@12");
}

TEST_F(DemangleEntryTest, InputLeftAfterTheName) {
  // The fake returns without moving the cursor, so "abc" is left over. That is DM_ERR_TRAILING
  // unless DMF_NAME_ONLY accepts the partial name.
  fake_decoders().behaviour = [] { return DName("partial"); };
  EXPECT_EQ(call("?abc", 0).result, DM_ERR_TRAILING);
  Outcome name_only = call("?abc", DMF_NAME_ONLY);
  EXPECT_EQ(name_only.result, static_cast<int32_t>(MS));
  EXPECT_EQ(name_only.text, "partial");

  // Marking the result DMI_INCOMPLETE also excuses the leftover input, and the bit stays in the
  // word returned.
  fake_decoders().behaviour = [] {
    dm_state().result |= DMI_INCOMPLETE;
    return DName("partial");
  };
  Outcome incomplete = call("?abc", 0);
  EXPECT_EQ(incomplete.result, static_cast<int32_t>(MS | DMI_INCOMPLETE));
  EXPECT_EQ(incomplete.text, "partial");
  // With both "j_" bits, the "j_" stays off a name with input left over.
  EXPECT_EQ(call("j_?abc", DMF_SKIP_J | DMF_KEEP_J).text, "partial");
  EXPECT_EQ(call("j_?abc", DMF_KEEP_J).text, "j_partial");
}

// With DMF_STRIP_NUMBER_SUFFIX the "_12" is cut off, so stopping after "abc" reaches the end of
// the input. Without the flag, "_12" remains as trailing input.
TEST_F(DemangleEntryTest, SuffixCutIsTheEndOfInputForTheDecoder) {
  fake_decoders().behaviour = [] {
    DemangleState& state = dm_state();
    state.cursor += 3;  // "abc", up to the cut of "_12"
    return DName("done");
  };
  EXPECT_EQ(call("?abc_12", DMF_STRIP_NUMBER_SUFFIX).result, static_cast<int32_t>(MS));
  EXPECT_EQ(call("?abc_12", 0).result, DM_ERR_TRAILING);
}

TEST_F(DemangleEntryTest, DecoderResults) {
  const struct {
    int32_t raised;
    int32_t result;
  } failures[] = {{-3, DM_ERR_INVALID}, {-4, DM_ERR_TOO_SMALL}, {-1, DM_ERR_INTERNAL},
                  {-5, DM_ERR_INTERNAL}, {-7, DM_ERR_INTERNAL}, {12, DM_ERR_INTERNAL}};
  // Each failing decoder leaves a cut for the entry to undo, which call() verifies. Only -3 and -4
  // keep their meaning; every other value becomes DM_ERR_INTERNAL.
  for (const auto& f : failures) {
    fake_decoders().behaviour = [&]() -> DName {
      DemangleState& state = dm_state();
      cut_input(state.cursor + 1);  // left for the entry to restore
      dm_fail(f.raised);
    };
    EXPECT_EQ(call("?abc", 0).result, f.result) << f.raised;
  }

  // An empty name returned after consuming the input counts as invalid.
  fake_decoders().behaviour = [] {
    dm_state().cursor += 3;
    return DName();
  };
  EXPECT_EQ(call("?abc", 0).result, DM_ERR_INVALID);

  // DMI_VIRTUAL and DMI_NAME_KIND reach the caller, but the top bit is dropped, which keeps a
  // success non-negative as an int32.
  fake_decoders().behaviour = [] {
    DemangleState& state = dm_state();
    state.cursor += 3;
    state.result |= DMI_VIRTUAL | 0x80000000u | DMI_NAME_KIND;
    return DName("x");
  };
  EXPECT_EQ(call("?abc", 0).result, static_cast<int32_t>(MS | DMI_VIRTUAL | DMI_NAME_KIND));
}

// The checks inside the fake run in both calls. The second call shows that the soft error count of
// 2 did not carry over and that the cut and name lists start empty.
TEST_F(DemangleEntryTest, StateOfOneCallDoesNotReachTheNext) {
  fake_decoders().behaviour = [] {
    DemangleState& state = dm_state();
    EXPECT_EQ(state.soft_errors, 0);
    EXPECT_EQ(state.cuts, nullptr);
    EXPECT_EQ(state.names, nullptr);
    state.soft_errors = 2;
    state.cursor += 3;
    return DName("x");
  };
  call("?abc", 0);
  call("?abc", 0);
}

}  // namespace
