// The tree made from sorted modules: shared prefixes, the order of children,
// empty patterns, leaves and what each module carries into the file.
#include <gtest/gtest.h>

#include "sigbuild/module_separation.h"
#include "module_text.h"
#include "sigbuild/pattern_tree.h"

namespace {

// The tree as indented lines: patterns as the dump writes them, modules by
// their first name.
void outline(const DraftTree& tree, size_t node, int depth, std::string* text) {
  // Child edges come first: each prints its pattern and a colon, then its subtree one level
  // deeper. Modules held by the node itself follow at the same depth as that node's children.
  for (const DraftChild& child : tree.nodes[node].children) {
    text->append(static_cast<size_t>(depth) * 2, ' ');
    for (const PatternByte& p : child.pattern) {
      char pair[3];
      // %02X writes a fixed byte as two uppercase digits, so 0xC3 prints as C3. The size of pair
      // leaves room for the terminator.
      std::snprintf(pair, sizeof pair, "%02X", p.value);
      // A variant byte prints as .. whatever value is stored for it.
      text->append(p.fixed ? pair : "..");
    }
    text->append(":\n");
    outline(tree, child.node, depth + 1, text);
  }
  for (const DraftModule& m : tree.nodes[node].modules) {
    text->append(static_cast<size_t>(depth) * 2, ' ');
    // Each module is listed by its first libfunc name only.
    text->append(m.libfuncs[0].name + "\n");
  }
}

std::string outline(std::vector<Module> modules) {
  // Sorting and merging first gives the tree its modules in canonical order. Taking the vector by
  // value leaves the caller's modules untouched.
  sort_and_merge(modules);
  std::string text;
  outline(build_pattern_tree(modules), 0, 0, &text);
  return text;
}

TEST(PatternTree, PrefixesAreSharedAndChildrenOrdered) {
  std::vector<Module> modules = {
      module_from_text("5589E5 ..", {"variant"}),  module_from_text("5589E5 C3 90", {"c3_90"}),
      module_from_text("5589E5 C3 CC", {"c3_cc"}), module_from_text("5589E5", {"prefix"}),
      module_from_text("5589E5 5D", {"pop"}),      module_from_text("33C0C3", {"xor"}),
  };
  // Five modules share 5589E5, which becomes one edge. Under it, 5D sorts before C3 and fixed
  // bytes sort before the variant edge. The empty edge holding prefix, whose bytes end at the
  // shared part, comes last.
  EXPECT_EQ(outline(modules),
            "33C0C3:\n"
            "  xor\n"
            "5589E5:\n"
            "  5D:\n"
            "    pop\n"
            "  C3:\n"
            "    90:\n"
            "      c3_90\n"
            "    CC:\n"
            "      c3_cc\n"
            "  ..:\n"
            "    variant\n"
            "  :\n"
            "    prefix\n");
}

TEST(PatternTree, ALeafHoldsEveryModuleOfItsPatternByCrc) {
  std::string p(64, '0');
  // All three have the 32 zero bytes as their pattern, so they share one leaf. They are ordered by
  // CRC length and then by CRC value, not by name.
  EXPECT_EQ(outline({module_from_text(p + "BB", {"b"}), module_from_text(p + "AA", {"a"}),
                     module_from_text(p + "AA 01", {"a_longer"})}),
            p + ":\n  b\n  a\n  a_longer\n");  // CRC lengths 1, 1, 2; values 20FB, 28FA
}

TEST(PatternTree, ModulesCarryTheirFlagsTailAndReference) {
  // The candidate at offset 1 with target "target" is the one chosen when reference is set to
  // index 0 below.
  Module m = module_from_text("5589E5C3", {"public"}, {{1, "target"}});
  // A second, local name at offset 2. Drafting turns it into a libfunc that carries
  // kSigLibfuncLocal and that offset.
  m.names.push_back(ModuleName{"local", 2, true});
  m.tail_offset = 3;
  m.tail_byte = 0xC3;
  m.reference = 0;
  // Marked unresolved, every libfunc of this module should carry kSigLibfuncUnresolved, and with
  // no tail set it should keep kSigNoTail.
  Module unresolved = module_from_text("33C0C3", {"first", "second"});
  unresolved.unresolved = true;
  std::vector<Module> modules = {m, unresolved};
  sort_and_merge(modules);
  DraftTree tree = build_pattern_tree(modules);
  const DraftModule* drafted[2] = {};
  for (const DraftNode& node : tree.nodes)
    for (const DraftModule& d : node.modules) drafted[d.libfuncs[0].name == "public" ? 0 : 1] = &d;
  ASSERT_TRUE(drafted[0] && drafted[1]);
  const DraftModule& d = *drafted[0];
  EXPECT_EQ(d.length, 4);
  ASSERT_EQ(d.libfuncs.size(), 2u);
  EXPECT_EQ(d.libfuncs[0].flags, 0);
  EXPECT_EQ(d.libfuncs[1].flags, kSigLibfuncLocal);
  EXPECT_EQ(d.libfuncs[1].offset, 2);
  EXPECT_EQ(d.tail_offset, 3);
  EXPECT_EQ(d.tail_byte, 0xC3);
  ASSERT_TRUE(d.has_reference);
  EXPECT_EQ(d.reference_offset, 1);
  EXPECT_EQ(d.reference_name, "target");
  for (const DraftLibfunc& lf : drafted[1]->libfuncs) EXPECT_EQ(lf.flags, kSigLibfuncUnresolved);
  EXPECT_FALSE(drafted[1]->has_reference);
  EXPECT_EQ(drafted[1]->tail_offset, kSigNoTail);
}

}  // namespace
