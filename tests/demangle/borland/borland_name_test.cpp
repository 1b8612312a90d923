// Borland names: qualified names, special names, operators, signatures and
// their conventions, and the texts that come back incomplete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demangle/borland/borland_cases.h"

namespace zav::test {
namespace {

// Every expected result word below is built on B: each row ORs its convention code, argument
// count, kind and marks into it, and the test compares the whole word.
constexpr uint32_t B = kBorland;

// Each NameCase row of every table instantiated on BorlandDecodes goes through expect_decodes,
// which decodes the row's input with its flags and checks both the text and the result word.
TEST_P(BorlandDecodes, TextAndResult) { expect_decodes(GetParam()); }

// Some inputs repeat under different flags to show what each flag removes. "@Foo@1bar$qv" prints
// "__thiscall" only with flags 0. DMF_NO_CONVENTION removes that word from the text, but the
// result word still holds conv(1). DMF_NAME_ONLY also drops the signature, and its result word
// carries no convention. In "@System@@LStrAsg$qqrpvpxv", "qr" after "$q" sets conv(5), and "pv"
// and "pxv" give the two arguments counted by args(2).
const std::vector<NameCase> kQualifiedNames = {
    {"@Foo@bar", 0, "Foo::bar", B | kMember},
    {"@Ns@Foo@bar$qv", 0, "Ns::Foo::bar(void)", B | kMember | conv(1)},
    {"@bar$qv", 0, "bar(void)", B | conv(1)},
    // A data member named "_" and digits.
    {"@Foo@_12", 0, "Foo::_12", B | kMember | 0xF},
    {"@Ns@Foo@_7", 0, "Ns::Foo::_7", B | kMember | 0xF},
    {"@Foo@_", 0, "Foo::_", B | kMember},
    {"@Foo@_1a", 0, "Foo::_1a", B | kMember},
    // "@@": a link procedure of the unit before it.
    {"@System@@LStrAsg$qqrpvpxv", 0, "__fastcall System::__linkproc__ LStrAsg(void *,void const *)",
     B | conv(5) | args(2)},
    {"@@Foo$qv", 0, "__linkproc__ Foo(void)", B | conv(1)},
    // A virtual-table digit between components: "1" marks the class thiscall.
    {"@Foo@1bar$qv", 0, "__thiscall Foo::bar(void)", B | kMember | conv(1)},
    {"@Foo@1bar$qv", DMF_NO_CONVENTION, "Foo::bar(void)", B | kMember | conv(1)},
    {"@Foo@1bar$qv", DMF_NAME_ONLY, "Foo::bar", B | kMember},
    {"@Foo@0bar$qv", 0, "Foo::bar(void)", B | kMember | conv(1)},
    // Only the name: what follows it is not read.
    {"@Foo@bar$qi", DMF_NAME_ONLY, "Foo::bar", B | kMember},
    {"@Foo@bar$q!", DMF_NAME_ONLY, "Foo::bar", B | kMember},
    {"@f$qii", DMF_COMMA_BLANK, "f(int, int)", B | conv(1) | args(2)},
};
// The instantiation name becomes the prefix of each row's test name. A failing row therefore
// reports as QualifiedNames/BorlandDecodes.TextAndResult followed by its index in the table.
INSTANTIATE_TEST_SUITE_P(QualifiedNames, BorlandDecodes, ::testing::ValuesIn(kQualifiedNames));

// A virtual table is a class path ending in "@", optionally followed by a digit. By these rows, 0
// adds `far', 3 adds `RTTI', 4 and 6 add both, and 1 or no digit adds nothing. Thunks with "$vs"
// print their model letter unless the default-model flag makes it the default. Digits 5 and 6 give
// conv(6). In "$vc" thunks the kind letter B, C, D, F or N gives conv 2, 3, 5, 4 or 1, and "$vc2"
// always gives conv(6). Dropping the closing "$" leaves the text marked incomplete.
const std::vector<NameCase> kVirtualTablesAndThunks = {
    {"@Foo@", 0, "`__vtable__'[Foo]", B | kVtable},
    {"@Foo@1", 0, "`__vtable__'[Foo]", B | kVtable},
    {"@Foo@0", 0, "`__vtable__'[Foo],`far'", B | kVtable},
    {"@Foo@3", 0, "`__vtable__'[Foo],`RTTI'", B | kVtable},
    {"@Foo@4", 0, "`__vtable__'[Foo],`far',`RTTI'", B | kVtable},
    {"@Foo@6", 0, "`__vtable__'[Foo],`far',`RTTI'", B | kVtable},
    {"@Foo@4", DMF_NAME_ONLY, "`__vtable__'[Foo]", B | kVtable},
    {"@Ns@Foo@", 0, "`__vtable__'[Ns::Foo]", B | kVtable},
    // Adjustor thunks: digit with the RTTI bit, then "$vs" and the model.
    {"@Foo@3$vsn", 0, "Foo::{thunk}", B | DMI_SPECIAL | kVtable | conv(1)},
    {"@Foo@4$vsf", 0, "Foo::{thunk far}", B | DMI_SPECIAL | kVtable | conv(1)},
    {"@Foo@4$vsf", DMF_DEFAULT_MODEL_FAR, "Foo::{thunk}", B | DMI_SPECIAL | kVtable | conv(1)},
    {"@Foo@3$vsn", DMF_DEFAULT_MODEL_NONE, "Foo::{thunk near}", B | DMI_SPECIAL | kVtable | conv(1)},
    {"@Foo@4$vsf", DMF_NAME_ONLY, "Foo::{thunk}", B | DMI_SPECIAL | kVtable | conv(1)},
    {"@Foo@5$vsn", 0, "__thiscall Foo::{thunk}", B | DMI_SPECIAL | kVtable | conv(6)},
    {"@Foo@5$vsn", DMF_NO_CONVENTION, "Foo::{thunk}", B | DMI_SPECIAL | kVtable | conv(6)},
    {"@Foo@5$vsn", DMF_NAME_ONLY, "Foo::{thunk}", B | DMI_SPECIAL | kVtable | conv(6)},
    {"@Foo@6$vsf", 0, "__thiscall Foo::{thunk far}", B | DMI_SPECIAL | kVtable | conv(6)},
    // Virtual-destructor thunks.
    {"@Foo@$vsf", 0, "Foo::`__vdthk__'", B | DMI_THUNK},
    {"@Foo@1$vsf", 0, "__thiscall Foo::`__vdthk__'", B | DMI_THUNK},
    // Virtual-call thunks: the kind chooses the convention.
    {"@$vc1$Ba$b$c$", 0, "__cdecl `__vc1$thunk__'[B,a,b,c]", B | DMI_THUNK | conv(2)},
    {"@$vc1$Ca$b$c$", 0, "__pascal `__vc1$thunk__'[C,a,b,c]", B | DMI_THUNK | conv(3)},
    {"@$vc1$Da$b$c$", 0, "__fastcall `__vc1$thunk__'[D,a,b,c]", B | DMI_THUNK | conv(5)},
    {"@$vc1$Fa$b$c$", 0, "__stdcall `__vc1$thunk__'[F,a,b,c]", B | DMI_THUNK | conv(4)},
    {"@$vc1$N01a$b$c$", 0, "`__vc1$thunk__'[N,0,1,a,b,c]", B | DMI_THUNK | conv(1)},
    {"@$vc2$N01a$b$c$", 0, "__thiscall `__vc2$thunk__'[N,0,1,a,b,c]", B | DMI_THUNK | conv(6)},
    {"@$vc2$FFFa$b$c$", 0, "__thiscall `__vc2$thunk__'[F,F,F,a,b,c]", B | DMI_THUNK | conv(6)},
    {"@$vc1$B0$101$0$", 0, "__cdecl `__vc1$thunk__'[B,0,101,0]", B | DMI_THUNK | conv(2)},
    {"@$vc1$Ba$b$c$", DMF_NO_CONVENTION, "`__vc1$thunk__'[B,a,b,c]", B | DMI_THUNK | conv(2)},
    {"@$vc1$Ba$b$c$", DMF_NAME_ONLY, "`__vc1$thunk__'[B,a,b,c]", B | DMI_THUNK | conv(2)},
    {"@$vc1$Ba$b$c$", DMF_COMMA_BLANK, "__cdecl `__vc1$thunk__'[B,a, b, c]", B | DMI_THUNK | conv(2)},
    {"@$vc1$Ba$b$c", 0, "__cdecl `__vc1$thunk__'[B,a,b,c`...'", B | DMI_THUNK | conv(2) | DMI_INCOMPLETE},
    // Type descriptors.
    {"@$xt$i", 0, "`__tpdsc__'[int]", B | DMI_MARK_26},
    {"@$xt$p3Foo", 0, "`__tpdsc__'[Foo *]", B | DMI_MARK_26},
    {"@$xp$3Foo", 0, "`__DPdsc__'[Foo]", B | DMI_MARK_25 | DMI_MARK_26},
    {"@$xt$9Foo", 0, "`__tpdsc__'[Foo`...'", B | DMI_MARK_26 | DMI_INCOMPLETE},
};
INSTANTIATE_TEST_SUITE_P(VirtualTablesAndThunks, BorlandDecodes, ::testing::ValuesIn(kVirtualTablesAndThunks));

// The prefix is "@_$", a run of upper-case letters, then "$@". Known pairs map to table names. An
// unknown pair such as XY is printed inside "__unkXY__". A third letter is ignored, so "ECX" reads
// like "EC". The rest is an ordinary qualified name, template or signature.
const std::vector<NameCase> kExceptionTables = {
    {"@_$EC$@Foo@bar", 0, "__ectbl__ Foo::bar", B | DMI_MARK_25 | kMember},
    {"@_$DC$@Foo@bar", 0, "__odtbl__ Foo::bar", B | DMI_MARK_25 | kMember},
    {"@_$CH$@Foo@bar", 0, "__chtbl__ Foo::bar", B | DMI_MARK_25 | kMember},
    {"@_$FL$@Foo@bar", 0, "__frndl__ Foo::bar", B | DMI_MARK_25 | kMember},
    {"@_$TL$@Foo@bar", 0, "__thrwl__ Foo::bar", B | DMI_MARK_25 | kMember},
    {"@_$XY$@Foo@bar", 0, "__unkXY__ Foo::bar", B | DMI_MARK_25 | kMember},
    {"@_$ECX$@Foo@bar", 0, "__ectbl__ Foo::bar", B | DMI_MARK_25 | kMember},
    {"@_$EC$@%Foo$ci%", 0, "__ectbl__ Foo<char,int>", B | DMI_MARK_25},
    {"@_$EC$@Foo@bar$qv", 0, "__ectbl__ Foo::bar(void)", B | DMI_MARK_25 | kMember | conv(1)},
    // Read in lower case, the table letters keep their case.
    {"@_$EC$@FOO@BAR", 0, "__ectbl__ foo::bar", B | DMI_MARK_25 | DMI_MARK_27 | kMember},
    // Not a prefix (a lower-case letter in the run): "_" is then a name.
    {"@_$Ec$@Foo@bar", 0, "_`...'", B | DMI_INCOMPLETE},
};
INSTANTIATE_TEST_SUITE_P(ExceptionTables, BorlandDecodes, ::testing::ValuesIn(kExceptionTables));

// "$bctr" and "$bdtr" print the class name as constructor or destructor and set kind(2) or
// kind(3). Operators set kind(1). "$o" followed by a type is a conversion with kind(4). Under
// DMF_NAME_ONLY the kind stays in the result word but the convention goes. An unreadable code
// after a class still prints "Foo::" or "Foo" before the incomplete marker.
const std::vector<NameCase> kSpecialMembers = {
    {"@Foo@$bctr$qv", 0, "Foo::Foo(void)", B | kind(2) | conv(1)},
    {"@Foo@$bdtr$qv", 0, "Foo::~Foo(void)", B | kind(3) | conv(1)},
    {"@Ns@Foo@$bctr$qqrv", 0, "__fastcall Ns::Foo::Foo(void)", B | kMember | kind(2) | conv(5)},
    {"@%Vec$i%@$bdtr$qv", 0, "Vec<int>::~Vec(void)", B | kind(3) | conv(1)},
    {"@Foo@$opc$qv", 0, "Foo::operator char *(void)", B | kind(4) | conv(1)},
    {"@Foo@$oxi$xqv", 0, "Foo::operator const int(void)const", B | kind(4) | conv(1)},
    {"@Foo@$badd$qv", DMF_NAME_ONLY, "Foo::operator+", B | kind(1)},
    {"@Foo@$opc$qv", DMF_NAME_ONLY, "Foo::operator char *", B | kind(4)},
    // Unreadable codes keep the class.
    {"@Foo@$bxyz$qv", 0, "Foo::`...'", B | DMI_INCOMPLETE},
    {"@Foo@$badd", 0, "Foo::`...'", B | DMI_INCOMPLETE},
    {"@Foo@$opcqv", 0, "Foo::operator char *`...'", B | kind(4) | DMI_INCOMPLETE},
    {"@Foo@$xt$i", 0, "Foo`...'", B | DMI_INCOMPLETE},
    {"@Foo@$vs", 0, "Foo`...'", B | DMI_INCOMPLETE},
};
INSTANTIATE_TEST_SUITE_P(SpecialMembers, BorlandDecodes, ::testing::ValuesIn(kSpecialMembers));

// After "$qq", one letter picks the convention code: c 2, p and f 3, s 4, r 5, y 8, i 9, m 10. "g"
// sets DMI_SAVEREGS and may be followed by another "q" code. When two codes follow each other, as
// in "qqcqr", the later one wins (conv(5)). An unknown letter such as "z" leaves no convention and
// marks the text incomplete. For an all-upper-case name, "__pascal" is printed while the
// convention code stays 1.
const std::vector<NameCase> kConventions = {
    {"@f$qqcv", 0, "__cdecl f(void)", B | conv(2)},
    {"@f$qqpv", 0, "__pascal f(void)", B | conv(3)},
    {"@f$qqfv", 0, "__fortran f(void)", B | conv(3)},
    {"@f$qqsv", 0, "__stdcall f(void)", B | conv(4)},
    {"@f$qqrv", 0, "__fastcall f(void)", B | conv(5)},
    {"@f$qqyv", 0, "__syscall f(void)", B | conv(8)},
    {"@f$qqiv", 0, "__interrupt f(void)", B | conv(9)},
    {"@f$qqmv", 0, "__msfastcall f(void)", B | conv(10)},
    {"@f$qqgv", 0, "__saveregs f(void)", B | conv(1) | DMI_SAVEREGS},
    {"@f$qqgqcv", 0, "__cdecl __saveregs f(void)", B | conv(2) | DMI_SAVEREGS},
    {"@f$qqcqrv", 0, "__fastcall f(void)", B | conv(5)},
    {"@f$qqrv", DMF_NO_UNDERSCORES, "fastcall f(void)", B | conv(5)},
    {"@f$qqrv", DMF_NO_CONVENTION, "f(void)", B | conv(5)},
    {"@f$qqrv", DMF_NO_TYPE_CONVENTIONS, "f(void)", B | conv(5)},
    {"@f$qqzv", 0, "f`...'", B | DMI_INCOMPLETE},
    // The member function's own cv letters.
    {"@Foo@bar$xqv", 0, "Foo::bar(void)const", B | kMember | conv(1)},
    {"@Foo@bar$wqv", 0, "Foo::bar(void)volatile", B | kMember | conv(1)},
    {"@Foo@bar$xwqi", 0, "Foo::bar(int)const volatile", B | kMember | conv(1) | args(1)},
    {"@Foo@bar$xqv", DMF_NO_POSTFIX_CV, "Foo::bar(void)", B | kMember | conv(1)},
    {"@Foo@bar$xqv", DMF_NO_CV, "Foo::bar(void)", B | kMember | conv(1)},
    {"@Foo@bar$xv", 0, "Foo::bar`...'", B | kMember | DMI_INCOMPLETE},
    // Names without a lower-case letter are read in lower case, as Pascal's.
    {"@FOO$QV", 0, "__pascal foo(void)", B | DMI_MARK_27 | conv(1)},
    {"@FOO$QV", DMF_NO_CONVENTION, "foo(void)", B | DMI_MARK_27 | conv(1)},
    {"@FOO$QV", DMF_NAME_ONLY, "foo", B | DMI_MARK_27},
    {"@FOO$QQRV", 0, "__pascal __fastcall foo(void)", B | DMI_MARK_27 | conv(5)},
    {"@FOO@BAR$QI", 0, "__pascal foo::bar(int)", B | DMI_MARK_27 | kMember | conv(1) | args(1)},
    {"@FOO@_12", 0, "foo::_12", B | DMI_MARK_27 | kMember},
    {"@FOO$QV_12", DMF_STRIP_NUMBER_SUFFIX, "__pascal foo(void)", B | DMI_MARK_27 | conv(1)},
};
INSTANTIATE_TEST_SUITE_P(Conventions, BorlandDecodes, ::testing::ValuesIn(kConventions));

// The return type follows a second "$" after the argument list and is printed before the name.
// "9Foo" claims nine characters where only three remain, so the incomplete marker lands inside the
// return type. With DMF_NO_RETURN_TYPE the marker moves to the end instead. An unknown letter "h"
// drops the return type and leaves the marker after the list.
const std::vector<NameCase> kReturnTypes = {
    {"@f$qv$i", 0, "int f(void)", B | conv(1)},
    {"@f$qv$i", DMF_NO_RETURN_TYPE, "f(void)", B | conv(1)},
    {"@f$qv$xpc", 0, "char * const f(void)", B | conv(1)},
    {"@f$qv$pqi$v", 0, "void (*)(int) f(void)", B | conv(1)},
    // A return type cut short is marked where it stops.
    {"@f$qv$9Foo", 0, "Foo`...' f(void)", B | conv(1) | DMI_INCOMPLETE},
    {"@f$qv$9Foo", DMF_NO_RETURN_TYPE, "f(void)`...'", B | conv(1) | DMI_INCOMPLETE},
    {"@f$qv$h", 0, "f(void)`...'", B | conv(1) | DMI_INCOMPLETE},
};
INSTANTIATE_TEST_SUITE_P(ReturnTypes, BorlandDecodes, ::testing::ValuesIn(kReturnTypes));

// The longest text of a name of 254 characters cut at its hash.
std::string cut_name(char at_hash) {
  // rest holds 9 + 241 + 1 + 3 = 254 characters, which puts at_hash at index 250 with three
  // characters after it. The leading "@" makes the whole name 255 characters long.
  std::string rest = "Foo@bar$q" + std::string(241, 'i');
  rest += at_hash;
  rest += "ABC";
  return "@" + rest;
}

// Compare the first row with "@Abcdefghij@bar$qiiihiiiiiii" in kRejectedNames. Both names are 28
// characters and both hold an "h". Here it comes after nine ints, so the text read so far is kept.
// There it comes after three, so the name is rejected. In cut_name('z'), the list of 241 ints
// stops at the "z" at index 250.
const std::vector<NameCase> kIncompleteTexts = {
    {"@Abcdefghij@bar$qiiiiiiiiihi", 0, "Abcdefghij::bar(int,int,int,int,int,int,int,int,int,`...'",
     B | kMember | conv(1) | args(9) | DMI_INCOMPLETE},
    // Shorter than 22 characters: any fault keeps the text.
    {"@Foo@bar$qiiih", 0, "Foo::bar(int,int,int,`...'", B | kMember | conv(1) | args(3) | DMI_INCOMPLETE},
    {"@Foo@bar$q9Foo", 0, "Foo::bar(Foo`...'", B | kMember | conv(1) | DMI_INCOMPLETE},
    {"@Foo@bar$", 0, "Foo::bar`...'", B | kMember | DMI_INCOMPLETE},
    {"@Foo@bar$qv$", 0, "Foo::bar(void)`...'", B | kMember | conv(1) | DMI_INCOMPLETE},
    {"@Foo@7", 0, "Foo`...'", B | DMI_INCOMPLETE},
    {"@Foo@3$vsf", 0, "Foo`...'", B | DMI_INCOMPLETE},
    // A template name that is cut short, or not followed by its arguments.
    {"@%Fo.o$i%", 0, "`...'<", B | DMI_INCOMPLETE},
    {"@%Foo@bar", 0, "Foo`...'", B | DMI_INCOMPLETE},
    {"@$vc1$N0", 0, "`__vc1$thunk__'[N,0,`...'", B | DMI_THUNK | conv(1) | DMI_INCOMPLETE},
    // 254 characters with "z" at 250: read up to the hash, always incomplete.
    {cut_name('z'), 0, "Foo::bar(" + repeated("int", 241, ",") + ")`...'",
     B | kMember | conv(1) | args(241) | DMI_INCOMPLETE},
};
INSTANTIATE_TEST_SUITE_P(IncompleteTexts, BorlandDecodes, ::testing::ValuesIn(kIncompleteTexts));

// Each RejectedName row gives an input, a flags word, the expected negative result and a reason
// string. The reason only documents the row. The expected result is checked by expect_rejected.
TEST_P(BorlandRejects, WithItsResult) { expect_rejected(GetParam()); }

// A bare identifier is rejected even though "@Foo@_12" decodes, so a name needs a class path or a
// signature. cut_name('y') is rejected while cut_name('z') only comes back incomplete, so the
// character at index 250 decides between the two outcomes. An upper-case name of 520 letters gives
// DM_ERR_INTERNAL rather than DM_ERR_INVALID, because its lower-case copy must fit in one arena
// block.
const std::vector<RejectedName> kRejectedNames = {
    {"@", 0, DM_ERR_INVALID, "nothing after the @"},
    {"@bar", 0, DM_ERR_INVALID, "a bare identifier"},
    {"@_12", 0, DM_ERR_INVALID, "a bare identifier, even of digits"},
    {"@Foo@@", 0, DM_ERR_INVALID, "@ at the very end"},
    {"@$bctr$qv", 0, DM_ERR_INVALID, "a constructor without class"},
    {"@$bxyz$qv", 0, DM_ERR_INVALID, "an unknown operator without class"},
    {"@$opc$qv", 0, DM_ERR_INVALID, "a conversion without class"},
    {"@$xq$i", 0, DM_ERR_INVALID, "an unknown descriptor"},
    {"@$z", 0, DM_ERR_INVALID, "an unknown special code"},
    {"@$vc3$Ba$b$c$", 0, DM_ERR_INVALID, "a thunk with c1 3"},
    {"@$vc2$Ba$b$c$", 0, DM_ERR_INVALID, "a cdecl thunk needs c1 1"},
    {"@$vc1$Za$b$c$", 0, DM_ERR_INVALID, "an unknown thunk kind"},
    {"@f$qvi", 0, DM_ERR_TRAILING, "(void) takes no more arguments"},
    {"@Abcdefghij@bar$qiiihiiiiiii", 0, DM_ERR_INVALID, "a fault early in a long name"},
    {"@Abcdefghij@bar$qiii!iiiiiii", 0, DM_ERR_TRAILING, "an argument list ends at a non-alphanumeric"},
    {cut_name('y'), 0, DM_ERR_INVALID, "254 characters without the hash: a fault before the last two"},
    {"@Foo@bar$qv", DM_SCHEME_MS, DM_ERR_WRONG_SCHEME, "another scheme requested"},
    // The lower-case copy of a name lives in one arena block.
    {"@" + std::string(520, 'A') + "$QV", 0, DM_ERR_INTERNAL, "an upper-case name beyond an arena block"},
};
INSTANTIATE_TEST_SUITE_P(RejectedNames, BorlandRejects, ::testing::ValuesIn(kRejectedNames));

// "$b" code "$": every operator code and its text.
TEST(BorlandOperators, EveryCode) {
  // Each code is tried twice: inside class Foo as "$b" code "$qi", and as a global "$b" code
  // "$qv". Several codes share one text ("and" and "adr", "mul" and "ind", "call" and "fnc"), so a
  // text does not lead back to a single code.
  struct OperatorCase {
    const char* code;
    const char* text;
  };
  const OperatorCase kOperators[] = {
      {"add", "operator+"},       {"adr", "operator&"},        {"and", "operator&"},
      {"arow", "operator->"},     {"asg", "operator="},        {"call", "operator()"},
      {"cmp", "operator~"},       {"dec", "operator--"},       {"dele", "operator delete"},
      {"div", "operator/"},       {"dla", "operator delete[]"}, {"eql", "operator=="},
      {"fnc", "operator()"},      {"geq", "operator>="},       {"gtr", "operator>"},
      {"inc", "operator++"},      {"ind", "operator*"},        {"land", "operator&&"},
      {"leq", "operator<="},      {"lor", "operator||"},       {"lsh", "operator<<"},
      {"lss", "operator<"},       {"mod", "operator%"},        {"mul", "operator*"},
      {"neq", "operator!="},      {"new", "operator new"},     {"not", "operator!"},
      {"nwa", "operator new[]"},  {"or", "operator|"},         {"rand", "operator&="},
      {"rdiv", "operator/="},     {"rlsh", "operator<<="},     {"rmin", "operator-="},
      {"rmod", "operator%="},     {"rmul", "operator*="},      {"ror", "operator|="},
      {"rplu", "operator+="},     {"rrsh", "operator>>="},     {"rsh", "operator>>"},
      {"rxor", "operator^="},     {"sub", "operator-"},        {"subs", "operator[]"},
      {"xor", "operator^"},       {"?", "operator_?_"},
  };
  // SCOPED_TRACE tags every failure with the current code, since one test loops over all 44
  // entries.
  for (const OperatorCase& op : kOperators) {
    SCOPED_TRACE(op.code);
    Demangled member = decode(std::string("@Foo@$b") + op.code + "$qi");
    EXPECT_EQ(member.text, std::string("Foo::") + op.text + "(int)");
    // Both result words pass through the same hex helper before the comparison, so a mismatch
    // shows the two words in one format.
    EXPECT_EQ(hex(static_cast<uint32_t>(member.result)), hex(B | kind(1) | conv(1) | args(1)));
    // For the global form only the text is checked, not the result word.
    Demangled global = decode(std::string("@$b") + op.code + "$qv");
    EXPECT_EQ(global.text, std::string(op.text) + "(void)");
  }
}

}  // namespace
}  // namespace zav::test
