// Types, argument lists with back-references and repeats, and class names
// (qualified, "t" templates and "__pt__" templates), read as the argument
// of a plain function "f" in the first variant.
#include <string>

#include "gnu_cases.h"

namespace zav::test {
namespace {

// code is only the type part of the name; text is that type as it is printed.
struct TypeRow {
  const char* code;
  const char* text;
};

// "f__F" + code decodes to "f(" + text + ")" with one argument.
void expect_types(const TypeRow* rows, size_t count) {
  // Each row becomes "f__F" plus code and must give exactly one argument. For example, "PFi_v"
  // gives "f__FPFi_v", which becomes "f(void (*)(int))" with Args(1); the int of the inner list is
  // not counted.
  for (size_t i = 0; i < count; ++i) {
    std::string mangled = std::string("f__F") + rows[i].code;
    std::string text = std::string("f(") + rows[i].text + ")";
    // The c_str pointers are valid for this call, because mangled and text live until the end of
    // the iteration.
    expect_decoded({mangled.c_str(), text.c_str(), Args(1)}, 0);
  }
}

// "G3Foo" prints like "3Foo". The three spellings of a qualified name (a one-digit count, a count
// between underscores, and underscores after the count and the first class) all print "Foo::Bar".
TEST(GnuTypes, BaseTypes) {
  const TypeRow rows[] = {
      {"b", "bool"},          {"c", "char"},
      {"d", "double"},        {"f", "float"},
      {"i", "int"},           {"l", "long"},
      {"r", "long double"},   {"s", "short"},
      {"Pv", "void *"},       {"w", "wchar_t"},
      {"x", "long long"},     {"Sc", "signed char"},
      {"Uc", "unsigned char"}, {"Us", "unsigned short"},
      {"Ui", "unsigned int"}, {"Ul", "unsigned long"},
      {"Ux", "unsigned long long"},
      {"VUi", "volatile unsigned int"},
      {"3Foo", "Foo"},        {"G3Foo", "Foo"},
      {"Q23Foo3Bar", "Foo::Bar"},
      {"Q_2_3Foo3Bar", "Foo::Bar"},
      {"Q2_3Foo_3Bar", "Foo::Bar"},
  };
  // The row count comes from the array size, so adding a row needs no other change.
  expect_types(rows, sizeof rows / sizeof rows[0]);
}

// Qualifiers print after what they apply to: "PCc" becomes "char const *" and "CPc" becomes "char
// *const". "CVi" puts volatile first and const last. A function type is "F", the arguments, "_"
// and the return type, whose own declarator wraps the function's. "PM3Foo" is a pointer to a
// member function and "PO3Foo" is a pointer to a data member.
TEST(GnuTypes, Declarators) {
  const TypeRow rows[] = {
      {"Pc", "char *"},
      {"pc", "char *"},
      {"PPc", "char **"},
      {"PCc", "char const *"},
      {"CPc", "char *const"},
      {"RCc", "char const &"},
      {"RPc", "char *&"},
      {"CVi", "volatile int const"},
      {"PVi", "volatile int *"},
      {"A10_c", "char [10]"},
      {"A_c", "char []"},
      {"A3_A4_i", "int [3][4]"},
      {"PA10_c", "char (*)[10]"},
      {"PFi_v", "void (*)(int)"},
      {"PFv_v", "void (*)(void)"},
      {"PFie_v", "void (*)(int,...)"},
      {"PFPFc_i_v", "void (*)(int (*)(char))"},
      // A return type with its own declarator.
      {"PFi_Pc", "char *(*)(int)"},
      {"PFi_PFc_v", "void (*(*)(int))(char)"},
      {"PM3FooFi_v", "void (Foo::*)(int)"},
      {"PM3FooCFi_v", "void (Foo::*)(int)const"},
      {"PM3FooCVFi_v", "void (Foo::*)(int)const volatile"},
      {"PO3Fooi", "int (Foo::*)"},
      {"GPc", "char *"},
  };
  expect_types(rows, sizeof rows / sizeof rows[0]);
}

// "t", a name, a count, then each argument: "Z" plus a type, or a type code plus a value. "i5"
// gives 5, "im5" gives -5, "b1" gives true, and "c97" gives 'a'. A count of two digits is enclosed
// in "_" ("12_"). In "__pt__" names the outer length covers everything, and the next number is the
// length of the argument part from its "_": "12Foo__pt__2_i" has the part "_i". The last three
// rows have no "_" after the length, a length past the end, or no length, so they stay plain class
// names.
TEST(GnuTypes, Templates) {
  const TypeRow rows[] = {
      {"t3Foo1Zi", "Foo<int>"},
      {"t3Foo2ZiZc", "Foo<int,char>"},
      {"t3Foo1ZPCc", "Foo<char const *>"},
      {"t3Foo1Zt3Bar1Zi", "Foo<Bar<int>>"},
      {"t3Foo1i5", "Foo<5>"},
      {"t3Foo1im5", "Foo<-5>"},
      {"t3Foo1Ui42", "Foo<42>"},
      {"t3Foo1b1", "Foo<true>"},
      {"t3Foo1b0", "Foo<false>"},
      {"t3Foo1c97", "Foo<'a'>"},
      {"t3Foo1d3.5e2", "Foo<3.5e2>"},
      {"t3Foo1fm1.5", "Foo<-1.5>"},
      {"t3Foo1Pc3buf", "Foo<char * buf>"},
      {"t3Foo12_ZiZiZiZiZiZiZiZiZiZiZiZi", "Foo<int,int,int,int,int,int,int,int,int,int,int,int>"},
      {"12Foo__pt__2_i", "Foo<int>"},
      {"13Map__pt__3_ic", "Map<int,char>"},
      {"16Map__pt__6_PCcRi", "Map<char const *,int &>"},
      {"26Foo__pt__15_12Bar__pt__2_i", "Foo<Bar<int>>"},
      // Not a template part: the characters are the class name.
      {"5Foo_x", "Foo_x"},
      {"12Foo__pt__2xi", "Foo__pt__2xi"},
      {"12Foo__pt__3_i", "Foo__pt__3_i"},
      {"11Foo__pt___i", "Foo__pt___i"},
  };
  expect_types(rows, sizeof rows / sizeof rows[0]);
}

// In this first variant a member's class is entry 0. In "bar__3FooiT1", Foo is 0 and int is 1.
// "bar__3FooiN20" repeats Foo twice. "f__FiN12_0" ends a multi-digit count with "_" and adds
// twelve ints, giving 13. "T10_" likewise needs "_" after an index of two digits. In
// "__3fooiRT0iT2iT2", "foo &" becomes entry 2 and is repeated.
TEST(GnuTypes, BackReferencesAndRepeats) {
  // The list remembers the class of the signature and every argument.
  const GnuName rows[] = {
      {"f__FiT0", "f(int,int)", Args(2)},
      {"bar__3FooiT1", "Foo::bar(int,int)", Args(2) | kMember},
      {"bar__3FooiT0", "Foo::bar(int,Foo)", Args(2) | kMember},
      {"bar__3FooiN20", "Foo::bar(int,Foo,Foo)", Args(3) | kMember},
      {"f__FiN30", "f(int,int,int,int)", Args(4)},
      {"f__FicN21", "f(int,char,char,char)", Args(4)},
      {"f__FiN12_0", "f(int,int,int,int,int,int,int,int,int,int,int,int,int)", Args(13)},
      {"f__FicN21T3", "f(int,char,char,char,char)", Args(5)},
      {"f__FcN20iT3", "f(char,char,char,int,int)", Args(5)},
      {"f__FiiiiiiiiiicT10_", "f(int,int,int,int,int,int,int,int,int,int,char,char)", Args(12)},
      {"__3fooiRT0iT2iT2", "foo::foo(int,foo &,int,foo &,int,foo &)", Args(6) | kConstructor},
      // A remembered type is the base of the declarator that precedes it.
      {"append__7ivGlyphPT0", "ivGlyph::append(ivGlyph *)", Args(1) | kMember},
      {"__as__3FooRCT0", "Foo::operator=(Foo const &)", Args(1) | kMember | kOperator},
      {"f__FPcPCT0", "f(char *,char * const *)", Args(2)},
      {"f__FiPFT0_v", "f(int,void (*)(int))", Args(2)},
      // Arguments of an inner list are not remembered.
      {"f__FPFc_vT0", "f(void (*)(char),void (*)(char))", Args(2)},
  };
  for (const GnuName& row : rows) expect_decoded(row, 0);
}

// "N300_0" asks for 300 copies of entry 0, so 301 arguments. The text holds all of them, but the
// count field of the result stops at 255.
TEST(GnuTypes, ArgumentCountIsCappedAt255) {
  // The text is "f(int" plus 300 times ",int" plus ")", which is 1206 characters and fits the
  // 4096-byte buffer.
  Demangled outcome = decode("f__FiN300_0", 0, 4096);
  ASSERT_GE(outcome.result, 0);
  EXPECT_EQ(static_cast<uint32_t>(outcome.result) & DMI_ARGCOUNT, 255u << DMI_ARGCOUNT_SHIFT);
  std::string expected = "f(int";
  for (int i = 0; i < 300; ++i) expected += ",int";
  EXPECT_EQ(outcome.text, expected + ")");
}

}  // namespace
}  // namespace zav::test
