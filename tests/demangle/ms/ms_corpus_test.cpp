// Real names: the names clang makes for 32-bit Windows from this folder's
// sources, names from real libraries next to Microsoft's own undname text,
// and mutations of them all. Each must decode or fail cleanly, and leave its
// input as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/demangle/ms/ms_cases.h"
#include "tests/demangle/name_robustness.h"

namespace zav::test {
namespace {

std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
  return fields;
}

std::string without_blanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

// Results a name may give without a fault of the decoder: text, an invalid
// name, output too long for the buffer, or input left after the name.
bool is_clean_result(int32_t result) {
  return result >= 0 || result == DM_ERR_INVALID || result == DM_ERR_TOO_SMALL || result == DM_ERR_TRAILING;
}

// The flag sets every name is decoded with.
const uint32_t kFlagSets[] = {
    0,
    DMF_NAME_ONLY,
    DMF_NO_TYPE_CONVENTIONS | DMF_NO_RETURN_TYPE | DMF_NO_ACCESS | DMF_NO_CV | DMF_COMMA_BLANK,
    DMF_NO_UNDERSCORES | DMF_SHORT_SIGNED | DMF_SHORT_UNSIGNED | DMF_NO_TYPE_KEYWORDS | DMF_DEFAULT_MODEL_NONE,
};

// Constructs that clang writes and this scheme does not know: a clang name
// that fails must contain one of them.
struct UnknownConstruct {
  const char* pattern;
  bool at_start;
  const char* reason;
};

const UnknownConstruct kUnknownToThisScheme[] = {
    {"??$", true, "template function: \"$\" is no operator code"},
    {"??_C@", true, "string literal: its encoding is no symbol encoding"},
    {"??__E", true, "dynamic initializer: \"__E\" is no operator code"},
    {"??__F", true, "dynamic atexit destructor: \"__F\" is no operator code"},
    {"??_U", true, "operator new[]: \"_U\" is beyond the operator codes"},
    {"??_V", true, "operator delete[]: \"_V\" is beyond the operator codes"},
    {"@?A0x", false, "anonymous namespace spelled \"?A0x...\": \"A0x\" is no encoded number"},
    {"@_S@", false, "char16_t: \"_S\" is no type code"},
    {"@_U@", false, "char32_t: \"_U\" is no type code"},
    {"@YQ", false, "vectorcall: \"Q\" is no convention letter"},
};

const UnknownConstruct* unknown_construct(const std::string& name) {
  for (const UnknownConstruct& construct : kUnknownToThisScheme) {
    const size_t at = name.find(construct.pattern);
    if (at != std::string::npos && (!construct.at_start || at == 0)) return &construct;
  }
  return nullptr;
}

TEST(MsClangNames, DecodeUnlessTheyUseUnknownConstructs) {
  const std::vector<std::string> names = read_lines(ZAV_MS_CLANG_NAMES);
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    const Demangled decoded = decode(name, 0, 1 << 16);
    EXPECT_TRUE(decoded.input_restored) << name;
    const UnknownConstruct* construct = unknown_construct(name);
    if (construct == nullptr) {
      EXPECT_GE(decoded.result, 0) << name;
    } else {
      EXPECT_TRUE(decoded.result == DM_ERR_INVALID || decoded.result == DM_ERR_TRAILING || decoded.result >= 0)
          << name << " (" << construct->reason << ") gave " << decoded.result;
    }
  }
}

TEST(MsClangNames, DecodeCleanlyUnderEveryFlagSet) {
  for (const std::string& name : read_lines(ZAV_MS_CLANG_NAMES)) {
    for (uint32_t flags : kFlagSets) expect_clean(name, flags, 1 << 16, is_clean_result);
  }
}

// Where this scheme's text differs from undname's (blanks aside), and why.
struct ExpectedDifference {
  const char* name;
  bool prefix;  // `name` is a prefix shared by all such names
  const char* reason;
};

const ExpectedDifference kExpectedDifferences[] = {
    {"??$", true, "template function: \"$\" after \"??\" is no operator code, so the name is invalid"},
    {"??1?$call@IV?$function@$$A6AXABI@Z@tr1@std@@@Concurrency@@UAE@XZ", false,
     "undname reads the template argument \"$$A6AXABI@Z\" as names; this scheme reads \"$$A\" as a "
     "function type: \"void __cdecl (unsigned int const &)\""},
    {"??_C@_1CE@NNEEHMDM@APEG?$AAA?$AAl?$AAl?$AAo?$AAc?$AAa?$AAt?$AAi?$AAo?$AAn?$AAO?$AAr?$AAd?$AAe?$AAr?$AA"
     "?$AA@",
     false, "string literal: after \"`string'\" the characters are read as a symbol encoding, which fails"},
    {"??_D?$basic_istream@DU?$char_traits@D@std@@@std@@QAEXXZ", false,
     "\"`vbase destructor\" has no closing apostrophe in this scheme"},
    {"??_Dostream@@QAEXXZ", false, "\"`vbase destructor\" has no closing apostrophe in this scheme"},
    {"??_U@YAPAXI@Z", false, "operator new[]: \"_U\" is beyond this scheme's operator codes"},
    {"?dtor$0@?0???__E_afxSessionMap@@YAXXZ@4HA", false,
     "the scope's function is a dynamic initializer: \"__E\" is no operator code"},
    {"?dtor$2@?0???__E_afxSessionMap@@YAXXZ@4HA", false,
     "the scope's function is a dynamic initializer: \"__E\" is no operator code"},
    {"?dtor$0@?0???__F_afxSessionMap@@YAXXZ@4HA", false,
     "the scope's function is an atexit destructor: \"__F\" is no operator code"},
    {"?dtor$0@?0??InvokeFromFuncInfo@CDHtmlControlSink@@QEAAJP8CDHtmlSinkHandler@@EAAXXZAEAU_ATL_FUNC_INFO@ATL@@"
     "PEAUtagDISPPARAMS@@PEAUtagVARIANT@@@Z@4HA",
     false,
     "a 64-bit name (\"E\" modifiers of 64-bit pointers) that undname misreads without \"__ptr64\"; this "
     "scheme reads \"E\" as far and fails at the convention"},
};

