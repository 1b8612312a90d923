// Sorting, merging and telling apart modules with the same checks, on
// modules written as text and on the fixture objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "fixture_objects.h"
#include "sigbuild/module_separation.h"
#include "module_text.h"
#include "sigbuild/structor_variant.h"

namespace {

// 32 fixed bytes: every module below shares this pattern.
const std::string kPattern = "5589E583EC18C745F40000000083EC0C6A01E8000000008B45F40FAFC0C9C390";

// Collects each module's first name in the current order, to check the order after sorting. Every
// module must have a name.
std::vector<std::string> first_names(const std::vector<Module>& modules) {
  std::vector<std::string> names;
  for (const Module& m : modules) names.emplace_back(m.names.front().name);
  return names;
}

TEST(SortAndMerge, TheOrderIsCanonicalAndSameModulesMerge) {
  std::vector<Module> modules = {
      module_from_text("5589E5 ..", {"variant_third"}),
      module_from_text("5589E5 C3", {"c3_third"}),
      module_from_text("5589E5", {"prefix"}),
      module_from_text("5589E5 90", {"nop_third"}),
      module_from_text("5589E5 C3", {"c3_third"}),  // the same again, from another object
      module_from_text("5589E5 C3", {"c3_other_name"}),
      module_from_text("33C0C3", {"first"}),
  };
  // A different source on the duplicate shows that identical modules from different objects still
  // merge. Exactly one merge is expected.
  modules[4].source = 7;
  // 33C0C3 sorts before 5589E5. After 5589E5, a following 90 comes before C3, which comes before a
  // variant byte, and the bare prefix comes last. The two C3 modules with different names stay
  // apart.
  std::vector<std::string> expected = {"first", "nop_third", "c3_other_name", "c3_third", "variant_third", "prefix"};
  // Five fixed-seed shuffles check that the result does not depend on the input order.
  for (unsigned seed = 0; seed < 5; ++seed) {
    std::vector<Module> shuffled = modules;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(seed));
    EXPECT_EQ(sort_and_merge(shuffled), 1u);
    EXPECT_EQ(first_names(shuffled), expected);
  }
}

TEST(SortAndMerge, ConstructorAndDestructorVariantsOfOneCodeBecomeOneModule) {
  const std::string p = kPattern;
  std::vector<Module> modules = {
      module_from_text(p + "AA ........ 90", {"_ZN1AD2Ev"}, {{0x21, "_ZTV1A"}}),
      module_from_text(p + "AA ........ 90", {"_ZN1AD1Ev"}, {{0x21, "_ZTV1A"}}),
      module_from_text(p + "AA ........ 90", {"_ZN1BD1Ev"}, {{0x21, "_ZTV1B"}}),  // another class: kept apart
      module_from_text(p + "AA ........ 90", {"_ZN1BD0Ev"}, {{0x21, "_ZTV1B"}}),  // the deleting one is no variant
      module_from_text(p + "BB ........ 90", {"_ZN1CC2Ev"}, {{0x21, "_ZTV1C"}}),
      module_from_text(p + "BB ........ 90", {"_ZN1CC1Ev"}, {{0x21, "_ZTV1D"}}),  // other references: apart
  };
  // Only the two A destructors merge, since their bytes, reference target and names agree up to
  // the D1/D2 digit.
  EXPECT_EQ(sort_and_merge(modules), 1u);
  // The merged module keeps both names, D1 before D2.
  std::vector<std::vector<std::string>> names;
  for (const Module& m : modules) {
    names.emplace_back();
    for (const ModuleName& n : m.names) names.back().emplace_back(n.name);
  }
  // (The CRC over AA or BB puts the C modules first.)
  EXPECT_EQ(names, (std::vector<std::vector<std::string>>{
                       {"_ZN1CC1Ev"}, {"_ZN1CC2Ev"}, {"_ZN1AD1Ev", "_ZN1AD2Ev"}, {"_ZN1BD0Ev"}, {"_ZN1BD1Ev"}}));
}

