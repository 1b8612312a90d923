// Robustness of the GNU-style scheme: bounded work on repeats, references
// and nesting, real names of other compilers, and mutated names. Every name
// must decode or fail cleanly and leave the input as it came.
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gnu_cases.h"
#include "tests/sigfile/captured_messages.h"

namespace gnu_test {
namespace {

std::string repeat(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// A decode that may fail only as a name can fail.
bool clean_result(int32_t result) {
  return result >= 0 || result == DM_ERR_INVALID || result == DM_ERR_TOO_SMALL || result == DM_ERR_TRAILING ||
         result == DM_ERR_NOT_MANGLED || result == DM_ERR_WRONG_SCHEME;
}

// Decodes `mangled` with `flags` into buffers of several sizes and checks
// what every call must hold.
void expect_clean(const std::string& mangled, uint32_t flags) {
  SCOPED_TRACE(mangled);
  Outcome full = run(mangled.c_str(), flags, 2048);
  ASSERT_TRUE(clean_result(full.result)) << full.result;
  ASSERT_TRUE(full.input_restored);

  std::string name = mangled;
  int32_t checked = demangle(nullptr, 2048, &name[0], flags);
  ASSERT_EQ(name, mangled);
  if (full.result < 0) return;
  EXPECT_EQ(checked, full.result);  // no buffer: the same check, no text
  // The text fits exactly into its length plus the terminator, not into less.
  int32_t length = static_cast<int32_t>(full.text.size());
  Outcome exact = run(mangled.c_str(), flags, length + 1);
  EXPECT_EQ(exact.result, full.result);
  EXPECT_EQ(exact.text, full.text);
  if (length > 1) {  // (a size of 1 is an argument error)
    EXPECT_EQ(run(mangled.c_str(), flags, length).result, DM_ERR_TOO_SMALL);
  }
}

TEST(GnuRobustness, HugeRepeatEndsWhenTheBufferIsFull) {
  const char* mangled = "f__FiN999999999_0";
  EXPECT_EQ(run(mangled, 0, 256).result, DM_ERR_TOO_SMALL);
  Outcome name_only = run(mangled, DMF_NAME_ONLY, 256);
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
  EXPECT_EQ(run(mangled.c_str(), 0, 4096).result, DM_ERR_TOO_SMALL);
  EXPECT_EQ(run(mangled.c_str(), DMF_NAME_ONLY, 4096).text, "f");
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
      {"f__F" + repeat("PF", 5000) + "v" + repeat("_v", 5000), 0},
      {"f__F" + repeat("t3Foo1Z", 5000) + "i", 0},
      {"f__F" + repeat("Q1t3Foo1Z", 5000) + "i", 0},
      {"f__F" + repeat("PM3FooFPM3FooF", 3000) + "v", 0},
      {repeat("_GLOBAL_$I$__thunk_1_", 5000) + "f__Fi", 0},
      {nested_address_arguments(2000), DM_SCHEME_GNU_ALT},
  };
  for (const Deep& row : rows) {
    SCOPED_TRACE(row.mangled.substr(0, 40));
    Outcome outcome = run(row.mangled.c_str(), row.flags);
    EXPECT_EQ(outcome.result, DM_ERR_INVALID);
    EXPECT_TRUE(outcome.input_restored);
  }
  // Nesting that real names reach decodes.
  std::string nested = "f__F" + repeat("PF", 16) + "v" + repeat("_v", 16);
  EXPECT_GE(run(nested.c_str(), 0, 4096).result, 0);
  EXPECT_GE(run(nested_address_arguments(8).c_str(), DM_SCHEME_GNU_ALT, 4096).result, 0);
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
  zav::test::CapturedMessages messages;  // some names are unusual on purpose
  std::vector<std::string> names = corpus_names();
  ASSERT_GT(names.size(), 1000u);
  for (const std::string& name : names) {
    for (uint32_t flags : {0u, DMF_NAME_ONLY, DMF_COMMA_BLANK | DMF_NO_CV, DM_SCHEME_GNU_ALT,
                           DM_SCHEME_GNU_ALT | DMF_NAME_ONLY}) {
      expect_clean(name, flags);
      if (HasFatalFailure()) return;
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
  zav::test::CapturedMessages messages;
  const std::vector<std::string> seeds = fuzz_seeds();
  const char alphabet[] = "_$.0123456789ACFGLMNOPQRSTUVXZabcdefilmnoprstuvwx\x80\xff";
  std::mt19937 random(20240611);  // fixed: the same names every run
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  for (int i = 0; i < 20000; ++i) {
    std::string name = seeds[pick(seeds.size())];
    for (int edits = 1 + static_cast<int>(pick(3)); edits > 0 && !name.empty(); --edits) {
      size_t at = pick(name.size());
      char c = alphabet[pick(sizeof alphabet - 1)];
      switch (pick(4)) {
        case 0: name[at] = c; break;
        case 1: name.insert(at, 1, c); break;
        case 2: name.erase(at, 1); break;
        case 3: name.resize(at); break;
      }
    }
    std::string copy = name;
    Outcome outcome = run(name.c_str(), i % 2 == 0 ? 0 : DM_SCHEME_GNU_ALT, 512);
    ASSERT_TRUE(clean_result(outcome.result)) << name << " " << outcome.result;
    ASSERT_TRUE(outcome.input_restored) << name;
    ASSERT_LT(outcome.text.size(), 512u);
  }
}

}  // namespace
}  // namespace gnu_test
