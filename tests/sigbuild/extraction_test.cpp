// Extraction from real objects and from hand-made ones: where modules are
// cut, which bytes are variant, the pattern and CRC, the names and why
// modules are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "sigbuild/code_length.h"
#include "fixture_objects.h"
#include "sigbuild/module_checks.h"
#include "sigbuild/module_cutter.h"
#include "module_text.h"
#include "sigfile/tree_crc16.h"
#include "sigbuild/relocation_width.h"
#include "sigbuild/section_reference.h"

namespace {

// Single-object fixtures; the archive test expects each archive to hold exactly this many objects.
const char* const kFixtureObjects[] = {"calls.o", "twin_a.o", "twin_b.o", "tail_a.o",
                                       "tail_b.o", "ref_a.o",  "ref_b.o",  "sections.o"};

// Sorting lets two sets of modules compare whatever order they were cut in.
std::vector<std::string> first_names(const std::vector<Module>& modules) {
  std::vector<std::string> names;
  for (const Module& m : modules) names.emplace_back(m.names.front().name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FixtureExtraction, EveryFunctionIsAModuleNamedAtItsStart) {
  for (const char* arch : kFixtureArchitectures) {
    SCOPED_TRACE(arch);
    std::vector<LeftOut> left_out;
    // With a minimum length of 8, tiny is too short and is listed in left_out instead of being
    // cut.
    std::vector<Module> modules = cut_fixture(read_fixture(arch, "calls.o"), 8, &left_out);
    for (const char* name : {"add_counted", "call_twice", "pick", "scale"}) {
      const Module* m = find_module(modules, c_symbol(arch, name));
      ASSERT_NE(m, nullptr) << name;
      ASSERT_EQ(m->names.size(), 1u);
      // Each of these functions is named at the module's first byte, and only scale is local.
      EXPECT_EQ(m->names[0].offset, 0);
      EXPECT_EQ(m->names[0].local, std::string(name) == "scale") << name;
    }
    auto tiny = std::find_if(left_out.begin(), left_out.end(),
                             [&](const LeftOut& l) { return l.name == c_symbol(arch, "tiny"); });
    ASSERT_NE(tiny, left_out.end());
    EXPECT_EQ(tiny->reason, LeftOutReason::kTooShort);
    EXPECT_EQ(find_module(modules, c_symbol(arch, "tiny")), nullptr);
    // With a minimum of one byte nothing is too short.
    EXPECT_NE(find_module(cut_fixture(read_fixture(arch, "calls.o"), 1), c_symbol(arch, "tiny")), nullptr);
  }
}

// Every relocation in these objects rewrites a 4-byte field (DIR32, REL32):
// a module's variant bytes are exactly the fields in its range.
TEST(FixtureExtraction, VariantBytesAreTheRelocatedFields) {
  for (const char* arch : kFixtureArchitectures) {
    for (const char* file : kFixtureObjects) {
      SCOPED_TRACE(std::string(arch) + " " + file);
      FixtureObjects fixture = read_fixture(arch, file);
      ASSERT_EQ(fixture.objects.size(), 1u);
      const ObjectCode& object = fixture.objects[0];
      std::vector<Module> modules = cut_fixture(fixture, 1);
      size_t checked = 0;
      for (const CodeSection& section : object.sections) {
        // One flag per section byte, set for the four bytes of each relocated field.
        std::vector<uint8_t> expected(section.bytes.size(), 0);
        for (const CodeRelocation& r : section.relocations)
          for (size_t k = r.offset; k < r.offset + 4; ++k) expected[k] = 1;
        for (const Module& m : modules) {
          // The module lies where its first name is defined.
          const CodeSymbol* symbol = nullptr;
          for (const CodeSymbol& s : section.symbols)
            if (s.name == m.names.front().name) symbol = &s;
          // Modules first named in another section are skipped here and checked with that section.
          if (symbol == nullptr) continue;
          size_t start = symbol->offset;
          // The module's bytes are the section's bytes from its symbol on.
          ASSERT_EQ(section.bytes.substr(start, m.length()), m.bytes);
          EXPECT_EQ(m.variant, std::vector<uint8_t>(expected.begin() + static_cast<long>(start),
                                                    expected.begin() + static_cast<long>(start + m.length())))
              << m.names.front().name;
          ++checked;
        }
      }
      // The count shows every module was matched to a section.
      EXPECT_EQ(checked, modules.size());
    }
  }
}

TEST(FixtureExtraction, ChecksCoverThePatternAndTheBytesUpToTheFirstVariantOne) {
  for (const char* arch : kFixtureArchitectures) {
    for (const char* file : kFixtureObjects) {
      SCOPED_TRACE(std::string(arch) + " " + file);
      for (const Module& m : cut_fixture(read_fixture(arch, file), 1)) {
        SCOPED_TRACE(m.names.front().name);
        // The pattern is the first 32 bytes, or the whole module when shorter.
        ASSERT_EQ(m.pattern_length, std::min<size_t>(32, m.length()));
        // The CRC covers the bytes right after the pattern.
        size_t end = m.pattern_length + m.crc_length;
        ASSERT_LE(end, m.length());
        for (size_t k = m.pattern_length; k < end; ++k) EXPECT_TRUE(m.fixed(k));
        // The CRC stops at the first variant byte unless it hit the 255-byte cap or the module's
        // end; a pattern of 32 and a variant byte at 40 give crc_length 8.
        if (end < m.length() && m.crc_length < 255) {
          EXPECT_FALSE(m.fixed(end));
        }
        // crc_value is recomputed with TreeCrc16 over exactly those bytes.
        EXPECT_EQ(m.crc_value, TreeCrc16(reinterpret_cast<const uint8_t*>(m.bytes.data()) + m.pattern_length,
                                         m.crc_length));
      }
    }
  }
}

// call_twice refers to add_counted within its first 32 bytes; tail_a's
// first relocation lies past them and ends its CRC.
TEST(FixtureExtraction, RelocationsInThePatternAndAfterIt) {
  for (const char* arch : kFixtureArchitectures) {
    SCOPED_TRACE(arch);
    std::vector<Module> calls = cut_fixture(read_fixture(arch, "calls.o"), 1);
    std::vector<Module> tail = cut_fixture(read_fixture(arch, "tail_a.o"), 1);
    const Module* call_twice = find_module(calls, c_symbol(arch, "call_twice"));
    const Module* late = find_module(tail, c_symbol(arch, "tail_a"));
    ASSERT_TRUE(call_twice && late);
    // call_twice has a variant byte inside its pattern, tail_a has none.
    EXPECT_TRUE(std::count(call_twice->variant.begin(), call_twice->variant.begin() + 32, 1) > 0);
    EXPECT_EQ(std::count(late->variant.begin(), late->variant.begin() + 32, 1), 0);
    // Index of tail_a's first variant byte; at 45 its CRC would cover 13 bytes.
    size_t first_variant = static_cast<size_t>(std::find(late->variant.begin(), late->variant.end(), 1) - late->variant.begin());
    EXPECT_GT(first_variant, 32u);
    EXPECT_EQ(late->crc_length, first_variant - 32);
    // The module goes on past the CRC, so the bytes after the first variant one are left
    // unchecked.
    EXPECT_LT(static_cast<size_t>(late->pattern_length + late->crc_length), late->length());
  }
}

TEST(FixtureExtraction, OneFunctionPerSectionIsTheWholeSection) {
  for (const char* arch : kFixtureArchitectures) {
    SCOPED_TRACE(arch);
    FixtureObjects fixture = read_fixture(arch, "sections.o");
    std::vector<Module> modules = cut_fixture(fixture, 1);
    // Only the three functions are cut, one per section.
    ASSERT_EQ(first_names(modules),
              (std::vector<std::string>{c_symbol(arch, "halve"), c_symbol(arch, "helper_one"), c_symbol(arch, "helper_two")}));
    for (const Module& m : modules) {
      // The section whose first symbol is the module's first name.
      auto section = std::find_if(fixture.objects[0].sections.begin(), fixture.objects[0].sections.end(),
                                  [&](const CodeSection& s) { return !s.symbols.empty() && s.symbols[0].name == m.names[0].name; });
      ASSERT_NE(section, fixture.objects[0].sections.end());
      EXPECT_EQ(m.bytes, section->bytes);
    }
    // halve is static, so its name is local.
    EXPECT_TRUE(find_module(modules, c_symbol(arch, "halve"))->names[0].local);
  }
}

TEST(FixtureExtraction, AFunctionWithoutASymbolIsNamedByItsSection) {
  for (const char* arch : kFixtureArchitectures) {
    SCOPED_TRACE(arch);
    std::vector<Module> whole = cut_fixture(read_fixture(arch, "sections.o"), 1);
    std::vector<Module> stripped = cut_fixture(read_fixture(arch, "sections-stripped.o"), 1);
    // Without halve's symbol the same modules are still cut and named.
    ASSERT_EQ(first_names(stripped), first_names(whole));
    const Module* halve = find_module(stripped, c_symbol(arch, "halve"));
    ASSERT_NE(halve, nullptr);
    // The name taken from the section is local and starts the module.
    EXPECT_TRUE(halve->names[0].local);
    EXPECT_EQ(halve->names[0].offset, 0u);
    EXPECT_EQ(halve->bytes, find_module(whole, c_symbol(arch, "halve"))->bytes);
  }
}

// helper_one calls the static halve of another section through that
// section's own symbol (both architectures); with or without halve's symbol
// the call is a reference to halve.
TEST(FixtureExtraction, ACallThroughASectionSymbolRefersToItsFunction) {
  for (const char* arch : kFixtureArchitectures) {
    for (const char* file : {"sections.o", "sections-stripped.o"}) {
      SCOPED_TRACE(std::string(arch) + " " + file);
      const Module* helper = nullptr;
      std::vector<Module> modules = cut_fixture(read_fixture(arch, file), 1);
      helper = find_module(modules, c_symbol(arch, "helper_one"));
      ASSERT_NE(helper, nullptr);
      ASSERT_EQ(helper->references.size(), 1u);
      EXPECT_EQ(helper->references[0].target, c_symbol(arch, "halve"));
      // The field follows the E8 opcode of a call, so offset - 1 is that opcode.
      EXPECT_EQ(helper->bytes[helper->references[0].offset - 1], '\xE8');  // the call's field
    }
  }
}

TEST(FixtureExtraction, ArchivesOfBothKindsHoldTheObjectsModules) {
  for (const char* arch : kFixtureArchitectures) {
    SCOPED_TRACE(arch);
    std::vector<Module> singles;
    for (const char* file : kFixtureObjects) {
      std::vector<Module> more = cut_fixture(read_fixture(arch, file), 1);
      singles.insert(singles.end(), more.begin(), more.end());
    }
    for (const char* archive : {"libfixture.a", "fixture.lib"}) {
      FixtureObjects fixture = read_fixture(arch, archive);
      // Both the ar and the .lib archive hold every single-object fixture.
      ASSERT_EQ(fixture.objects.size(), std::size(kFixtureObjects)) << archive;
      EXPECT_EQ(fixture.objects[0].source.find(std::string(archive) + "("), 0u) << fixture.objects[0].source;
      std::vector<Module> modules = cut_fixture(fixture, 1);
      // The archives give the same modules as the single objects.
      EXPECT_EQ(first_names(modules), first_names(singles)) << archive;
    }
  }
}

// Hand-made objects show the cutting rules one at a time.
struct SectionBuilder {
  std::string bytes;
  CodeSection section;
  // Filled with inc ecx, which is code, not padding.
  explicit SectionBuilder(size_t size) : bytes(size, '\x41') {}
  // Names are string_views, so the caller's strings must outlive the object; returns *this so
  // calls chain.
  SectionBuilder& symbol(uint32_t offset, std::string_view name, bool external, bool function) {
    section.symbols.push_back(CodeSymbol{offset, name, external, function});
    return *this;
  }
  // width is the field's size in bytes; known marks whether the reader knew the relocation type.
  SectionBuilder& relocation(uint32_t offset, uint8_t width, std::string_view target, bool known = true) {
    section.relocations.push_back(CodeRelocation{offset, width, known, target});
    return *this;
  }
  // Copies the bytes into the section and wraps it in an object from made.o; each call copies
  // afresh.
  ObjectCode object() {
    section.bytes = bytes;
    ObjectCode code;
    code.source = "made.o";
    code.sections.push_back(section);
    return code;
  }
};

// A minimum length of 1 keeps the small hand-made modules; left-out modules go to a discarded list
// unless one is given.
std::vector<Module> cut(ObjectCode object, std::vector<LeftOut>* left_out = nullptr) {
  std::vector<Module> modules;
  std::vector<LeftOut> ignored;
  CutLimits limits;
  limits.min_length = 1;
  cut_modules(object, 0, limits, &modules, left_out ? left_out : &ignored);
  return modules;
}

TEST(Cutter, FunctionSymbolsCutAndOtherNamesLieInside) {
  SectionBuilder b(64);
  b.symbol(40, "_g", true, true)
      .symbol(0, "_f", true, true)
      .symbol(0, "_f_alias", false, true)
      .symbol(20, "_entry", true, false)
      .symbol(30, "label", false, false)
      .relocation(38, 4, "_target");
  // Function symbols at 0 and 40 split the 64 bytes into [0, 40) and [40, 64); _entry and label
  // only lie inside _f.
  std::vector<Module> modules = cut(b.object());
  ASSERT_EQ(modules.size(), 2u);
  const Module &f = modules[0], &g = modules[1];
  EXPECT_EQ(f.length(), 40u);
  EXPECT_EQ(g.length(), 24u);
  // Public names come before the local alias, and label, a local symbol that is not a function,
  // names nothing.
  ASSERT_EQ(f.names.size(), 3u);
  EXPECT_EQ(f.names[0].name, "_f");
  EXPECT_EQ(f.names[1].name, "_entry");
  EXPECT_EQ(f.names[1].offset, 20);
  EXPECT_EQ(f.names[2].name, "_f_alias");
  EXPECT_TRUE(f.names[2].local);
  // The field at 38 reaches two bytes into _g; only _f refers by it.
  EXPECT_EQ(std::vector<uint8_t>(f.variant.begin() + 36, f.variant.end()), (std::vector<uint8_t>{0, 0, 1, 1}));
  // The first two bytes of _g belong to _f's field and are variant there too.
  EXPECT_EQ(std::vector<uint8_t>(g.variant.begin(), g.variant.begin() + 3), (std::vector<uint8_t>{1, 1, 0}));
  ASSERT_EQ(f.references.size(), 1u);
  EXPECT_EQ(f.references[0].offset, 38);
  EXPECT_EQ(f.references[0].target, "_target");
  // A field that starts in _f is a reference of _f alone.
  EXPECT_TRUE(g.references.empty());
}

TEST(Cutter, ThePublicNameBeforeItsInternalAliasAndNoPlaceholder) {
  SectionBuilder b(16);
  b.symbol(0, "gomp_ialias_omp_init_lock", true, true)
      .symbol(0, ".weak.omp_init_lock.default", true, false)
      .symbol(0, "omp_init_lock", true, true)
      .symbol(8, "another", true, false);
  std::vector<Module> modules = cut(b.object());
  ASSERT_EQ(modules.size(), 1u);
  std::vector<std::string_view> names;
  for (const ModuleName& name : modules[0].names) names.push_back(name.name);
  // omp_init_lock comes first although its symbol came later, the .weak placeholder is dropped and
  // another lies at 8 inside.
  EXPECT_EQ(names, (std::vector<std::string_view>{"omp_init_lock", "gomp_ialias_omp_init_lock", "another"}));
}

TEST(Cutter, UntypedExternalSymbolsCutWhereNoFunctionCovers) {
  SectionBuilder b(48);
  // No function symbols here, so the external untyped symbols cut; end_marker sits at the
  // section's end and starts nothing.
  b.symbol(0, "asm_one", true, false).symbol(16, "asm_two", true, false).symbol(48, "end_marker", true, false);
  std::vector<Module> modules = cut(b.object());
  ASSERT_EQ(first_names(modules), (std::vector<std::string>{"asm_one", "asm_two"}));
  // asm_two runs from 16 to the end at 48: 32 bytes.
  EXPECT_EQ(modules[1].length(), 32u);
}

TEST(Cutter, ModulesLeftOutAndWhy) {
  // 1024 bytes is beyond what a name may hold; the string outlives the section's views of it.
  std::string long_name(1024, 'n');
  struct Case {
    const char* what;
    SectionBuilder section;
    LeftOutReason reason;
  };
  std::vector<Case> cases;
  cases.push_back({"a name with a control byte", SectionBuilder(16), LeftOutReason::kNoName});
  cases.back().section.symbol(0, std::string_view("bad\x01", 4), true, true);
  cases.push_back({"a name too long to store", SectionBuilder(16), LeftOutReason::kNoName});
  cases.back().section.symbol(0, long_name, true, true);
  cases.push_back({"only a linker placeholder", SectionBuilder(16), LeftOutReason::kNoName});
  cases.back().section.symbol(0, ".weak.f.default", true, true);
  // 0x8000 is one byte more than the longest kept module.
  cases.push_back({"longer than 7FFF", SectionBuilder(0x8000), LeftOutReason::kTooLong});
  cases.back().section.symbol(0, "big", true, true);
  cases.push_back({"a relocation of unknown width", SectionBuilder(16), LeftOutReason::kUnknownRelocation});
  cases.back().section.symbol(0, "odd", true, true).relocation(4, 0, "x", /*known=*/false);
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LeftOut> left_out;
    // Each case cuts no module and lists one left-out entry.
    EXPECT_TRUE(cut(c.section.object(), &left_out).empty());
    ASSERT_EQ(left_out.size(), 1u);
    EXPECT_EQ(left_out[0].reason, c.reason);
  }
  // The longest module the format can describe is kept.
  SectionBuilder largest(0x7FFF);
  largest.symbol(0, "largest", true, true);
  EXPECT_EQ(cut(largest.object()).size(), 1u);
}

TEST(Cutter, ReferenceCandidatesAreNamesTheFileCanCarry) {
  // 255 characters is one too many for a reference name, 254 is kept.
  const std::string too_long(255, 'x'), longest(254, 'y');
  SectionBuilder b(32);
  b.symbol(0, "f", true, true)
      .relocation(1, 4, "")  // a section's own symbol
      .relocation(6, 4, std::string_view("a\nb", 3))
      .relocation(11, 4, too_long)
      .relocation(16, 4, longest)
      .relocation(21, 0, "pair")
      .relocation(24, 4, "callee");
  std::vector<Module> modules = cut(b.object());
  ASSERT_EQ(modules.size(), 1u);
  // Only the 254-character name and callee remain: the empty target, the name with a newline, the
  // 255-character name and the zero-width field are dropped.
  ASSERT_EQ(modules[0].references.size(), 2u);
  EXPECT_EQ(modules[0].references[0].offset, 16);
  EXPECT_EQ(modules[0].references[1].target, "callee");
}

TEST(SectionReference, TheOneFunctionAtTheFieldsTarget) {
  struct Case {
    const char* what;
    int64_t offset;  // the target in the section
    const char* name;  // the reference's name; "" for none
    SectionBuilder section;
  };
  Case cases[] = {
      {"one function at the target", 0, "_f", SectionBuilder(16)},
      {"aliases of one function: the first", 0, "_f", SectionBuilder(16)},
      {"one function elsewhere", 4, "", SectionBuilder(16)},
      {"two functions", 0, "", SectionBuilder(16)},
      {"a static label does not count", 0, "_f", SectionBuilder(16)},
      {"no function", 0, "", SectionBuilder(16)},
  };
  cases[0].section.symbol(0, "_f", true, true);
  cases[1].section.symbol(0, "_f", true, true).symbol(0, "_f_alias", true, false);
  cases[2].section.symbol(0, "_f", true, true);
  cases[3].section.symbol(0, "_f", true, true).symbol(8, "_g", false, true);
  cases[4].section.symbol(0, "_f", true, true).symbol(6, "L1", false, false);
  cases[5].section.symbol(2, "L1", false, false);
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A name is given only when exactly one function symbol lies in the section and it is at the
    // offset; labels and untyped aliases don't count, two functions give none.
    EXPECT_EQ(one_function_at(c.section.object().sections[0], c.offset), c.name);
  }
}

