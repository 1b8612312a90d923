/*
 * Checks, against tables of expected results, which symbol names the scanner takes as a reference
 * to a vtable and which it takes as a member of a given type. Each row carries its own
 * expectation, and every assertion is tagged with the name, so one run reports every mismatching
 * row.
 */
#include "sigscan/vtable_evidence.h"

#include <gtest/gtest.h>

namespace zav::scan {
namespace {

TEST(VtableEvidence, NamesThatStandForAVtable) {
  struct Case {
    const char* name;
    bool vtable;
    const char* type;
    bool through_pointer;
  };
  // Expected type is what follows the table prefix once any .refptr. prefix or extra leading
  // underscore is taken off; a bare prefix with nothing after it is refused, as is the
  // type-information prefix.
  const Case cases[] = {
      {"_ZTVSt9bad_alloc", true, "St9bad_alloc", false},
      {"__ZTVSt9bad_alloc", true, "St9bad_alloc", false},  // i386
      {".refptr._ZTVN10__cxxabiv117__class_type_infoE", true, "N10__cxxabiv117__class_type_infoE", true},
      {"_ZTV", false, "", false},
      {"_ZTISt9bad_alloc", false, "", false},  // type information, not a table
      {".refptr._ZNSt6locale2idE", false, "", false},
      {"memcpy", false, "", false},
  };
  for (const Case& c : cases) {
    VtableReference reference;
    ASSERT_EQ(ParseVtableReference(c.name, &reference), c.vtable) << c.name;
    // The reference's fields are checked only for names expected to parse; for a refused name
    // their contents are no part of the expectation.
    if (!c.vtable) continue;
    EXPECT_EQ(reference.type, c.type) << c.name;
    EXPECT_EQ(reference.through_pointer, c.through_pointer) << c.name;
  }
}

TEST(VtableEvidence, MembersOfAType) {
  struct Case {
    const char* name;
    const char* type;
    MemberOf of;
  };
  // The type is given in its encoded form, so a nested type keeps its N...E wrapping. A match
  // needs the whole encoded component: 6FooBar is not a member of 3Foo, and the wchar_t
  // basic_stringbuf is not a member of the char one. D0 and D1 names count as destructors, and a
  // const member (NK) still counts as a member.
  const Case cases[] = {
      {"_ZNKSt9bad_alloc4whatEv", "St9bad_alloc", MemberOf::kMember},
      {"_ZNSt9bad_allocD0Ev", "St9bad_alloc", MemberOf::kDestructor},
      {"__ZNSt9bad_allocD1Ev", "St9bad_alloc", MemberOf::kDestructor},  // i386
      {"_ZNSt7__cxx1115basic_stringbufIcSt11char_traitsIcESaIcEE9underflowEv",
       "NSt7__cxx1115basic_stringbufIcSt11char_traitsIcESaIcEEE", MemberOf::kMember},
      {"_ZNSt7__cxx1115basic_stringbufIwSt11char_traitsIwESaIwEE9underflowEv",
       "NSt7__cxx1115basic_stringbufIcSt11char_traitsIcESaIcEEE", MemberOf::kNone},
      {"_ZN3FooIiE3barEv", "3Foo", MemberOf::kNone},  // a member of Foo<int>, not of Foo
      {"_ZN3Foo3barEv", "3Foo", MemberOf::kMember},
      {"_ZN6FooBar3barEv", "3Foo", MemberOf::kNone},
      {"_ZSt9terminatev", "St9bad_alloc", MemberOf::kNone},
      {"strlen", "St9bad_alloc", MemberOf::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(MemberOfType(c.name, c.type), c.of) << c.name << " / " << c.type;
}

}  // namespace
}  // namespace zav::scan