TEST(StructorVariants, OnlyTheCompleteAndBaseVariantsOfOneName) {
  struct Case {
    const char* a;
    const char* b;
    bool variants;
  };
  // Only C1/C2 or D1/D2 of otherwise identical names count, with or without a second leading
  // underscore. Identical names, differing arguments (Ei against El) and an extra trailing
  // character all give false.
  const Case cases[] = {
      {"_ZN1AC1Ev", "_ZN1AC2Ev", true},
      {"__ZN1AD2Ev", "__ZN1AD1Ev", true},
      {"_ZNSt7__cxx1115basic_stringbufIcSt11char_traitsIcESaIcEEC1ERKS4_", "_ZNSt7__cxx1115basic_stringbufIcSt11char_traitsIcESaIcEEC2ERKS4_", true},
      {"_ZN1AD0Ev", "_ZN1AD1Ev", false},  // deleting and complete: not the same code's names
      {"_ZN1AC1Ev", "_ZN1BC1Ev", false},
      {"_ZN1AC1Ev", "_ZN1AC1Ev", false},
      {"_ZN1AC1Ei", "_ZN1AC2El", false},
      {"_Z2f1v", "_Z2f2v", false},  // a digit between other letters
      {"_ZN1AC1Ev", "_ZN1AC2Ev_", false},
  };
  // Each pair is tried both ways round, so structor_variants must be symmetric.
  for (const Case& c : cases) {
    EXPECT_EQ(structor_variants(c.a, c.b), c.variants) << c.a << " / " << c.b;
    EXPECT_EQ(structor_variants(c.b, c.a), c.variants) << c.b << " / " << c.a;
  }
}

// What one module should carry after separation, looked up by its first name. tail_byte is checked
// only when tail_offset is not -1.
struct Expected {
  const char* name;
  int tail_offset;  // -1: none
  int tail_byte;
  const char* reference;  // null: none
};

// groups lists the collision groups separate_modules should return, each as first names in the
// group's order. An empty list means every module was told apart.
struct SeparationCase {
  const char* what;
  std::vector<Module> modules;
  std::vector<Expected> expected;
  std::vector<std::vector<std::string>> groups;
};

