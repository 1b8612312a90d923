// One name, one place: which of the names placed at several addresses stand.
#include <gtest/gtest.h>

#include "sigfile/sig_format.h"
#include "sigscan/name_uniqueness.h"

namespace zav::scan {
namespace {

// The cases expect true only for two names that differ in one place where C1 and C2 or D1 and D2
// swap, including the i686 form with an extra underscore. D0 against D1, another class, identical
// names, plain names and a different length all give false.
TEST(NameUniqueness, StructorVariantsDifferInOneDigit) {
  struct Case {
    const char* a;
    const char* b;
    bool variants;
  };
  const Case cases[] = {
      {"_ZN1AC1Ev", "_ZN1AC2Ev", true},   {"__ZN1AD2Ev", "__ZN1AD1Ev", true}, {"_ZN1AD0Ev", "_ZN1AD1Ev", false},
      {"_ZN1AC1Ev", "_ZN1BC2Ev", false},  {"_ZN1AC1Ev", "_ZN1AC1Ev", false}, {"f1", "f2", false},
      {"_ZN1AC1Ev", "_ZN1AC2Evx", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AreStructorVariants(c.a, c.b), c.variants) << c.a << " " << c.b;
}

// PlaceOnce returns one placement for each input entry, in input order. The test also collects the
// name given to each kVariant entry.
TEST(NameUniqueness, ANameAtTwoPlacesStandsAtNeitherUnlessTheCopiesAreAVariantPair) {
  char c1[] = "_ZN1AC1Ev", c2[] = "_ZN1AC2Ev", f[] = "f", local[] = "helper";
  Libfunc pair_names[] = {{c1, 0, 0}, {c2, 0, 0}};
  Libfunc plain_names[] = {{f, 0, 0}};
  // The kSigLibfuncLocal flag marks a static function, whose copies at different addresses each
  // stand.
  Libfunc local_names[] = {{local, 0, kSigLibfuncLocal}};
  SigModule pair{}, plain{}, static_function{};
  pair.libfuncs = pair_names, pair.libfunc_count = 2;
  plain.libfuncs = plain_names, plain.libfunc_count = 1;
  static_function.libfuncs = local_names, static_function.libfunc_count = 1;
  using P = Placement;
  struct Case {
    const char* what;
    std::vector<PlacedName> names;
    std::vector<P> placements;
    std::vector<const char*> variant_names;  // for kVariant, in order
  };
  // In "two copies of a variant pair" the input lists 0x20 first, and the expected names are c2
  // then c1: the lower address takes the C1 name. Copies with a trailing true stay a pair only if
  // their last field, the address they refer to, is equal (0x99 twice). The values 0x98 and 0x99
  // make both copies ambiguous, and so does a third copy.
  const std::vector<Case> cases = {
      {"one place", {{0x10, f, &plain, 0}}, {P::kStands}, {}},
      {"two places", {{0x10, f, &plain, 0}, {0x20, f, &plain, 0}}, {P::kAmbiguous, P::kAmbiguous}, {}},
      {"a static function's name", {{0x10, local, &static_function, 0}, {0x20, local, &static_function, 0}},
       {P::kStands, P::kStands}, {}},
      {"two copies of a variant pair", {{0x20, c1, &pair, 0}, {0x10, c1, &pair, 0}}, {P::kVariant, P::kVariant},
       {c2, c1}},
      {"copies that refer to one address", {{0x10, c1, &pair, 0, true, 0x99}, {0x20, c1, &pair, 0, true, 0x99}},
       {P::kVariant, P::kVariant}, {c1, c2}},
      {"look-alikes that refer to different addresses",
       {{0x10, c1, &pair, 0, true, 0x98}, {0x20, c1, &pair, 0, true, 0x99}}, {P::kAmbiguous, P::kAmbiguous}, {}},
      {"three places of a variant pair", {{0x10, c1, &pair, 0}, {0x20, c1, &pair, 0}, {0x30, c1, &pair, 0}},
       {P::kAmbiguous, P::kAmbiguous, P::kAmbiguous}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<PlacementOf> placements = PlaceOnce(c.names);
    ASSERT_EQ(placements.size(), c.placements.size());
    std::vector<const char*> variant_names;
    for (size_t k = 0; k < placements.size(); ++k) {
      EXPECT_EQ(placements[k].placement, c.placements[k]) << k;
      // Names are gathered only for kVariant entries, so cases without variants expect an empty
      // list.
      if (placements[k].placement == P::kVariant) variant_names.push_back(placements[k].name);
    }
    EXPECT_EQ(variant_names, c.variant_names);
  }
}

}  // namespace
}  // namespace zav::scan
