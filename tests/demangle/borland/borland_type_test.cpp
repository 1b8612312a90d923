// Borland types, argument lists with their back-references, and template
// arguments in both forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demangle/borland/borland_decoders.h"
#include "tests/demangle/borland/borland_cases.h"

using namespace zav::demangler;

namespace zav::test {
namespace {

// The same scheme word as in the name tests. Every expected result word here is built on it.
constexpr uint32_t B = kBorland;

// A type as the only argument of "@f$q": "f(" text ")", one argument.
struct TypeCase {
  // code is appended to "@f$q", so it must form exactly one complete argument: the expected result
  // word fixes args(1).
  std::string code;
  uint32_t flags;
  std::string text;
};

// gtest prints a parameter through this operator in failure messages. The code and the flags in
// hex identify the row. std::dec afterwards keeps later numbers in the stream decimal.
inline std::ostream& operator<<(std::ostream& os, const TypeCase& c) {
  return os << c.code << " (flags 0x" << std::hex << c.flags << std::dec << ")";
}

class BorlandTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(BorlandTypes, AsOnlyArgument) {
  const TypeCase& c = GetParam();
  // Example: {"xi", 0, "const int"} decodes "@f$qxi" and expects "f(const int)" with B | conv(1) |
  // args(1).
  expect_decodes("@f$q" + c.code, c.flags, "f(" + c.text + ")", B | conv(1) | args(1));
}

// "u" and "z" prefix a base letter to make it unsigned or signed. DMF_SHORT_UNSIGNED shortens
// "unsigned char" to "uchar" but leaves "unsigned __int64" spelled out. "x" and "w" before a base
// type print before it, and DMF_NO_CV removes them.
const std::vector<TypeCase> kBaseTypes = {
    {"b", 0, "wchar_t"},
    {"c", 0, "char"},
    {"d", 0, "double"},
    {"f", 0, "float"},
    {"g", 0, "long double"},
    {"i", 0, "int"},
    {"j", 0, "__int64"},
    {"l", 0, "long"},
    {"o", 0, "bool"},
    {"s", 0, "short"},
    {"zc", 0, "signed char"},
    {"zi", 0, "signed int"},
    {"uc", 0, "unsigned char"},
    {"us", 0, "unsigned short"},
    {"ui", 0, "unsigned int"},
    {"ul", 0, "unsigned long"},
    {"uj", 0, "unsigned __int64"},
    {"uc", DMF_SHORT_UNSIGNED, "uchar"},
    {"uj", DMF_SHORT_UNSIGNED, "unsigned __int64"},
    {"zc", DMF_SHORT_SIGNED, "schar"},
    {"xi", 0, "const int"},
    {"wi", 0, "volatile int"},
    {"xwi", 0, "const volatile int"},
    {"xi", DMF_NO_CV, "int"},
};
INSTANTIATE_TEST_SUITE_P(BaseTypes, BorlandTypes, ::testing::ValuesIn(kBaseTypes));

// cv letters after "p" print after the pointee ("pxc" gives "char const *"). "n", "m" and "u"
// before "p" give far, far-reference and huge. The default-model flags change which model goes
// unprinted: with DMF_DEFAULT_MODEL_FAR a plain "p" prints "near". A function type is "q", its
// arguments, "$" and the return type. "rqi$v" prints as a pointer. "yn" adds __closure unless
// DMF_NO_CLOSURE is set. "M" takes a length-prefixed class, and a data member's cv letter is not
// printed.
const std::vector<TypeCase> kPointersAndReferences = {
    {"pc", 0, "char *"},
    {"pxc", 0, "char const *"},
    {"xpc", 0, "const char *"},  // the argument's cv letters come first
    {"rxc", 0, "char const &"},
    {"pwxc", 0, "char const volatile *"},
    {"ppc", 0, "char * *"},
    {"pxpc", 0, "char * const *"},
    {"nc", 0, "char far *"},
    {"mc", 0, "char far &"},
    {"upc", 0, "char huge *"},
    {"pc", DMF_DEFAULT_MODEL_FAR, "char near *"},
    {"nc", DMF_NO_MODEL, "char *"},
    {"upc", DMF_DEFAULT_MODEL_HUGE, "char *"},
    {"pxc", DMF_DEFAULT_MODEL_NONE, "char const near *"},
    {"pxc", DMF_NO_CV, "char *"},
    // Functions behind pointers and references.
    {"pqi$v", 0, "void (*)(int)"},
    {"pqqri$v", 0, "void __fastcall (*)(int)"},
    {"pqqri$v", DMF_NO_TYPE_CONVENTIONS, "void (*)(int)"},
    {"pqqri$v", DMF_NO_CONVENTION, "void __fastcall (*)(int)"},  // that is the symbol's only
    {"nqi$v", 0, "void (far *)(int)"},
    {"npqi$v", 0, "void (*)(int) far *"},
    {"rqi$v", 0, "void (*)(int)"},
    {"pxqi$v", 0, "void (*)(int)const"},
    {"pqie$v", 0, "void (*)(int,...)"},
    {"pqv$pqi$v", 0, "void (*)(int) (*)(void)"},
    {"ynpqpv$v", 0, "void (__closure *)(void *)"},
    {"ynpqqrpv$v", 0, "void __fastcall (__closure *)(void *)"},
    {"ynpqpv$v", DMF_NO_CLOSURE, "void (*)(void *)"},
    // Pointers to members.
    {"M3Fooi", 0, "int Foo::*"},
    {"M3Fooxi", 0, "int Foo::*"},
    {"M6Ns@Fooi", 0, "int Ns::Foo::*"},
    {"M3Fooqi$v", 0, "void (Foo::*)(int)"},
    {"M3Fooxqi$v", 0, "void (Foo::*)(int)const"},
    {"M3Fooqqri$v", 0, "void (__fastcall Foo::*)(int)"},
};
INSTANTIATE_TEST_SUITE_P(PointersAndReferences, BorlandTypes, ::testing::ValuesIn(kPointersAndReferences));

// An array is "a", a decimal bound, "$" and the element type. A bound of 0 prints "[]", and "05"
// reads as 5. A leading digit count takes exactly that many characters as a name, with "@" printed
// as "::"; "5Foo@B" takes "Foo@B".
const std::vector<TypeCase> kArraysAndNames = {
    {"a3$i", 0, "int[3]"},
    {"a0$i", 0, "int[]"},
    {"a05$i", 0, "int[5]"},
    {"a3$a4$i", 0, "int[3][4]"},
    {"pa3$i", 0, "int * [3]"},
    {"xa3$i", 0, "const int[3]"},
    {"3Foo", 0, "Foo"},
    {"5Foo@B", 0, "Foo::B"},
    {sized("Ns@Foo@Bar"), 0, "Ns::Foo::Bar"},
    {"x3Foo", 0, "const Foo"},
};
INSTANTIATE_TEST_SUITE_P(ArraysAndNames, BorlandTypes, ::testing::ValuesIn(kArraysAndNames));

// Template components inside length-prefixed names.
const std::vector<TypeCase> kTemplateArguments = {
    // The plain form: types, back-references, kinds with values.
    {sized("%Foo$ci%"), 0, "Foo<char,int>"},
    {sized("%Foo$ci%"), DMF_COMMA_BLANK, "Foo<char, int>"},
    {sized("%Foo$ct1%"), 0, "Foo<char,char>"},
    {sized("%AnsiStringT$us$i0$%"), 0, "AnsiStringT<(unsigned short)0>"},
    {sized("%TVariantT$3Tago$i1$%"), 0, "TVariantT<Tag,(bool)1>"},
    {sized("%Foo$i$i5$%"), 0, "Foo<(int)5>"},
    {sized("%Foo$i$i5$ge$c%"), 0, "Foo<(int)5,char>"},
    {sized("%Ptr$1Xpx5_GUID$e&@IID_X$%"), 0, "Ptr<X,(_GUID const *)&IID_X>"},
    {sized("%Foo$i$t%"), 0, "Foo<(int)>"},
    {sized("%basic_ios$c" + sized("std@%char_traits$c%") + "%"), 0, "basic_ios<char,std::char_traits<char>>"},
    // The kind form.
    {sized("%Foo$ti$tc%"), 0, "Foo<int,char>"},
    {sized("%Foo$ii$5%"), 0, "Foo<(int)5>"},
    {sized("%Set$t3Foo$iuc$0$iuc$12%"), 0, "Set<Foo,(unsigned char)0,(unsigned char)12>"},
    {sized("%Foo$gi$bar%"), 0, "Foo<(int)&bar>"},
    {sized("%Foo$mi$Cls$mem%"), 0, "Foo<(int)&Cls::mem>"},
    {sized("%Foo$mi$Ns@Cls$mem%"), 0, "Foo<(int)&Ns::Cls::mem>"},
    // Kind letters that start no kind-form argument are read as types.
    {sized("%Foo$gi%"), 0, "Foo<long double,int>"},
    {sized("%Foo$mc%"), 0, "Foo<char far &>"},
    {sized("%Foo$i%"), 0, "Foo<int>"},
};
// Each row is wrapped by sized, so the template reads as one length-prefixed name. In the plain
// form, "$", a type, a value and "$" give "(type)value". In the kind form, "t" introduces a type,
// "i" an integer, "g" an address and "m" a member address. When a kind letter starts no kind-form
// argument, as in "$gi%", it is read as a type instead ("long double,int").
INSTANTIATE_TEST_SUITE_P(TemplateArguments, BorlandTypes, ::testing::ValuesIn(kTemplateArguments));

// A back-reference "t" plus one character repeats an earlier argument, counting from 1. Digits
// cover 1 to 9 and letters carry on from "a" = 10, so "z" = 35. In the 40-argument row, position
// 35 is the char, so "tz" repeats char. The 300-int row prints every int but counts args(255). "e"
// adds "..." and sets DMI_VARARGS only in the symbol's own list.
const std::vector<NameCase> kArgumentLists = {
    {"@f$qv", 0, "f(void)", B | conv(1)},
    {"@f$qiit1", 0, "f(int,int,int)", B | conv(1) | args(3)},
    {"@f$qxit1", 0, "f(const int,int)", B | conv(1) | args(2)},
    {"@f$qpct1t2", 0, "f(char *,char *,char *)", B | conv(1) | args(3)},
    {"@f$qrx5_GUIDt1", 0, "f(_GUID const &,_GUID const &)", B | conv(1) | args(2)},
    {"@f$qcccccccccsta", 0, "f(" + repeated("char", 9, ",") + ",short,short)", B | conv(1) | args(11)},
    // 40 arguments: "z" reaches the 35th.
    {"@f$q" + std::string(34, 'i') + "c" + "iiii" + "tz", 0,
     "f(" + repeated("int", 34, ",") + ",char," + repeated("int", 4, ",") + ",char)", B | conv(1) | args(40)},
    {"@f$q" + std::string(300, 'i'), 0, "f(" + repeated("int", 300, ",") + ")", B | conv(1) | args(255)},
    {"@f$qie", 0, "f(int,...)", B | DMI_VARARGS | conv(1) | args(2)},
    {"@f$qpqie$v", 0, "f(void (*)(int,...))", B | conv(1) | args(1)},
    {"@f$qie$pqii$v", 0, "void (*)(int,int) f(int,...)", B | DMI_VARARGS | conv(1) | args(2)},
    // A function type (not as the first argument, whose "q" opens the codes).
    {"@f$qiqi$v", 0, "f(int,void (*)(int))", B | conv(1) | args(2)},
    // Without a return type a blank stands in its place, after any cv words.
    {"@f$qiqi", 0, "f(int, (*)(int))", B | conv(1) | args(2)},
    {"@f$qiqqrii", 0, "f(int, __fastcall (*)(int,int))", B | conv(1) | args(2)},
    {"@f$qv$xqi", 0, "const  (*)(int) f(void)", B | conv(1)},
    // Cut short: the list keeps what it read.
    {"@f$qit!", 0, "f(int,`...'", B | conv(1) | args(1) | DMI_INCOMPLETE},
    {"@f$q0i", 0, "f(`...'", B | conv(1) | DMI_INCOMPLETE},
    {"@f$q9Foo", 0, "f(Foo`...'", B | conv(1) | DMI_INCOMPLETE},
    {"@f$qub", 0, "f(`...'", B | conv(1) | DMI_INCOMPLETE},
    {"@f$qzd", 0, "f(`...'", B | conv(1) | DMI_INCOMPLETE},
    {"@f$quuc", 0, "f(`...'", B | conv(1) | DMI_INCOMPLETE},
    {"@f$qynpi", 0, "f(`...'", B | conv(1) | DMI_INCOMPLETE},
    {"@f$qa3i", 0, "f([3i`...'", B | conv(1) | DMI_INCOMPLETE},
    {"@f$qpqh", 0, "f( (*)(`...'", B | conv(1) | DMI_INCOMPLETE},
    {"@f$qpq9Foo", 0, "f( (*)(Foo`...'", B | conv(1) | DMI_INCOMPLETE},
    {"@f$qiq9Foo", 0, "f(int, (*)(Foo`...'", B | conv(1) | args(1) | DMI_INCOMPLETE},
    {"@f$qv$xpqh", 0, "const  (*)(`...' f(void)", B | conv(1) | DMI_INCOMPLETE},
};
INSTANTIATE_TEST_SUITE_P(ArgumentLists, BorlandDecodes, ::testing::ValuesIn(kArgumentLists));

// A bare class template decodes, unlike the bare identifier "@bar". A kind-form template alone
// comes back incomplete. A function template is "%name$args%", then "$q" and the signature, then
// "$" and the return type. Under DMF_NAME_ONLY these rows keep conv and args in the result word.
// For an upper-case name, "__pascal" stands after the return type.
const std::vector<NameCase> kTemplateNames = {
    {"@%Foo$ci%", 0, "Foo<char,int>", B},
    {"@%Foo$ti$tc%", 0, "Foo<int,char>`...'", B | DMI_INCOMPLETE},
    {"@%Foo$ti$tc%@bar$qv", 0, "Foo<int,char>::bar(void)", B | kMember | conv(1)},
    {"@%Foo$ci%@", 0, "`__vtable__'[Foo<char,int>]", B | kVtable},
    {"@f$q" + sized("%Foo$ct!%"), 0, "f(Foo<char,`...'>", B | conv(1) | DMI_INCOMPLETE},
    {"@f$q5%Foo$", 0, "f(Foo<`...'>", B | conv(1) | DMI_INCOMPLETE},
    {"@f$q" + sized("%Foo$i$$%"), 0, "f(Foo<int`...'>", B | conv(1) | DMI_INCOMPLETE},
    // Function templates.
    {"@%max$i%$qii$i", 0, "int max<int>(int,int)", B | conv(1) | args(2)},
    {"@Ns@%get$i%$qqrv$pv", 0, "void * __fastcall Ns::get<int>(void)", B | kMember | conv(5)},
    {"@Foo@%get$i%$xqv$i", 0, "int Foo::get<int>(void)const", B | kMember | conv(1)},
    {"@%max$i%$qii$i", DMF_NO_RETURN_TYPE, "max<int>(int,int)", B | conv(1) | args(2)},
    {"@%max$i%$qii$i", DMF_NAME_ONLY, "max<int>", B | conv(1) | args(2)},
    {"@%max$i%$qqrii$i", DMF_NO_CONVENTION, "int max<int>(int,int)", B | conv(5) | args(2)},
    {"@%MAX$I%$QII$I", 0, "int __pascal max<int>(int,int)", B | DMI_MARK_27 | conv(1) | args(2)},
    {"@%max$i%$qii$ix", 0, "int max<int>(int,int)`...'", B | conv(1) | args(2) | DMI_INCOMPLETE},
    {"@%max$i%$xx", 0, "max<int>`...'", B | DMI_INCOMPLETE},
    {"@%max$i%$qih", 0, "max<int>(int,`...'", B | conv(1) | args(1) | DMI_INCOMPLETE},
};
INSTANTIATE_TEST_SUITE_P(TemplateNames, BorlandDecodes, ::testing::ValuesIn(kTemplateNames));

// Nesting bound: `depth` pointers around a char, as one argument.
std::string pointers(unsigned depth) { return "@f$q" + std::string(depth, 'p') + "c"; }

// `depth` templates, each the argument of the one around it.
std::string nested_templates(int depth) {
  // Each level wraps the previous name in "%T$...%" with its length prefixed. For depth 2: "i"
  // becomes "5%T$i%", which becomes "10%T$5%T$i%%".
  std::string name = "i";
  for (int i = 0; i < depth; ++i) name = sized("%T$" + name + "%");
  return "@f$q" + name;
}

// `depth` templates whose first arguments ("g", then the next template) are
// read twice at each level: first as a kind and a type, then as two types.
std::string reread_templates(int depth) {
  // At each level the "g" first opens a kind-form argument that fails, and the level is then read
  // again as two types. The work doubles per level, so depth 40 would mean about 2^40 readings.
  std::string name = "i";
  for (int i = 0; i < depth; ++i) name = sized("%T$g" + name + "%");
  return "@f$q" + name;
}

// Back-references below 1, beyond the four read arguments, or into an empty list are invalid. A
// pointer to a function without a return type gives DM_ERR_INTERNAL, while a bare function type
// without one decodes ("@f$qiqi"). The nesting rows check the bound exactly at kBorlandMaxNesting
// and also far beyond it.
const std::vector<RejectedName> kRejectedTypes = {
    {"@f$qiiiit0", 0, DM_ERR_INVALID, "back-references count from 1"},
    {"@f$qiiiit5", 0, DM_ERR_INVALID, "a back-reference beyond the list"},
    {"@f$qt1", 0, DM_ERR_INVALID, "a back-reference into an empty list"},
    {"@f$q5Foo$i", 0, DM_ERR_INVALID, "a length-prefixed name that ends before its length"},
    {"@f$qpqi", 0, DM_ERR_INTERNAL, "a pointer to function without return type"},
    {"@f$qiei", 0, DM_ERR_TRAILING, "nothing follows ..."},
    {"@f$q" + sized("%Foo$mi$%Bar$i%$x%"), 0, DM_ERR_INVALID, "a template inside a template-argument name"},
    {pointers(kBorlandMaxNesting), 0, DM_ERR_INVALID, "types nested one too deep"},
    {pointers(100000), 0, DM_ERR_INVALID, "types nested far too deep"},
    {nested_templates(1000), 0, DM_ERR_INVALID, "templates nested far too deep"},
    {reread_templates(40), 0, DM_ERR_INVALID, "work doubling with every level"},
};
INSTANTIATE_TEST_SUITE_P(RejectedTypes, BorlandRejects, ::testing::ValuesIn(kRejectedTypes));

TEST(BorlandNesting, TemplatesReadAgainInTheirOtherForm) {
  // At depth 4 each level prints "T<long double," before the innermost "int" and its four closing
  // brackets.
  Demangled decoded = decode(reread_templates(4));
  EXPECT_EQ(decoded.text, "f(" + repeated("T<long double,", 4) + "int>>>>)");
}

TEST(BorlandNesting, UpToTheBound) {
  // One pointer below the bound decodes, with each "p" printing as " *". Exactly
  // kBorlandMaxNesting pointers are rejected in kRejectedTypes.
  Demangled decoded = decode(pointers(kBorlandMaxNesting - 1));
  EXPECT_EQ(decoded.text, "f(char" + repeated(" *", static_cast<int>(kBorlandMaxNesting - 1)) + ")");
}

}  // namespace
}  // namespace zav::test