// Each case gives modules sharing kPattern, what each should carry after separation, and the
// groups left over.
std::vector<SeparationCase> separation_cases() {
  const std::string p = kPattern;
  // Offsets count from the module's start: kPattern covers 0 to 0x1F, so AA sits at 0x20, and
  // references point at the four variant bytes from 0x21. In the third case the first differing
  // byte, 0x22, is variant in b, so the tail moves to 0x23. In the seventh case, tail 0x22 splits
  // c from a and b, then references split a from b, while c needs none.
  return {
      {"a different length is enough",
       {module_from_text(p + "AA .. 01", {"a"}), module_from_text(p + "AA .. 01 90", {"b"})},
       {{"a", -1, 0, nullptr}, {"b", -1, 0, nullptr}},
       {}},
      {"a tail byte past the CRC",
       {module_from_text(p + "AA .. 01", {"a"}), module_from_text(p + "AA .. 02", {"b"})},
       {{"a", 0x22, 0x01, nullptr}, {"b", 0x22, 0x02, nullptr}},
       {}},
      {"a tail byte never where either is variant",
       {module_from_text(p + "AA .. 01 33", {"a"}), module_from_text(p + "AA .. .. 44", {"b"})},
       {{"a", 0x23, 0x33, nullptr}, {"b", 0x23, 0x44, nullptr}},
       {}},
      {"a referenced name",
       {module_from_text(p + "AA ........ 90", {"a"}, {{0x21, "one"}}),
        module_from_text(p + "AA ........ 90", {"b"}, {{0x21, "two"}})},
       {{"a", -1, 0, "one"}, {"b", -1, 0, "two"}},
       {}},
      {"a reference on one side only leaves the other unable to refuse",
       {module_from_text(p + "AA ........ 90", {"a"}, {{0x21, "one"}}), module_from_text(p + "AA ........ 90", {"b"})},
       {{"a", -1, 0, "one"}, {"b", -1, 0, nullptr}},
       {{"a", "b"}}},
      {"identical bytes under different names collide",
       {module_from_text(p + "AA BB", {"a"}), module_from_text(p + "AA BB", {"b"})},
       {{"a", -1, 0, nullptr}, {"b", -1, 0, nullptr}},
       {{"a", "b"}}},
      {"the tail that rejects the most others, then a reference for the rest",
       {module_from_text(p + "AA .. 01 ........", {"a"}, {{0x23, "x"}}),
        module_from_text(p + "AA .. 01 ........", {"b"}, {{0x23, "y"}}),
        module_from_text(p + "AA .. 02 ........", {"c"}, {{0x23, "x"}})},
       {{"a", 0x22, 0x01, "x"}, {"b", 0x22, 0x01, "y"}, {"c", 0x22, 0x02, nullptr}},
       {}},
      {"a reference whose target the file names is preferred to an earlier one",
       // gone_a and gone_b collide, so a matcher never names them; kept_a and
       // kept_b stand alone. Each reference rejects the other module alike.
       {module_from_text(p + "AA ........ ........ 90", {"a"}, {{0x21, "gone_a"}, {0x25, "kept_a"}}),
        module_from_text(p + "AA ........ ........ 90", {"b"}, {{0x21, "gone_b"}, {0x25, "kept_b"}}),
        module_from_text("33C0C3", {"gone_a"}), module_from_text("33C0C3", {"gone_b"}),
        module_from_text("B801000000C3", {"kept_a"}), module_from_text("B802000000C3", {"kept_b"})},
       {{"a", -1, 0, "kept_a"}, {"b", -1, 0, "kept_b"}},
       {{"gone_a", "gone_b"}}},
      {"a target named by two modules, or sharing its pattern, is no better than the first",
       {module_from_text(p + "AA ........ ........ 90", {"a"}, {{0x21, "first_a"}, {0x25, "twice"}}),
        module_from_text(p + "AA ........ ........ 90", {"b"}, {{0x21, "first_b"}, {0x25, "shared"}}),
        module_from_text("B801000000C3", {"twice"}), module_from_text("B802000000C3", {"twice"}),
        module_from_text(p + "01", {"shared"}), module_from_text(p + "02", {"other"})},
       {{"a", -1, 0, "first_a"}, {"b", -1, 0, "first_b"}},
       {}},
      {"two alike and a third apart",
       {module_from_text(p + "AA .. 01", {"a"}), module_from_text(p + "AA .. 01", {"b"}),
        module_from_text(p + "AA .. 02", {"c"})},
       {{"a", 0x22, 0x01, nullptr}, {"b", 0x22, 0x01, nullptr}, {"c", 0x22, 0x02, nullptr}},
       {{"a", "b"}}},
  };
}

TEST(Separation, WhatTellsModulesApart) {
  for (SeparationCase& c : separation_cases()) {
    SCOPED_TRACE(c.what);
    // Modules are sorted and merged before separation, and the groups hold indices into the sorted
    // vector.
    sort_and_merge(c.modules);
    std::vector<std::vector<size_t>> groups = separate_modules(c.modules);
    for (const Expected& e : c.expected) {
      SCOPED_TRACE(e.name);
      auto m = std::find_if(c.modules.begin(), c.modules.end(), [&](const Module& x) { return x.names[0].name == e.name; });
      ASSERT_NE(m, c.modules.end());
      // -1 in the table means no tail, which the module shows as kSigNoTail.
      if (e.tail_offset < 0) {
        EXPECT_EQ(m->tail_offset, kSigNoTail);
      } else {
        EXPECT_EQ(m->tail_offset, e.tail_offset);
        EXPECT_EQ(m->tail_byte, e.tail_byte);
      }
      if (e.reference == nullptr) {
        // reference is an index into references, and -1 when none is chosen.
        EXPECT_EQ(m->reference, -1);
      } else {
        ASSERT_GE(m->reference, 0);
        EXPECT_EQ(m->references[static_cast<size_t>(m->reference)].target, e.reference);
      }
    }
    std::vector<std::vector<std::string>> names;
    for (const std::vector<size_t>& group : groups) {
      names.emplace_back();
      for (size_t index : group) names.back().emplace_back(c.modules[index].names[0].name);
    }
    EXPECT_EQ(names, c.groups);
  }
}

