// Names that must be rejected.
#include "tests/demangle/watcom/watcom_cases.h"

namespace zav::test {
namespace {

// Each row is a name, the flags it is decoded under, the result it must give and a note on why.
// Every row expects DM_ERR_INVALID except "W?foo$n(i)vx": "W?foo$n(i)v" decodes as "void
// foo(int)", so only the "x" left after the complete type is wrong, and that gives
// DM_ERR_TRAILING. The last row differs from "W?$wsi00$", which decodes under DMF_NAME_ONLY, by
// lacking that flag and adding "x" where a type is read. Length rows cover both an out-of-range
// digit and a length that runs past the input's end.
const RejectedName kInvalidNames[] = {
    // Names and identifiers.
    {"W?", 0, DM_ERR_INVALID, "nothing after the scheme mark"},
    {"T?", 0, DM_ERR_INVALID, "nothing after the tag mark"},
    {"T?ab", 0, DM_ERR_INVALID, "tag of two characters"},
    {"T?abc", 0, DM_ERR_INVALID, "tag of three characters"},
    {"W?a-b$ni", 0, DM_ERR_INVALID, "\"-\" inside an identifier"},
    {"W?a b$ni", 0, DM_ERR_INVALID, "blank inside an identifier"},
    {"W?a@b$ni", 0, DM_ERR_INVALID, "\"@\" inside an identifier"},
    {"W?a\x80$ni", 0, DM_ERR_INVALID, "byte above 0x7f inside an identifier"},
    {"W?abc", DMF_NAME_ONLY, DM_ERR_INVALID, "identifier without its \"$\""},
    {"W?5$ni", 0, DM_ERR_INVALID, "back-reference into an empty table"},
    {"W?x$n($1$)v", 0, DM_ERR_INVALID, "back-reference beyond the stored names"},
    {"W?foo$", 0, DM_ERR_INVALID, "type missing"},
    {"W?x$n$foo$", 0, DM_ERR_INVALID, "class name without its closing \"$\""},
    {"W?x$n$foo$i", 0, DM_ERR_INVALID, "class name closed by another character"},
    // Empty symbols.
    {"W?$ct", 0, DM_ERR_INVALID, "constructor without class"},
    {"W?$ct", DMF_NAME_ONLY, DM_ERR_INVALID, "constructor without class"},
    {"W?$ctn()_", 0, DM_ERR_INVALID, "constructor without class, with a type"},
    {"T?abcd$ct", 0, DM_ERR_INVALID, "tag in front of a constructor without class"},
    // Operators and special names.
    {"W?$", 0, DM_ERR_INVALID, "operator code missing"},
    {"W?$o", 0, DM_ERR_INVALID, "operator code cut short"},
    {"W?$al:x$n()v", 0, DM_ERR_INVALID, "assignment row ends at k"},
    {"W?$ov:x$n()v", 0, DM_ERR_INVALID, "other row ends at u"},
    {"W?$rg:x$n()v", 0, DM_ERR_INVALID, "relational row ends at f"},
    {"W?$zz:x$n()v", 0, DM_ERR_INVALID, "no operator code zz"},
    {"W?$te:foo$", DMF_NAME_ONLY, DM_ERR_INVALID, "anonymous enum without its \"$\""},
    {"W?$w", DMF_NAME_ONLY, DM_ERR_INVALID, "special code missing"},
    {"W?$wv", DMF_NAME_ONLY, DM_ERR_INVALID, "special code cut short"},
    {"W?$wvf", DMF_NAME_ONLY, DM_ERR_INVALID, "payload length missing"},
    {"W?$wvf0", DMF_NAME_ONLY, DM_ERR_INVALID, "payload length cut short"},
    {"W?$wvf0!abc$", DMF_NAME_ONLY, DM_ERR_INVALID, "payload length digit beyond base 36"},
    {"W?$wvf05O2:a$", DMF_NAME_ONLY, DM_ERR_INVALID, "payload longer than the input"},
    {"W?$wvf03abcd", DMF_NAME_ONLY, DM_ERR_INVALID, "payload not followed by \"$\""},
    {"W?$wvf00", DMF_NAME_ONLY, DM_ERR_INVALID, "empty payload at the end of the input"},
    // Template arguments.
    {"W?f$::0bxn()v", 0, DM_ERR_INVALID, "number ended by neither Y nor Z"},
    {"W?f$::0bb", 0, DM_ERR_INVALID, "number cut short"},
    {"W?f$::1", 0, DM_ERR_INVALID, "type argument missing"},
    // Types.
    {"W?foo$n(i", 0, DM_ERR_INVALID, "argument list not closed"},
    {"W?foo$n(", 0, DM_ERR_INVALID, "argument list cut short"},
    {"W?foo$n(i)", 0, DM_ERR_INVALID, "return type missing"},
    {"W?x$n.i", 0, DM_ERR_INVALID, "member marker before a non-function"},
    {"W?x$n..(i)v", 0, DM_ERR_INVALID, "member marker twice"},
    {"W?x$n!", 0, DM_ERR_INVALID, "no type code \"!\""},
    {"W?x$nk", 0, DM_ERR_INVALID, "no type letter k"},
    {"W?x$n(i!)v", 0, DM_ERR_INVALID, "no type code \"!\" in an argument list"},
    {"W?x$upi", 0, DM_ERR_INVALID, "U before a pointer"},
    {"W?x$nu$foo$$", 0, DM_ERR_INVALID, "U before a class name"},
    {"W?t$n(ut)v", 0, DM_ERR_INVALID, "U before long double"},
    {"W?x$nuz", 0, DM_ERR_INVALID, "U before __int64"},
    {"W?x$nuui", 0, DM_ERR_INVALID, "U twice"},
    {"W?x$n.u(i)v", 0, DM_ERR_INVALID, "U on a member function's object"},
    {"W?a$n[2x]d", 0, DM_ERR_INVALID, "array bound with a letter"},
    {"W?a$n[4294967296]c", 0, DM_ERR_INVALID, "array bound beyond 32 bits"},
    {"W?a$n[99999999999999999999]c", 0, DM_ERR_INVALID, "array bound far beyond 32 bits"},
    {"W?a$n[", 0, DM_ERR_INVALID, "array bound missing"},
    {"W?a$n[2", 0, DM_ERR_INVALID, "array bound not closed"},
    {"W?x$jqi", 0, DM_ERR_INVALID, "no based kind q"},
    {"W?x$jai", 0, DM_ERR_INVALID, "based class without its \"$\""},
    {"W?x$jl00i", 0, DM_ERR_INVALID, "based name of length 0"},
    {"W?x$jl05abci", 0, DM_ERR_INVALID, "based name longer than the input"},
    {"W?x$jl0!abci", 0, DM_ERR_INVALID, "based length digit beyond base 36"},
    // Input left over.
    {"W?foo$n(i)vx", 0, DM_ERR_TRAILING, "input after the type"},
    {"W?$wsi00$x", 0, DM_ERR_INVALID, "a special name needs a type unless DMF_NAME_ONLY"},
};

// The fixture adds nothing to testing::TestWithParam; GetParam() hands each test one row of
// kInvalidNames.
class WatcomInvalidNames : public testing::TestWithParam<RejectedName> {};

// Runs the shared rejection check on the current row, with the row's flags and expected result.
TEST_P(WatcomInvalidNames, AreRejected) { expect_rejected(GetParam()); }

// ValuesIn makes one test per row in the suite prefixed "Names"; gtest numbers these tests by
// their index in the table, so a failing number points straight at its row.
INSTANTIATE_TEST_SUITE_P(Names, WatcomInvalidNames, testing::ValuesIn(kInvalidNames));

}  // namespace
}  // namespace zav::test
