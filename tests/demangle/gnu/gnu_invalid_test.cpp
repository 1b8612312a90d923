// Names that must not decode, each named after its defect.
#include "gnu_cases.h"

namespace zav::test {
namespace {

TEST(GnuInvalid, FirstVariant) {
  const GnuRejected rows[] = {
      // The name and its separator.
      {"a$b", DM_ERR_INVALID},                 // no "__" at all
      {"foo__", DM_ERR_INVALID},               // nothing after the separator
      {"a__b__c", DM_ERR_INVALID},             // "b" read as the arguments, then "_"
      {"bar__3Foo_i", DM_ERR_INVALID},         // "_" inside the signature
      {"get__CC3Foo", DM_ERR_INVALID},         // repeated const
      {"get__VV3Foo", DM_ERR_INVALID},         // repeated volatile
      {"f__SS3Fooi", DM_ERR_INVALID},          // repeated static
      {"_GLOBAL_$I$", DM_ERR_INVALID},         // a marker without a name
      // Operators.
      {"op$p__3Fooi", DM_ERR_INVALID},         // one-character code
      {"__opi3__3Foo", DM_ERR_INVALID},        // conversion type before the separator
      // Special names.
      {"_3Foo1$bar", DM_ERR_INVALID},          // class does not end at the "$"
      {"_3Foo$", DM_ERR_INVALID},              // no member name
      {"_vt$0", DM_ERR_INVALID},               // zero-length part
      {"__thunk_8_foo", DM_ERR_INVALID},       // thunk without a separator
      {"__thunk_8_", DM_ERR_INVALID},          // thunk without a function
      {"__vtbl__0", DM_ERR_INVALID},           // not a list of classes, no separator
      // Argument codes and back-references.
      {"f__FiN01", DM_ERR_INVALID},            // repeat count 0
      {"f__FT0", DM_ERR_INVALID},              // nothing remembered yet
      {"f__FiT1", DM_ERR_INVALID},             // beyond the list
      {"f__FiN2", DM_ERR_INVALID},             // repeat without an index
      {"f__FiTx", DM_ERR_INVALID},             // index without a digit
      // Types.
      {"f__FSi", DM_ERR_INVALID},              // "signed" allowed only for char
      {"f__FUf", DM_ERR_INVALID},              // "unsigned float"
      {"f__FSUc", DM_ERR_INVALID},             // two sign letters
      {"f__FU3Foo", DM_ERR_INVALID},           // sign before a class
      {"f__FUt3Foo1Zi", DM_ERR_INVALID},       // sign before a template
      {"f__FiU", DM_ERR_INVALID},              // sign before nothing
      {"f__Fq", DM_ERR_INVALID},               // unknown base letter
      {"f__F0", DM_ERR_INVALID},               // class length 0
      {"f__F9Foo", DM_ERR_INVALID},            // class length past the end
      {"f__FA3i", DM_ERR_INVALID},             // dimension without "_"
      {"f__FPM3FooVi", DM_ERR_INVALID},        // member function pointer without "F"
      {"f__FPM3FooFi", DM_ERR_INVALID},        // member function pointer without "_"
      {"f__FM0Fi_v", DM_ERR_INVALID},          // member class length 0
      {"f__FQ_12_3Foo", DM_ERR_INVALID},       // qualified count of two digits
      {"f__FQ03Foo", DM_ERR_INVALID},          // qualified count 0
      {"f__FQ23Foo", DM_ERR_INVALID},          // fewer components than counted
      // Templates.
      {"f__Ft3Foo1c0", DM_ERR_INVALID},        // character code 0
      {"f__Ft3Foo1c256", DM_ERR_INVALID},      // character code past a byte
      {"f__Ft3Foo1b2", DM_ERR_INVALID},        // bool value 2
      {"f__Ft3Foo1v", DM_ERR_INVALID},         // value of type void
      {"f__Ft3Foo2Zi", DM_ERR_INVALID},        // fewer arguments than counted
      {"f__Ft3Foo0Zi", DM_ERR_INVALID},        // argument count 0
      {"f__F13Foo__pt__3_i_", DM_ERR_INVALID}, // "__pt__" type that reads nothing
      {"f__F12Foo__pt__2_Pc", DM_ERR_INVALID},   // "__pt__" type that runs past the class
  };
  for (const GnuRejected& row : rows) expect_rejected(row, 0);
}

TEST(GnuInvalid, SecondVariant) {
  const GnuRejected rows[] = {
      {"f__3FooXQ_Fv", DM_ERR_INVALID},        // unknown template argument code
      {"f__3FooXSN_Fv", DM_ERR_INVALID},       // "SN" without digits
      {"f__3FooXSP1", DM_ERR_INVALID},         // list not closed by "_"
      {"f__3FooXA0_Fv", DM_ERR_INVALID},       // address argument of length 0
      {"f__3FooXA9g_Fv", DM_ERR_INVALID},      // address argument past the end
      {"f__t3Foo1ZiFv", DM_ERR_INVALID},       // "t" templates belong to the first variant
      {"f__Ft3Foo1Zi", DM_ERR_INVALID},        // likewise as a type
      {"f__3Foo_Fv", DM_ERR_INVALID},          // "_" inside the signature
      {"f__3FooxFv", DM_ERR_INVALID},          // the second variant needs its "F"
      {"__temp__Fv", DM_ERR_INVALID},          // a signature may not begin with "_"
      {"f__FiT0", DM_ERR_INVALID},             // references count from 1
      {"f__FiN10", DM_ERR_INVALID},            // a repeat count is one digit: "1", then index 0
      {"f__Fi__12", DM_ERR_INVALID},           // too short to be a cut name
  };
  for (const GnuRejected& row : rows) expect_rejected(row, DM_SCHEME_GNU_ALT);
}

}  // namespace
}  // namespace zav::test