// Choices made before are replaced: a module that no longer has company
// loses its tail.
TEST(Separation, ChoicesAreMadeAfresh) {
  std::vector<Module> modules = {module_from_text(kPattern + "AA .. 01", {"a"}),
                                 module_from_text(kPattern + "AA .. 02", {"b"})};
  sort_and_merge(modules);
  separate_modules(modules);
  // With b present, a needs a tail to be told apart.
  ASSERT_NE(modules[0].tail_offset, kSigNoTail);
  modules.pop_back();
  separate_modules(modules);
  // Alone, a needs nothing, so the earlier tail must be cleared rather than kept.
  EXPECT_EQ(modules[0].tail_offset, kSigNoTail);
}

TEST(Separation, TheFixturePairsAreToldApartByTheirDesign) {
  for (const char* arch : kFixtureArchitectures) {
    SCOPED_TRACE(arch);
    std::vector<Module> modules;
    // Every object is cut with minimum length 8 and pooled, so pairs from different files meet in
    // one set.
    for (const char* file : {"calls.o", "twin_a.o", "twin_b.o", "tail_a.o", "tail_b.o", "ref_a.o", "ref_b.o", "sections.o"}) {
      std::vector<Module> more = cut_fixture(read_fixture(arch, file), 8);
      modules.insert(modules.end(), more.begin(), more.end());
    }
    sort_and_merge(modules);
    std::vector<std::vector<size_t>> groups = separate_modules(modules);
    auto named = [&](const char* name) { return find_module(modules, c_symbol(arch, name)); };
    const Module *tail_a = named("tail_a"), *tail_b = named("tail_b");
    ASSERT_TRUE(tail_a && tail_b);
    // The tail pair share pattern and CRC, so a tail byte must split them, placed at or past the
    // end of the CRC's range, and no reference is needed.
    EXPECT_EQ(tail_a->crc_value, tail_b->crc_value);
    ASSERT_NE(tail_a->tail_offset, kSigNoTail);
    EXPECT_EQ(tail_a->tail_offset, tail_b->tail_offset);
    EXPECT_NE(tail_a->tail_byte, tail_b->tail_byte);
    EXPECT_GE(tail_a->tail_offset, tail_a->pattern_length + tail_a->crc_length);
    EXPECT_EQ(tail_a->reference, -1);

    const Module *ref_a = named("ref_a"), *ref_b = named("ref_b");
    // The ref pair are told apart by the helper each one calls, not by a tail.
    ASSERT_TRUE(ref_a && ref_b && ref_a->reference >= 0 && ref_b->reference >= 0);
    EXPECT_EQ(ref_a->references[static_cast<size_t>(ref_a->reference)].target, c_symbol(arch, "helper_one"));
    EXPECT_EQ(ref_b->references[static_cast<size_t>(ref_b->reference)].target, c_symbol(arch, "helper_two"));
    EXPECT_EQ(ref_a->tail_offset, kSigNoTail);

    // Only the twins stay indistinguishable, and they form the single collision group.
    ASSERT_EQ(groups.size(), 1u);
    std::vector<std::string> group;
    for (size_t index : groups[0]) group.emplace_back(modules[index].names[0].name);
    EXPECT_EQ(group, (std::vector<std::string>{c_symbol(arch, "twin_a"), c_symbol(arch, "twin_b")}));
  }
}

}  // namespace
