// Itanium names as g++ of mingw-w64 writes them for the evaluation's
// programs (eval/programs/inventory.cpp and the libstdc++ functions it
// calls), with i386's extra underscore and without; the bounds that keep
// LLVM's demangler within the stack and within memory; and the readable name
// of the reports, which keeps the export's text for its own schemes.
#include <gtest/gtest.h>

#include <string>

#include "demangle/itanium/decoded_name.h"
#include "demangle/itanium/itanium_name.h"
#include "demangle/itanium/text_size_bound.h"

namespace zav::itanium {
namespace {

struct Case {
  const char* what;
  const char* name;
  const char* text;
};

const std::string kString = "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >";

const Case kDecoded[] = {
    {"member function, x86_64", "_ZNK12_GLOBAL__N_14Item5valueEv", "(anonymous namespace)::Item::value() const"},
    {"member function, i386", "__ZNK12_GLOBAL__N_14Item5valueEv", "(anonymous namespace)::Item::value() const"},
    {"destructor", "_ZN12_GLOBAL__N_14PartD0Ev", "(anonymous namespace)::Part::~Part()"},
    {"class template", "_ZNSt16_Sp_counted_baseILN9__gnu_cxx12_Lock_policyE2EE10_M_releaseEv",
     "std::_Sp_counted_base<(__gnu_cxx::_Lock_policy)2>::_M_release()"},
    {"function template", "__ZNSo9_M_insertIdEERSoT_", "std::ostream& std::ostream::_M_insert<double>(double)"},
    {"operator", "_ZNSolsEi", "std::ostream::operator<<(int)"},
    {"operator with a back-reference", "__ZNKSt9type_infoeqERKS_",
     "std::type_info::operator==(std::type_info const&) const"},
    {"function-local name", "_ZZNSt8__detail18__to_chars_10_implIjEEvPcjT_E8__digits",
     "void std::__detail::__to_chars_10_impl<unsigned int>(char*, unsigned int, unsigned int)::__digits"},
    {"lambda's type information", "__ZTIZ4mainEUlRKN12_GLOBAL__N_14ItemEE0_",
     "typeinfo for main::'lambda0'((anonymous namespace)::Item const&)"},
    {"clone suffix", "_ZNSt7__cxx119to_stringEi.isra.0", "std::__cxx11::to_string(int) (.isra.0)"},
};

// Cut short, misspelt, or only the prefix; none is decoded.
const char* const kMalformed[] = {
    "_Z",
    "__Z",
    "_ZN12_GLOBAL__N_14Item5value",
    "__ZNSt6vectorISt10shared_ptrIN12_GLOBAL__N_14ItemEESaIS3_EED1",
    "_ZNK12_GLOBAL__N_14Item9valueEv",
    "_Zfoo",
    "Z1fv",
    "___",
    "",
};

TEST(ItaniumName, DecodesBothPrefixes) {
  const std::string constructor = "__ZN12_GLOBAL__N_19BadRecordC1ERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES8_";
  EXPECT_EQ(ItaniumDemangled(constructor),
            "(anonymous namespace)::BadRecord::BadRecord(" + kString + " const&, " + kString + " const&)");
  for (const Case& c : kDecoded) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(IsItaniumMangled(c.name));
    EXPECT_EQ(ItaniumDemangled(c.name), std::string(c.text));
    // The bound holds for every name of the table.
    const std::string name = c.name[1] == '_' ? c.name + 1 : c.name;
    EXPECT_GE(TextSizeBound(name, kItaniumTextMax).value_or(0), std::string(c.text).size());
  }
}

TEST(ItaniumName, MalformedNamesAreNotDecoded) {
  for (const char* name : kMalformed) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ItaniumDemangled(name), std::nullopt);
    EXPECT_EQ(DecodedName(name), "");
  }
}

// One template nested in the next, `depth` deep: "_Z1fI1aI1aI...iE...EEvv".
std::string NestedTemplates(size_t depth) {
  std::string name = "_Z1fI";
  for (size_t k = 0; k < depth; ++k) name += "1aI";
  name += "i";
  name.append(depth, 'E');
  return name + "Evv";
}

TEST(ItaniumName, NestingIsDecodedUpToTheLengthLimit) {
  const size_t depth = (kItaniumNameMax - 9) / 4;
  const std::string deepest = NestedTemplates(depth);
  ASSERT_LE(deepest.size(), kItaniumNameMax);
  const std::optional<std::string> text = ItaniumDemangled(deepest);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->substr(0, 10), "void f<a<a");
  // Longer names are not handed to LLVM's demangler, which would recurse
  // once per level; this one would overflow the stack.
  EXPECT_EQ(ItaniumDemangled(NestedTemplates(200000)), std::nullopt);
}

// Each template x<Sn, Sn> refers twice to the one before it, so the text
// doubles with every 12 bytes of name.
std::string DoublingTemplates(int count) {
  std::string name = "_Z1f1a1xIS_S_E";  // S_ = a, S0_ = x, S1_ = x<a, a>
  for (int k = 2; k < count + 2; ++k) {
    const std::string previous = "S" + std::string(1, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[k - 1]) + "_";
    name += "S0_I" + previous + previous + "E";
  }
  return name;
}

TEST(ItaniumName, TextsBeyondTheBoundAreNotMade) {
  // 2^11 copies of "a" and their brackets: decoded.
  const std::optional<std::string> small = ItaniumDemangled(DoublingTemplates(10));
  ASSERT_TRUE(small.has_value());
  EXPECT_GT(small->size(), size_t{1} << 11);
  EXPECT_LE(small->size(), TextSizeBound(DoublingTemplates(10), kItaniumTextMax).value_or(0));
  // 2^31 copies in a name of 400 bytes: refused before anything is printed.
  const std::string huge = DoublingTemplates(30);
  EXPECT_LT(huge.size(), 400u);
  EXPECT_EQ(TextSizeBound(huge, kItaniumTextMax), kItaniumTextMax);
  EXPECT_EQ(ItaniumDemangled(huge), std::nullopt);
}

TEST(DecodedName, ExportFirstThenItanium) {
  const Case cases[] = {
      {"Microsoft", "?f@@YAXH@Z", "void __cdecl f(int)"},
      {"Borland", "@Foo@bar$qv", "Foo::bar(void)"},
      {"Watcom", "W?x$ni", "int x"},
      {"old GNU-style", "foo__Fi", "foo(int)"},
      {"stdcall", "_Foo@12", "__stdcall Foo(x,x,x)"},
      {"Itanium, i386", "__ZNSolsEi", "std::ostream::operator<<(int)"},
      {"Itanium, x86_64", "_ZN12_GLOBAL__N_14PartD0Ev", "(anonymous namespace)::Part::~Part()"},
      {"plain C", "main", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodedName(c.name), c.text);
  }
}

}  // namespace
}  // namespace zav::itanium