TEST(SectionReference, TheAddendIsTheFieldsSignedValue) {
  // Fields are read little-endian and signed; the four bytes after E8 give -4.
  const std::string bytes("\xE8\xFC\xFF\xFF\xFF\x10\x00\x00\x00\x00\x00\x00\x00", 13);
  EXPECT_EQ(field_addend(bytes, 1, 4), -4);
  EXPECT_EQ(field_addend(bytes, 5, 8), 16);
  EXPECT_EQ(field_addend(bytes, 5, 4), 16);
  // A 2-byte field gives no addend.
  EXPECT_EQ(field_addend(bytes, 1, 2), std::nullopt);   // no addend in a 2-byte field
  // Offset 10 plus 4 bytes reaches 14, past the 13 bytes.
  EXPECT_EQ(field_addend(bytes, 10, 4), std::nullopt);  // past the end
  EXPECT_EQ(field_addend(bytes, 14, 4), std::nullopt);
}

TEST(Checks, TheCrcIsTheMatchersOverTheBytesAfterThePattern) {
  std::string pattern(64, '5');  // 32 bytes of 0x55
  // The CRC covers 616263 and stops at the variant byte written "..".
  Module abc = module_from_text(pattern + "616263 .. 00", {"f"});
  EXPECT_EQ(abc.pattern_length, 32);
  EXPECT_EQ(abc.crc_length, 3);
  EXPECT_EQ(abc.crc_value, 0x259E);
  Module variant_first = module_from_text(pattern + ".. 6162", {"f"});
  // A variant byte right after the pattern leaves the CRC empty, with value 0.
  EXPECT_EQ(variant_first.crc_length, 0);
  EXPECT_EQ(variant_first.crc_value, 0);
  std::string many(2 * 300, 'A');
  // 300 fixed bytes after the pattern: the CRC stops at its cap of 255.
  EXPECT_EQ(module_from_text(pattern + many, {"f"}).crc_length, 255);
  Module short_one = module_from_text("5589E5 .. C3", {"f"});
  // A five-byte module is all pattern and has no CRC.
  EXPECT_EQ(short_one.pattern_length, 5);
  EXPECT_EQ(short_one.crc_length, 0);
}

