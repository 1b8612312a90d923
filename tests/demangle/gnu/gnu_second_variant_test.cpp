// Names of the second variant (requested with DM_SCHEME_GNU_ALT): its
// signatures, special names, "X" template arguments and cut names, and the
// informational message some special names send.
#include <string>
#include <vector>

#include "captured_messages.h"
#include "gnu_cases.h"

namespace zav::test {
namespace {

// Every test in this file passes this flag, so names are read by the second variant's rules (lists
// emptied at "F", references counted from 1) rather than the first variant's, which
// gnu_types_test.cpp reaches with flags 0.
constexpr uint32_t kSecond = DM_SCHEME_GNU_ALT;
// The exact text CapturedMessages must collect for an unusual special name; it is compared whole,
// so any change to the wording fails UnusualSpecialNamesSendAMessage.
const char* const kUnusualName = "5: Unusual C++ mangled name for VA.";

// A name without "F", such as "get__3Foo", expects no Args term at all, while "(void)" rows give
// Args(0). "__7Foo_bar" shows the length form: 7 covers exactly "Foo_bar", which is printed as it
// stands, with no info bits.
TEST(GnuSecondVariant, FunctionsAndSignatures) {
  const GnuName rows[] = {
      {"foo__Fv", "foo(void)", Args(0)},
      {"f__Fii", "f(int,int)", Args(2)},
      {"bar__3FooFi", "Foo::bar(int)", Args(1) | kMember},
      {"get__C3FooFv", "Foo::get(void)const", Args(0) | kMember},
      {"get__Q23Foo3BarFv", "Foo::Bar::get(void)", Args(0) | kMember},
      {"put__Q3_3Foo3Bar3BazSFi", "static Foo::Bar::Baz::put(int)", Args(1) | kMember | DMI_STATIC},
      // Without "F" there is no argument list.
      {"get__3Foo", "Foo::get", kMember},
      {"__ct__3FooFi", "Foo::Foo(int)", Args(1) | kConstructor},
      {"__dt__3FooFv", "Foo::~Foo(void)", Args(0) | kDestructor},
      {"__pl__3FooFRC3Foo", "Foo::operator+(Foo const &)", Args(1) | kMember | kOperator},
      {"__opi__3FooFv", "Foo::operator int(void)", Args(0) | kMember | kConversion},
      // Codes of the first variant only are no operators here.
      {"__mx__3FooFi", "Foo::__mx(int)", Args(1) | kMember},
      {"__max__3FooFi", "Foo::__max(int)", Args(1) | kMember},
      // "__" and a length: the rest of the name as it stands.
      {"__7Foo_bar", "Foo_bar", 0},
  };
  // The "__mx" and "__max" rows depend on kSecond being passed here; under it these codes stay
  // plain member names.
  for (const GnuName& row : rows) expect_decoded(row, kSecond);
}

// Traces: in "bar__3FooFiT1" the "F" drops Foo from the list, int becomes entry 1, and T1 repeats
// it. In "f__FicT2", entry 2 is char. In "f__FiN21", the count 2 and index 1 add two ints, giving
// three in all. In "f__FicN32", three more chars give five arguments.
TEST(GnuSecondVariant, BackReferencesCountFromOne) {
  // "F" empties the list; references count from 1; repeat counts are one digit.
  const GnuName rows[] = {
      {"bar__3FooFiT1", "Foo::bar(int,int)", Args(2) | kMember},
      {"f__FicT2", "f(int,char,char)", Args(3)},
      {"f__FiN21", "f(int,int,int)", Args(3)},
      {"f__FicN32", "f(int,char,char,char,char)", Args(5)},
      {"f__FRC3FooT1", "f(Foo const &,Foo const &)", Args(2)},
  };
  for (const GnuName& row : rows) expect_decoded(row, kSecond);
}

// Special names set DMI_SPECIAL. A class right after the code ("__vbp3Foo") prints "Foo::" and
// adds kMember. An "L" before it ("__vbpL3Foo") joins the class to the text with no "::" and adds
// no kMember. Only "__vft" also carries kVtable.
TEST(GnuSecondVariant, SpecialNames) {
  const GnuName rows[] = {
      {"__sinit1__Fv", "`static-initialization-fun'(void)", DMI_SPECIAL | Args(0)},
      {"__sterm22__Fi", "`static-termination-fun'(int)", DMI_SPECIAL | Args(1)},
      {"__vbp3Foo", "Foo::`virtual-base-ptr'", DMI_SPECIAL | kMember},
      {"__vbpL3Foo", "Foo`virtual-base-ptr'", DMI_SPECIAL},
      {"__vtt", "`virtual-fn-table-ptr-table'", DMI_SPECIAL},
      {"__vttL3Foo", "Foo`virtual-fn-table-ptr-table'", DMI_SPECIAL},
      {"__vbaseL3Foo", "Foo`virtual-base-instance'", DMI_SPECIAL},
      {"__baseL3Foo", "Foo`base-instance'", DMI_SPECIAL},
      {"__vft", "`virtual-fn-table-ptr'", DMI_SPECIAL | kVtable},
      {"__copy3Foo", "Foo::`copy-region-'", DMI_SPECIAL | kMember},
      {"__temp", "`temp-'", DMI_SPECIAL},
      {"__vbpcf", "::`base-conversion-fun::'", DMI_SPECIAL},
      {"__sinit1", "`static-initialization-fun'", DMI_SPECIAL},
  };
  for (const GnuName& row : rows) expect_decoded(row, kSecond);
}

// Decoding and the message are independent. "__temp__Fv" fails yet still sends the message, while
// "__sinit1__Fv" decodes silently although "__sinit1" alone sends it.
TEST(GnuSecondVariant, UnusualSpecialNamesSendAMessage) {
  struct MessageRow {
    const char* mangled;
    bool decodes;
    bool message;
  };
  const MessageRow rows[] = {
      {"__copy3Foo", true, true},   {"__temp", true, true},      {"__temp__Fv", false, true},
      {"__vbpcf", true, true},      {"__sinit1", true, true},    {"__sinit1__Fv", true, false},
      {"__vbp3Foo", true, false},   {"foo__Fv", true, false},
  };
  for (const MessageRow& row : rows) {
    SCOPED_TRACE(row.mangled);
    // It is built inside the loop so that each row's messages are collected apart. all() is
    // compared with a list holding kUnusualName once or nothing, so a repeated message also fails.
    CapturedMessages messages;
    Demangled outcome = decode(row.mangled, kSecond);
    // Only the sign of the result is checked here; the info bits are covered by the other tests.
    EXPECT_EQ(outcome.result >= 0, row.decodes) << outcome.result;
    std::vector<std::string> expected;
    if (row.message) expected.push_back(kUnusualName);
    EXPECT_EQ(messages.all(), expected);
  }
}

// After "X", each argument is read by its code and the list ends at "_". "SP7" gives 7, "SN12"
// gives -12, and "SM" gives -2147483648. "T" with a type code gives a type, and "U3abc" gives a
// counted name. "A" with a length gives "&" and a name, which may itself be a mangled function:
// "A7g__FPci" becomes "&g(char *,int)". The last row uses such a class as an argument type.
TEST(GnuSecondVariant, TemplateArguments) {
  const GnuName rows[] = {
      {"f__3FooXSN12_Fv", "Foo<-12>::f(void)", Args(0) | kMember},
      {"f__3FooXSM_Fv", "Foo<-2147483648>::f(void)", Args(0) | kMember},
      {"f__3FooXSP7TiU3abc_Fv", "Foo<7,int,abc>::f(void)", Args(0) | kMember},
      {"f__3FooXTUc_Fv", "Foo<unsigned char>::f(void)", Args(0) | kMember},
      {"f__3FooXA1g_Fv", "Foo<&g>::f(void)", Args(0) | kMember},
      {"f__3FooXA7g__FPci_Fv", "Foo<&g(char *,int)>::f(void)", Args(0) | kMember},
      {"f__3FooXA9f__3BarFi_Fv", "Foo<&Bar::f(int)>::f(void)", Args(0) | kMember},
      {"f__Q23Foo3BarXSP1_Fv", "Foo::Bar<1>::f(void)", Args(0) | kMember},
      {"f__F3FooXSP1_", "f(Foo<1>)", Args(1)},
  };
  for (const GnuName& row : rows) expect_decoded(row, kSecond);
}

// Each part left open at the cut gets its own "`...'" mark, and the whole text gets one more. In
// "f__F12VeryLongCla__456", the class whose length runs into the cut is marked, and the list
// counts zero finished arguments.
TEST(GnuSecondVariant, CutNames) {
  // The compiler cut the name and ended it with "__" and three digits.
  const uint32_t cut = DMI_INCOMPLETE;
  // In the "get__Q23Foo9VeryLo__456" row the qualified class cannot be completed, so neither the
  // class nor kMember appears and only "get" is printed.
  const GnuName rows[] = {
      {"f__Fi__123", "f(int)`...'", cut | Args(1)},
      {"abcdefghij__123", "abcdefghij`...'", cut},
      {"f__F12VeryLongCla__456", "f(VeryLongCla`...')`...'", cut | Args(0)},
      // A qualified class that runs out ends the signature before it.
      {"get__Q23Foo9VeryLo__456", "get", cut},
      {"f__3FooXSP7U9abc__789", "Foo<7,`...'>::f`...'", cut | kMember},
      {"f__FPA10__123", "f(`...' (*))`...'", cut | Args(0)},
  };
  for (const GnuName& row : rows) expect_decoded(row, kSecond);
}

}  // namespace
}  // namespace zav::test
