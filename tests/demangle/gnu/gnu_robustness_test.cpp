// Robustness of the GNU-style scheme: bounded work on repeats, references
// and nesting, real names of other compilers, and mutated names. Every name
// must decode or fail cleanly and leave the input as it came.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "captured_messages.h"
#include "gnu_cases.h"
#include "tests/demangle/name_robustness.h"

namespace zav::test {
namespace {

// A decode that may fail only as a name can fail.
bool clean_result(int32_t result) {
  return result >= 0 || result == DM_ERR_INVALID || result == DM_ERR_TOO_SMALL || result == DM_ERR_TRAILING ||
         result == DM_ERR_NOT_MANGLED || result == DM_ERR_WRONG_SCHEME;
}

// Decodes `mangled` with `flags` and checks what every call must hold: a
// clean result, the input as it came, and a text that needs exactly its length.
void check_name(const std::string& mangled, uint32_t flags) {
  expect_exact_fit(mangled, flags, expect_clean(mangled, flags, 2048, clean_result));
}

TEST(GnuRobustness, HugeRepeatEndsWhenTheBufferIsFull) {
  const char* mangled = "f__FiN999999999_0";
  EXPECT_EQ(decode(mangled, 0, 256).result, DM_ERR_TOO_SMALL);
  Demangled name_only = decode(mangled, DMF_NAME_ONLY, 256);
  EXPECT_EQ(name_only.text, "f");
  // Without a buffer the name is checked completely: it is valid.
  std::string name = mangled;
  EXPECT_EQ(demangle(nullptr, 256, &name[0], 0), static_cast<int32_t>(DM_SCHEME_GNU | Args(255)));
}

TEST(GnuRobustness, ReferencesThatDoubleTheTextEndWhenTheBufferIsFull) {
  // Each argument is a function pointer taking the previous one twice.
  std::string mangled = "f__Fi";
  for (int k = 0; k < 60; ++k) {
    std::string index = std::to_string(k) + (k >= 10 ? "_" : "");
    mangled += "PFT" + index + "T" + index + "_v";
  }
  EXPECT_EQ(decode(mangled, 0, 4096).result, DM_ERR_TOO_SMALL);
  EXPECT_EQ(decode(mangled, DMF_NAME_ONLY, 4096).text, "f");
  EXPECT_EQ(demangle(nullptr, 4096, &mangled[0], 0), static_cast<int32_t>(DM_SCHEME_GNU | Args(61)));
}

// "f__3FooXA" n name "_": a template argument that is the address of a
// function whose class has such an argument, `depth` times.
std::string nested_address_arguments(int depth) {
  std::string name = "g";
  for (int i = 0; i < depth; ++i) name = "f__3FooXA" + std::to_string(name.size()) + name + "_";
  return name;
}

TEST(GnuRobustness, NestingIsBounded) {
  struct Deep {
    std::string mangled;
    uint32_t flags;
  };
  const Deep rows[] = {
      {"f__F" + repeated("PF", 5000) + "v" + repeated("_v", 5000), 0},
      {"f__F" + repeated("t3Foo1Z", 5000) + "i", 0},
      {"f__F" + repeated("Q1t3Foo1Z", 5000) + "i", 0},
      {"f__F" + repeated("PM3FooFPM3FooF", 3000) + "v", 0},
      {repeated("_GLOBAL_$I$__thunk_1_", 5000) + "f__Fi", 0},
      {nested_address_arguments(2000), DM_SCHEME_GNU_ALT},
  };
  for (const Deep& row : rows) {
    SCOPED_TRACE(row.mangled.substr(0, 40));
    Demangled outcome = decode(row.mangled, row.flags);
    EXPECT_EQ(outcome.result, DM_ERR_INVALID);
    EXPECT_TRUE(outcome.input_restored);
  }
  // Nesting that real names reach decodes.
  std::string nested = "f__F" + repeated("PF", 16) + "v" + repeated("_v", 16);
  EXPECT_GE(decode(nested, 0, 4096).result, 0);
  EXPECT_GE(decode(nested_address_arguments(8), DM_SCHEME_GNU_ALT, 4096).result, 0);
}

std::vector<std::string> corpus_names() {
  std::vector<std::string> names;
  for (const char* file : {"gnu-v2.tsv", "gnu-v2-noparams.tsv"}) {
    std::ifstream in(std::string(ZAV_CORPORA_DIR) + "/" + file);
    EXPECT_TRUE(in) << file;
    std::string line;
    while (std::getline(in, line)) {
      // format <tab> mangled <tab> text of another tool (not used)
      std::istringstream columns(line);
      std::string format, mangled;
      if (std::getline(columns, format, '\t') && std::getline(columns, mangled, '\t')) names.push_back(mangled);
    }
  }
  return names;
}

TEST(GnuRobustness, CorporaDecodeOrFailCleanly) {
  CapturedMessages messages;  // some names are unusual on purpose
  std::vector<std::string> names = corpus_names();
  ASSERT_GT(names.size(), 1000u);
  for (const std::string& name : names) {
    for (uint32_t flags : {0u, DMF_NAME_ONLY, DMF_COMMA_BLANK | DMF_NO_CV, DM_SCHEME_GNU_ALT,
                           DM_SCHEME_GNU_ALT | DMF_NAME_ONLY}) {
      check_name(name, flags);
      if (HasFailure()) return;
    }
  }
}

// Seeds for mutation: real names and one of each construct the corpora lack.
std::vector<std::string> fuzz_seeds() {
  std::vector<std::string> seeds = corpus_names();
  const char* constructs[] = {
      "f__FiN12_0T0",       "__thunk_8_foo__3Bari", "op$assign_pl__3Fooi", "op$method_call__3Fooi",
      "f__F12Foo__pt__2_i", "_GLOBAL_.D.bar__Fv",   "f__FPM3FooCFi_v",     "f__Ft3Foo2Zim5c97",
      "f__FA3_A4_PFi_Pc",   "_3Foo$bar",            "__opPCc__3Foo",       "f__3FooXSP7TiU3abcA3g__Fi_Fv",
      "f__F12VeryLongCla__456", "__sinit1__Fv",     "__vbpL3Foo",          "get__Q_2_3Foo3BarCFRCT1",
  };
  seeds.insert(seeds.end(), std::begin(constructs), std::end(constructs));
  return seeds;
}

TEST(GnuRobustness, MutatedNamesFailCleanly) {
  CapturedMessages messages;
  const std::vector<std::string> seeds = fuzz_seeds();
  NameMutator mutator("_$.0123456789ACFGLMNOPQRSTUVXZabcdefilmnoprstuvwx\x80\xff", 0);
  for (int i = 0; i < 20000; ++i) {
    const std::string name = mutator.mutate(seeds[mutator.pick(seeds.size())]);
    expect_clean(name, i % 2 == 0 ? 0 : DM_SCHEME_GNU_ALT, 512, clean_result);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace zav::test