const ExpectedDifference* expected_difference(const std::string& name) {
  for (const ExpectedDifference& difference : kExpectedDifferences) {
    const bool matches = difference.prefix ? name.compare(0, std::strlen(difference.name), difference.name) == 0
                                           : name == difference.name;
    if (matches) return &difference;
  }
  return nullptr;
}

// For the 32-bit names (no "__ptr64" in undname's text) that undname decodes,
// this scheme's text equals undname's apart from blanks, except for the
// expected differences above; every one of those is still a difference.
TEST(MsUndnameNames, AgreeWithUndnameExceptExpectedDifferences) {
  const std::vector<std::string> rows = read_lines(std::string(ZAV_CORPORA_DIR) + "/ms-undname.tsv");
  ASSERT_FALSE(rows.empty());
  std::set<const ExpectedDifference*> seen;
  for (const std::string& row : rows) {
    const std::vector<std::string> fields = split_tabs(row);
    ASSERT_GE(fields.size(), 2u) << row;
    const std::string& name = fields[0];
    const std::string& undname = fields[1];
    if (undname.find("__ptr64") != std::string::npos || undname == name) continue;

    const Demangled decoded = decode(name, 0, 1 << 16);
    EXPECT_TRUE(decoded.input_restored) << name;
    const bool agrees = decoded.result >= 0 && without_blanks(decoded.text) == without_blanks(undname);
    const ExpectedDifference* difference = expected_difference(name);
    if (difference == nullptr) {
      EXPECT_TRUE(agrees) << name << "\n  this scheme: " << decoded.text << " (" << decoded.result
                          << ")\n  undname:     " << undname;
    } else {
      seen.insert(difference);
      EXPECT_FALSE(agrees) << name << " is listed as a difference (" << difference->reason
                           << ") but agrees";
    }
  }
  for (const ExpectedDifference& difference : kExpectedDifferences) {
    EXPECT_EQ(seen.count(&difference), 1u) << difference.name << " is listed but not in the corpus";
  }
}

// Every name of the corpora, 64-bit names and other compilers' test names
// included, decodes or fails cleanly.
TEST(MsCorpora, EveryNameDecodesOrFailsCleanly) {
  const std::string dir = ZAV_CORPORA_DIR;
  std::vector<std::string> names;
  for (const char* file : {"/ms-undname.tsv", "/ms-llvm.tsv"}) {
    for (const std::string& row : read_lines(dir + file)) names.push_back(split_tabs(row)[0]);
  }
  for (const std::string& name : read_lines(dir + "/ms-llvm-invalid.txt")) names.push_back(name);
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    if (name[0] != '?') continue;  // type names of other tools' tests, no symbols
    for (uint32_t flags : kFlagSets) expect_clean(name, flags, 1 << 16, is_clean_result);
  }
}

// Mutations of real names: characters replaced, inserted, dropped, doubled
// and cut off, decoded with random flags into buffers of random size.
TEST(MsMutatedNames, NeverCrashAndAlwaysRestoreTheInput) {
  std::vector<std::string> seeds = read_lines(ZAV_MS_CLANG_NAMES);
  for (const std::string& row : read_lines(std::string(ZAV_CORPORA_DIR) + "/ms-undname.tsv")) {
    seeds.push_back(split_tabs(row)[0]);
  }
  ASSERT_FALSE(seeds.empty());

  NameMutator mutator("?@$0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_`%abcxyz\x80\xff", 0);
  constexpr int kMutations = 60000;
  for (int i = 0; i < kMutations; ++i) {
    std::string name = mutator.mutate(seeds[mutator.pick(seeds.size())]);
    if (name.empty() || name[0] != '?') name.insert(0, "?");  // stay in this scheme
    const uint32_t flags = mutator.bits() & 0x7FFFF;
    const int32_t outsize = mutator.pick(4) == 0 ? static_cast<int32_t>(2 + mutator.pick(64)) : 1 << 16;
    expect_clean(name, flags, outsize, is_clean_result);
    if (HasFailure()) {
      ADD_FAILURE() << "mutation " << i << ": " << name;
      return;
    }
  }
}

}  // namespace
}  // namespace zav::test