TEST(CodeLength, TrailingPaddingIsNotCode) {
  struct Case {
    Machine machine;
    const char* bytes;
    size_t code;  // bytes of code
  };
  const Case cases[] = {
      {Machine::kI386, "C3 909090909090909090909090909090", 1},
      {Machine::kI386, "31C0C3 8D7600 8DB42600000000 8D742600 89F6", 3},  // lea and mov of a register to itself
      {Machine::kI386, "B800000000C3 CCCC 0000", 6},                      // int3 and zero bytes
      {Machine::kI386, "89F0C3 90", 3},                                   // a real move stays code
      {Machine::kX86_64, "C3 662E0F1F840000000000 0F1F4000", 1},
      {Machine::kX86_64, "89F6C3", 3},  // on x86-64 mov esi,esi is not padding
      {Machine::kX86_64, "90 C3 90", 2},
      {Machine::kX86_64, "C3 0F0B FF", 4},  // what does not decode counts as code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Module m = module_from_text(c.bytes, {"f"});
    // code_reaches holds for the code's length and fails one byte further, which fixes the length
    // exactly.
    EXPECT_TRUE(code_reaches(c.machine, m.bytes, c.code));
    EXPECT_FALSE(code_reaches(c.machine, m.bytes, c.code + 1));
    EXPECT_EQ(code_length(c.machine, m.bytes), c.code);
  }
  // Only padding gives length 0, and code_reaches is false even for 0.
  EXPECT_EQ(code_length(Machine::kI386, "\x90\x90"), 0u);
  EXPECT_FALSE(code_reaches(Machine::kI386, "\x90\x90", 0));
  // Padding is never looked for beyond its longest: all but 63 bytes are code.
  std::string padded = std::string("\xC3") + std::string(100, '\x90');
  // With 100 padding bytes and 63 looked at, 101 - 63 = 38 bytes count as code.
  EXPECT_TRUE(code_reaches(Machine::kI386, padded, 101 - kPaddingMax));
  EXPECT_FALSE(code_reaches(Machine::kI386, padded, 102 - kPaddingMax));
  EXPECT_EQ(code_length(Machine::kI386, padded), 101 - kPaddingMax);
}

TEST(RelocationWidth, FieldsOfEveryKnownTypeAndNoneForOthers) {
  struct Case {
    Machine machine;
    uint16_t type;
    bool known;
    uint8_t bytes;
  };
  const Case cases[] = {
      {Machine::kI386, 0x0006, true, 4},  {Machine::kI386, 0x0014, true, 4},   {Machine::kI386, 0x000A, true, 2},
      {Machine::kI386, 0x0000, true, 0},  {Machine::kI386, 0x000D, true, 1},   {Machine::kI386, 0x0020, false, 0},
      {Machine::kX86_64, 0x0001, true, 8}, {Machine::kX86_64, 0x0004, true, 4}, {Machine::kX86_64, 0x0009, true, 4},
      {Machine::kX86_64, 0x000F, true, 0}, {Machine::kX86_64, 0x0011, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // A known type may still have a width of 0; an unknown one always reports 0 bytes.
    RelocationWidth width = relocation_width(c.machine, c.type);
    EXPECT_EQ(width.known, c.known);
    EXPECT_EQ(width.bytes, c.bytes);
  }
}

}  // namespace
