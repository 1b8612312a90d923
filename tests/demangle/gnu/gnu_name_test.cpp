// Names of the first variant: functions and their signatures, constructors
// and destructors, operators, and the special names.
#include "gnu_cases.h"

namespace zav::test {
namespace {

TEST(GnuNames, FunctionsAndSignatures) {
  // Each row gives the mangled name, the text and the info bits. "f__F" has nothing after "F" and
  // still renders "(void)" with Args(0). "e" counts as an argument printed as "...", which adds
  // DMI_VARARGS, so "f__Fie" gets Args(2). A number before a class counts its characters, so
  // "12Foo__pt__2_i" takes the template form whole. "Q2" counts qualified components, and "Q_2_"
  // is the underscored count.
  const GnuName rows[] = {
      {"foo__Fv", "foo(void)", Args(0)},
      {"f__F", "f(void)", Args(0)},
      {"f__Fe", "f(...)", Args(1) | DMI_VARARGS},
      {"f__Fie", "f(int,...)", Args(2) | DMI_VARARGS},
      {"f__Fii", "f(int,int)", Args(2)},
      {"f__FPCc", "f(char const *)", Args(1)},
      {"f__ii", "f(int,int)", Args(2)},  // the "F" may be left out
      {"bar__3Fooi", "Foo::bar(int)", Args(1) | kMember},
      {"f__3Foo", "Foo::f(void)", Args(0) | kMember},
      {"get__C3Foo", "Foo::get(void)const", Args(0) | kMember},
      {"get__CV3Foo", "Foo::get(void)const volatile", Args(0) | kMember},
      {"f__S3Fooi", "static Foo::f(int)", Args(1) | kMember | DMI_STATIC},
      {"get__Q23Foo3Bar", "Foo::Bar::get(void)", Args(0) | kMember},
      {"get__Q33Foo3Bar3Baz", "Foo::Bar::Baz::get(void)", Args(0) | kMember},
      {"get__Q_2_3Foo3Bar", "Foo::Bar::get(void)", Args(0) | kMember},
      {"get__t3Foo1Zi", "Foo<int>::get(void)", Args(0) | kMember},
      {"get__12Foo__pt__2_i", "Foo<int>::get(void)", Args(0) | kMember},
      // The separator: "__" followed by a class length or "F", after a
      // name that may hold "__" itself; extra underscores belong to the name.
      {"method__3Fooi", "Foo::method(int)", Args(1) | kMember},
      {"foo__bar__Fi", "foo__bar(int)", Args(1)},
      {"method__C12Foo__pt__2_i", "Foo<int>::method(void)const", Args(0) | kMember},
      {"foo___3barl", "bar::foo_(long)", Args(1) | kMember},
      {"_new_Fix__FUs", "new_Fix(unsigned short)", Args(1)},
      // A template class name on its own.
      {"Foo__pt__2_i", "Foo<int>", 0},
  };
  // With flags 0, expect_decoded adds DM_SCHEME_GNU to each row's bits.
  for (const GnuName& row : rows) expect_decoded(row, 0);
}

TEST(GnuNames, ConstructorsAndDestructors) {
  // An empty name before "__" makes a constructor of the class that follows. "_$_", "_._" and
  // "__dt__" make a destructor. Only the rows whose class is a "t" template also carry kMember. In
  // "__3fooRT0" the class itself is the first remembered type, so T0 refers to it.
  const GnuName rows[] = {
      {"__3Fooi", "Foo::Foo(int)", Args(1) | kConstructor},
      {"__3Foo", "Foo::Foo(void)", Args(0) | kConstructor},
      {"__ct__3Fooi", "Foo::Foo(int)", Args(1) | kConstructor},
      {"__Q23Foo3Bari", "Foo::Bar::Bar(int)", Args(1) | kConstructor},
      {"__t6vector1Zii", "vector<int>::vector(int)", Args(1) | kConstructor | kMember},
      {"__ct__12Foo__pt__2_ii", "Foo<int>::Foo(int)", Args(1) | kConstructor},
      {"_$_3Foo", "Foo::~Foo(void)", Args(0) | kDestructor},
      {"_._3Foo", "Foo::~Foo(void)", Args(0) | kDestructor},
      {"__dt__3Foo", "Foo::~Foo(void)", Args(0) | kDestructor},
      {"_$_Q23Foo3Bar", "Foo::Bar::~Bar(void)", Args(0) | kDestructor},
      {"_$_t6vector1Zi", "vector<int>::~vector(void)", Args(0) | kDestructor | kMember},
      // A copy constructor names its class through a back-reference.
      {"__3fooRT0", "foo::foo(foo &)", Args(1) | kConstructor},
  };
  for (const GnuName& row : rows) expect_decoded(row, 0);
}

TEST(GnuNames, Operators) {
  // Two-letter codes after "__" map to operators and set kOperator. For example, "cm" gives a
  // comma followed by a blank and "pt" gives "->". Names that are no code stay plain member names
  // without kOperator. "op" followed by a type gives a conversion operator with kConversion.
  const GnuName rows[] = {
      {"__pl__3FooRC3Foo", "Foo::operator+(Foo const &)", Args(1) | kMember | kOperator},
      {"__as__3FooRC3Foo", "Foo::operator=(Foo const &)", Args(1) | kMember | kOperator},
      {"__cm__3Fooi", "Foo::operator, (int)", Args(1) | kMember | kOperator},
      {"__vc__3Fooi", "Foo::operator[](int)", Args(1) | kMember | kOperator},
      {"__rm__3Fooi", "Foo::operator->*(int)", Args(1) | kMember | kOperator},
      {"__pp__3Fooi", "Foo::operator++(int)", Args(1) | kMember | kOperator},
      {"__nw__FUi", "operator new(unsigned int)", Args(1) | kOperator},
      {"__vd__3FooPv", "Foo::operator delete[](void *)", Args(1) | kMember | kOperator},
      {"__mx__3Fooi", "Foo::operator>?(int)", Args(1) | kMember | kOperator},
      {"__pt__3Foo", "Foo::operator->(void)", Args(0) | kMember | kOperator},
      // Three letters after "__" are a code only when they do not begin
      // with the assignment mark "a".
      {"__max__3Fooi", "Foo::operator>?(int)", Args(1) | kMember | kOperator},
      {"__apl__3FooRC3Foo", "Foo::__apl(Foo const &)", Args(1) | kMember},
      // "mu" is "*" only with the assignment mark.
      {"__mu__3Fooi", "Foo::__mu(int)", Args(1) | kMember},
      {"__xx__3Fooi", "Foo::__xx(int)", Args(1) | kMember},
      // The "op$" form: codes, the assignment mark, long names.
      {"op$pl__3Fooi", "Foo::operator+(int)", Args(1) | kMember | kOperator},
      {"op$apl__3Fooi", "Foo::operator+=(int)", Args(1) | kMember | kOperator},
      {"op$amu__3Fooi", "Foo::operator*=(int)", Args(1) | kMember | kOperator},
      {"op$assign_pl__3Fooi", "Foo::operator+=(int)", Args(1) | kMember | kOperator},
      {"op.assign_ls__3Fooi", "Foo::operator<<=(int)", Args(1) | kMember | kOperator},
      {"op$plus__3Fooi", "Foo::operator+(int)", Args(1) | kMember | kOperator},
      {"op$method_call__3Fooi", "Foo::operator->()(int)", Args(1) | kMember | kOperator},
      {"op$postincrement__3Fooi", "Foo::operator++(int)", Args(1) | kMember | kOperator},
      {"op$nop__3Fooi", "Foo::operator=(int)", Args(1) | kMember | kOperator},
      {"op$__3Fooi", "Foo::operator=(int)", Args(1) | kMember | kOperator},
      // Long names never take the mark; codes without "=" form neither.
      {"op$assign_plus__3Fooi", "Foo::op$assign_plus(int)", Args(1) | kMember},
      {"op$assign_eq__3Fooi", "Foo::op$assign_eq(int)", Args(1) | kMember},
      {"op$assign_apl__3Fooi", "Foo::op$assign_apl(int)", Args(1) | kMember},
      {"op$plusplus__3Fooi", "Foo::op$plusplus(int)", Args(1) | kMember},
      // Conversion operators.
      {"__opi__3Foo", "Foo::operator int(void)", Args(0) | kMember | kConversion},
      {"__opPCc__3Foo", "Foo::operator char const *(void)", Args(0) | kMember | kConversion},
      {"type$Pc__3Foo", "Foo::operator char *(void)", Args(0) | kMember | kConversion},
      {"__op3Bar__3Foo", "Foo::operator Bar(void)", Args(0) | kMember | kConversion},
  };
  for (const GnuName& row : rows) expect_decoded(row, 0);
}

TEST(GnuNames, SpecialNames) {
  // The "I" or "D" marker, like "__sti__" or "__std__", picks the constructors or destructors
  // text. The rest is decoded as an ordinary name, so "bar__Fv" adds Args(0). "__vtbl__" puts its
  // last class outermost, turning "3Foo__3Bar" into "Bar::Foo", while "_vt" lists its classes
  // outermost first. A thunk's offset is shown negated, so 8 gives -8. "_3Foo$bar" is a data
  // member, with kMember but no argument bits.
  const GnuName rows[] = {
      {"_GLOBAL_$I$foo", "`global conructors keyed to'foo", DMI_SPECIAL},
      {"_GLOBAL_.D.bar__Fv", "`global desructors keyed to'bar(void)", DMI_SPECIAL | Args(0)},
      {"_GLOBAL_$D$_3Foo$bar", "`global desructors keyed to'Foo::bar", DMI_SPECIAL | kMember},
      {"__sti__foo", "`global conructors keyed to'foo", DMI_SPECIAL},
      {"__std__bar__Fi", "`global desructors keyed to'bar(int)", DMI_SPECIAL | Args(1)},
      {"__vtbl__3Foo", "Foo::`vtbl'", kVtable},
      {"__vtbl__3Foo__3Bar", "Bar::Foo::`vtbl'", kVtable},
      {"_vt$3Foo$3Bar", "Foo::Bar::`vtbl'", kVtable},
      {"_vt.foo.bar", "foo::bar::`vtbl'", kVtable},
      {"__vt_3Foo", "Foo::`vtbl'", kVtable},
      {"_vt$Q23Foo3Bar", "Foo::Bar::`vtbl'", kVtable},
      {"_vt$t3Foo1Zi", "Foo<int>::`vtbl'", kVtable},
      {"__thunk_8_foo__3Bari", "`[thunk(-8)]'Bar::foo(int)", DMI_THUNK | Args(1) | kMember},
      {"__thunk_16_get__C3Foo", "`[thunk(-16)]'Foo::get(void)const", DMI_THUNK | Args(0) | kMember},
      {"_3Foo$bar", "Foo::bar", kMember},
      {"_3Foo.bar", "Foo::bar", kMember},
      {"_Q23Foo3Bar$baz", "Foo::Bar::baz", kMember},
      {"_t3Foo1Zi$count", "Foo<int>::count", kMember},
  };
  // Rows without Args are names that take no argument list.
  for (const GnuName& row : rows) expect_decoded(row, 0);
}

TEST(GnuNames, NameOnly) {
  // DMF_NAME_ONLY drops the argument list, the trailing const and the "static " prefix from the
  // text. The info bits still report the argument count and DMI_STATIC. A special name's text is
  // unchanged.
  const GnuName rows[] = {
      {"bar__3Fooi", "Foo::bar", Args(1) | kMember},
      {"get__C3Foo", "Foo::get", Args(0) | kMember},
      {"f__S3Fooi", "Foo::f", Args(1) | kMember | DMI_STATIC},
      {"__3Fooi", "Foo::Foo", Args(1) | kConstructor},
      {"__opi__3Foo", "Foo::operator int", Args(0) | kMember | kConversion},
      {"_GLOBAL_$I$foo", "`global conructors keyed to'foo", DMI_SPECIAL},
  };
  for (const GnuName& row : rows) expect_decoded(row, DMF_NAME_ONLY);
}

TEST(GnuNames, Flags) {
  struct FlagRow {
    uint32_t flags;
    GnuName row;
  };
  // DMF_COMMA_BLANK puts a blank after every comma, in template lists too. The short forms give
  // "uint", "uchar" and "schar". DMF_NO_CV removes const both after the function and inside
  // argument types. DMF_NO_POSTFIX_CV removes only the trailing const, including the one after a
  // member function pointer's list. DMF_NO_STATIC_VIRTUAL drops "static " but keeps DMI_STATIC,
  // and DMF_STRIP_NUMBER_SUFFIX drops the trailing "_12".
  const FlagRow rows[] = {
      {DMF_COMMA_BLANK, {"f__Fii", "f(int, int)", Args(2)}},
      {DMF_COMMA_BLANK, {"f__Ft3Foo2ZiZc", "f(Foo<int, char>)", Args(1)}},
      {DMF_SHORT_UNSIGNED, {"f__FUiUc", "f(uint,uchar)", Args(2)}},
      {DMF_SHORT_SIGNED, {"f__FSc", "f(schar)", Args(1)}},
      {DMF_NO_CV, {"get__C3FooPCc", "Foo::get(char *)", Args(1) | kMember}},
      {DMF_NO_POSTFIX_CV, {"get__C3FooPCc", "Foo::get(char const *)", Args(1) | kMember}},
      {DMF_NO_POSTFIX_CV, {"f__FPM3FooCFi_v", "f(void (Foo::*)(int))", Args(1)}},
      {DMF_NO_STATIC_VIRTUAL, {"f__S3Fooi", "Foo::f(int)", Args(1) | kMember | DMI_STATIC}},
      {DMF_STRIP_NUMBER_SUFFIX, {"foo__Fi_12", "foo(int)", Args(1)}},
  };
  for (const FlagRow& row : rows) expect_decoded(row.row, row.flags);
}

}  // namespace
}  // namespace zav::test
