// Names that must be rejected, and input nested deeper than any real name.
#include <gtest/gtest.h>

#include <string>

#include "tests/demangle/ms/ms_cases.h"

namespace zav::test {
namespace {

const RejectedName kInvalidNames[] = {
    // The constructor's class name takes one entry of the name table.
    {"??0Bar@Foo@@QAE@ABV02@@Z", 0, DM_ERR_INVALID, "name back-reference beyond the table"},
    // One-character argument types are not entered into the argument table.
    {"?f@@YAXHDFJIEMNOK_N9@Z", 0, DM_ERR_INVALID, "argument back-reference beyond the table"},
    {"?f@@YAXH0@Z", 0, DM_ERR_INVALID, "argument back-reference to a one-character type"},
    {"?f@@YAX0@Z", 0, DM_ERR_INVALID, "argument back-reference into an empty table"},
    {"?x@@3V1@A", 0, DM_ERR_INVALID, "name back-reference beyond the table"},
    {"?x@@3V?$A@0@@A", 0, DM_ERR_INVALID, "template argument back-reference into an empty table"},
    {"?x@@3V?$A@V1@@@A", 0, DM_ERR_INVALID, "the enclosing names are not visible in a template"},
    {"?@f@@YAXXZ", 0, DM_ERR_INVALID, "\"?@\" without \"?\""},
    {"??_KFoo@@QAEXXZ", 0, DM_ERR_INVALID, "no operator code _K"},
    {"??_SFoo@@QAEXXZ", 0, DM_ERR_INVALID, "no operator code _S"},
    {"??$f@H@@YAXH@Z", 0, DM_ERR_INVALID, "template function names are no operator codes"},
    {"??_R5Foo@@8", 0, DM_ERR_INVALID, "RTTI code beyond 4"},
    {"??_R", 0, DM_ERR_INVALID, "RTTI code missing"},
    {"??", 0, DM_ERR_INVALID, "operator code missing"},
    {"??_", 0, DM_ERR_INVALID, "operator code after _ missing"},
    {"?x", 0, DM_ERR_INVALID, "identifier without its @"},
    {"?x@", 0, DM_ERR_INVALID, "end inside the scope"},
    {"?x@@", 0, DM_ERR_INVALID, "encoding missing"},
    {"?x@@3", 0, DM_ERR_INVALID, "variable type missing"},
    {"?x@@3H", 0, DM_ERR_INVALID, "variable modifier missing"},
    {"?x#@@3HA", 0, DM_ERR_INVALID, "character outside identifiers"},
    {"?x@?%abc", 0, DM_ERR_INVALID, "anonymous namespace without its @"},
    {"?x@?Q@@3HA", 0, DM_ERR_INVALID, "numbered scope with a letter beyond P"},
    {"?x@Foo?@3HA", 0, DM_ERR_INVALID, "? before the encoding"},
    {"?x@@9HA", 0, DM_ERR_INVALID, "no kind code 9"},
    {"?f@@$EAEXXZ", 0, DM_ERR_INVALID, "no kind code $E"},
    {"?f@@$6AEXXZ", 0, DM_ERR_INVALID, "no kind code $6"},
    {"?f@@_", 0, DM_ERR_INVALID, "kind code missing after _"},
    {"?f@@YLXXZ", 0, DM_ERR_INVALID, "convention letter beyond K"},
    {"?f@@Y", 0, DM_ERR_INVALID, "convention missing"},
    {"?f@@YA", 0, DM_ERR_INVALID, "return type missing"},
    {"?f@@YAX", 0, DM_ERR_INVALID, "argument list missing"},
    {"?f@@YAXH", 0, DM_ERR_INVALID, "argument list without its end"},
    {"?f@@YAXXZ@", 0, DM_ERR_TRAILING, "input after the name"},
    {"?f@@YAXX", 0, DM_ERR_INVALID, "exception specification missing"},
    {"?f@@YAXH!Z", 0, DM_ERR_INVALID, "argument list ended by another character"},
    {"?f@Foo@@QQEXXZ", 0, DM_ERR_INVALID, "member modifier as this-qualifier"},
    {"?f@Foo@@QMEXXZ", 0, DM_ERR_INVALID, "based modifier as this-qualifier"},
    {"?f@Foo@@W", 0, DM_ERR_INVALID, "thunk adjustment missing"},
    {"?x@@3_AA", 0, DM_ERR_INVALID, "no type code _A"},
    {"?x@@3_", 0, DM_ERR_INVALID, "type code missing after _"},
    {"?x@@3W8Foo@@A", 0, DM_ERR_INVALID, "enum underlying type beyond 7"},
    {"?x@@3PaHA", 0, DM_ERR_INVALID, "modifier letter beyond `"},
    {"?x@@3P?HA", 0, DM_ERR_INVALID, "modifier letter ?"},
    {"?x@@3PM5HA", 0, DM_ERR_INVALID, "based code 5"},
    {"?x@@3PAYA@HA", 0, DM_ERR_INVALID, "array of no dimensions"},
    {"?x@@3PAY0Q@HA", 0, DM_ERR_INVALID, "array dimension with a letter beyond P"},
    {"?x@@3PAY$HA", 0, DM_ERR_INVALID, "array count that is no number"},
    {"?x@@3PAY", 0, DM_ERR_INVALID, "array count missing"},
    {"?x@@3P", 0, DM_ERR_INVALID, "pointer without modifier"},
    {"?x@@3PA", 0, DM_ERR_INVALID, "pointer without pointed-to type"},
    {"?x@@3$$DHA", 0, DM_ERR_INVALID, "no type code $$D"},
    {"?x@@3$AHA", 0, DM_ERR_INVALID, "$ without a second $"},
    {"?f@@YAXP_AAXXZ@Z", 0, DM_ERR_INVALID, "no function type code _A"},
    {"?x@@3V?$A@$3@@A", 0, DM_ERR_INVALID, "no template constant code 3"},
    {"?x@@3V?$A@$1x@@A", 0, DM_ERR_INVALID, "template constant 1 without ?"},
    {"?x@@3V?$A@H", 0, DM_ERR_INVALID, "template without its @"},
    {"?x@@3V?x@@A", 0, DM_ERR_INVALID, "? in a fragment without $"},
    {"??_7Foo@@6", 0, DM_ERR_INVALID, "virtual table qualifier missing"},
    {"??_7Foo@@6BBar@", 0, DM_ERR_INVALID, "end inside the {for list"},
    {"??_Bf@@5", 0, DM_ERR_INVALID, "guard number missing"},
    {"??_9Foo@@$BI@", 0, DM_ERR_INVALID, "vcall thunk without its A"},
    {"?$Foo@H@", 0, DM_ERR_TRAILING, "template name followed by @"},
    {"?x@@3HA", DM_SCHEME_BORLAND, DM_ERR_WRONG_SCHEME, "another scheme requested"},
};

TEST(MsInvalidNames, Names) { expect_all_rejected(kInvalidNames); }

// A kind of nesting: `make` builds a name that nests `depth` levels deep.
struct NestingCase {
  // Label shown by operator<< when a row fails, so failures name the kind of nesting.
  const char* what;
  // Plain function pointer; the captureless lambdas in kNestings convert to it implicitly.
  std::string (*make)(size_t depth);
};

std::ostream& operator<<(std::ostream& os, const NestingCase& c) { return os << c.what; }

const NestingCase kNestings[] = {
    {"pointers", [](size_t n) { return "?x@@3" + repeated("PA", n) + "HA"; }},
    {"pointers to functions returning pointers to functions",
     [](size_t n) { return "?x@@3" + repeated("P6A", n) + "X" + repeated("XZ", n) + "A"; }},
    {"templates", [](size_t n) { return "?x@@3" + repeated("V?$A@", n) + "H" + repeated("@@", n) + "A"; }},
    {"local scopes",
     [](size_t n) { return "?x@" + repeated("?1??f@", n) + "@YAXXZ" + repeated("@YAXXZ", n - 1) + "@4HA"; }},
    {"template constants",
     [](size_t n) { return "?x@@3V?$A@" + repeated("$1?x@@3V?$A@", n) + "H" + repeated("@@A", n) + "@@A"; }},
    {"udt returning", [](size_t n) { return "??" + repeated("_P", n) + "H@YAXXZ"; }},
    {"arrays", [](size_t n) { return "?x@@3" + repeated("PAY00", n) + "HA"; }},
};

// Real names nest a few levels deep; such names decode.
void expect_moderate_depth_decodes(const NestingCase& c) {
  // 20 levels is deep enough to exercise nesting yet well under what the decoder must accept.
  const std::string mangled = c.make(20);
  const Demangled decoded = decode(mangled, 0, 1 << 16);
  // Any non-negative result counts as success; the mangled text is streamed so a failure shows
  // which input broke.
  EXPECT_GE(decoded.result, 0) << mangled;
  // Checked here and after rejection alike, so both the success path and the error path must
  // report input_restored.
  EXPECT_TRUE(decoded.input_restored);
}

// Far beyond real names the name is invalid, without exhausting the stack.
void expect_extreme_depth_invalid(const NestingCase& c) {
  // 100000 levels makes long inputs; for "pointers" that is 5 + 200000 + 2 characters.
  const std::string mangled = c.make(100000);
  const Demangled decoded = decode(mangled, 0, 1 << 16);
  // The exact code DM_ERR_INVALID is required, not just any negative result, so a depth limit must
  // report the name as invalid.
  EXPECT_EQ(decoded.result, DM_ERR_INVALID);
  EXPECT_TRUE(decoded.input_restored);
}

// Every nesting kind goes through the same moderate check, so adding a row to kNestings tests it
// at both depths.
TEST(MsNesting, ModerateDepthDecodes) { for_each_row(kNestings, expect_moderate_depth_decodes); }
// Runs the extreme depth for each kind separately, so a depth limit missing from one kind of
// nesting shows up under that kind's label.
TEST(MsNesting, ExtremeDepthIsInvalid) { for_each_row(kNestings, expect_extreme_depth_invalid); }

}  // namespace
}  // namespace zav::test
