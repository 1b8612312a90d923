// Real names of other tools, mutated names and deeply nested names: each
// decodes or fails cleanly, never reads outside the name, and leaves the input
// as it was.
#include <fstream>
#include <string>
#include <vector>

#include "tests/demangle/name_robustness.h"
#include "tests/demangle/watcom/watcom_cases.h"

namespace zav::test {
namespace {

// Flag sets that change what the decoder reads or writes.
constexpr uint32_t kFlagSets[] = {
    0,
    DMF_NAME_ONLY,
    DMF_NO_MODEL | DMF_NO_UNDERSCORES | DMF_NO_TYPE_CONVENTIONS | DMF_NO_RETURN_TYPE | DMF_NO_POSTFIX_CV |
        DMF_NO_CV | DMF_SHORT_SIGNED | DMF_SHORT_UNSIGNED | DMF_COMMA_BLANK,
};

// Whether `result` is an outcome a Watcom name may have.
bool is_clean_outcome(int32_t result) {
  if (result >= 0) return (static_cast<uint32_t>(result) & DM_SCHEME_MASK) == DM_SCHEME_WATCOM;
  return result == DM_ERR_INVALID || result == DM_ERR_TOO_SMALL || result == DM_ERR_TRAILING;
}

std::vector<std::string> corpus_names() {
  std::vector<std::string> names;
  const std::string dir = ZAV_CORPORA_DIR;
  std::ifstream table(dir + "/watcom.tsv");
  std::ifstream list(dir + "/watcom-names.txt");
  EXPECT_TRUE(table.is_open() && list.is_open()) << "corpora missing in " << dir;
  std::string line;
  while (std::getline(table, line)) names.push_back(line.substr(0, line.find('\t')));
  while (std::getline(list, line)) {
    if (!line.empty()) names.push_back(line);
  }
  return names;
}

TEST(WatcomCorpus, EveryNameDecodesOrFailsCleanly) {
  const std::vector<std::string> names = corpus_names();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    for (uint32_t flags : kFlagSets) {
      expect_clean(name, flags, 4096, is_clean_outcome);
      expect_clean(name, flags, 12, is_clean_outcome);
    }
  }
}

// Well-formed names that reach most branches of the decoder, as seeds.
const char* const kSeeds[] = {
    "W?bar$:foo$n($1$)v",
    "W?$ct:foo$:ns$n()_",
    "W?$oj:vec$n($0$$0$)$0$",
    "W?$cv:foo$n.x()pnxa",
    "W?$wvf08O2:a$:b$$",
    "W?$Wvm07:H$$:E$$nx[]ui",
    "T?abcdfoo$ni",
    "W?f$::0vvvvvvby1i?g$n(ii)vn()v",
    "W?f$n($a$::1$b$::1i$$)v",
    "W?x$:?f$n(ii)v:ns$ni",
    "W?printf$n(pnxae)i",
    "W?pmf$nm$S$$n.x(i)v",
    "W?p$npn[2][3]pni",
    "W?x$fjl03abcjf$seg$:ns$uxi",
    "W?bar$n(pn(uab)ipn(pn(d)it)v)v",
};

TEST(WatcomFuzz, MutatedNamesDecodeOrFailCleanly) {
  // Edits keep "W?" or "T?", so that the Watcom decoder runs. The alphabet:
  // characters that mean something to the grammar, and a few that never do.
  NameMutator mutator("$:?()[]._0123456789abcdefjlmnopqrstuvwxyzACEFJLMOSTUVWXYZ!@ \x80\xff", 2);
  const int32_t kSizes[] = {2, 16, 4096};
  for (int i = 0; i < 20000; ++i) {
    const std::string name = mutator.mutate(kSeeds[mutator.pick(sizeof kSeeds / sizeof kSeeds[0])]);
    SCOPED_TRACE(name);
    const uint32_t flags = (mutator.bits() & 0x7FFFFFu) | (mutator.pick(2) == 0 ? 0 : DM_SCHEME_WATCOM);
    expect_clean(name, flags, kSizes[mutator.pick(3)], is_clean_outcome);
  }
}

// Functions taking pointers to functions, `depth` deep.
std::string nested_function_pointers(size_t depth) {
  return "W?f$n" + repeated("(pn", depth) + "(i)v" + repeated(")v", depth);
}

// Class templates whose argument is the next class template, `depth` deep.
std::string nested_templates(size_t depth) { return "W?x$n" + repeated("$a$::1", depth) + "i" + repeated("$", depth); }

// Scopes that are nested symbols with scopes of their own, `depth` deep; each
// nested symbol's type follows its scopes.
std::string nested_symbols(size_t depth) { return "W?x$" + repeated(":?y$", depth) + repeated("ni", depth + 1); }

TEST(WatcomNesting, PlausibleDepthsDecode) {
  EXPECT_EQ(decode("W?x$n" + repeated("p", 200) + "i", 0).text, "int " + repeated("*", 200) + "x");
  EXPECT_GE(decode(nested_function_pointers(60), 0, 8192).result, 0);
  EXPECT_GE(decode(nested_templates(60), 0).result, 0);
  EXPECT_GE(decode(nested_symbols(60), 0).result, 0);
}

TEST(WatcomNesting, DeepNestingIsRejectedWithoutExhaustingTheStack) {
  const size_t kDepth = 100000;
  const std::string names[] = {
      "W?x$n" + repeated("p", kDepth) + "i",
      "W?x$n" + repeated(".", kDepth) + "(i)v",
      nested_function_pointers(kDepth),
      nested_templates(kDepth),
      nested_symbols(kDepth),
      "W?f$n" + repeated("(", kDepth),
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name.substr(0, 24));
    const Demangled decoded = decode(name, 0);
    EXPECT_EQ(decoded.result, DM_ERR_INVALID);
    EXPECT_TRUE(decoded.input_restored);
  }
}

// Long runs that the decoder reads in loops, not by nesting.
TEST(WatcomNesting, LongFlatRunsDecode) {
  const size_t kCount = 100000;
  std::string scopes = "W?x$" + repeated(":a$", kCount) + "ni";
  EXPECT_GE(demangle(nullptr, 16, &scopes[0], 0), 0);
  std::string bounds = "W?a$n" + repeated("[1]", kCount) + "i";
  EXPECT_GE(demangle(nullptr, 16, &bounds[0], 0), 0);
  EXPECT_EQ(decode(bounds, 0, 64).result, DM_ERR_TOO_SMALL);
}

}  // namespace
}  // namespace zav::test
