// The tree dump text, byte for byte: the worked examples, every part of a
// module line, and the layout of patterns, leaves and indentation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sigfile/writer/tree_encoder.h"
#include "signature_fixture.h"

namespace {

using zav::test::dump_of;
using zav::test::LoadedSignature;
using zav::test::sig_file;

// Tree drafts built child by child.
class Tree {
 public:
  // Node 0 is the root and exists from the start, so child(0, ...) hangs a pattern directly below
  // the root.
  Tree() { draft_.nodes.emplace_back(); }
  // Adds a child of `parent` whose pattern is written as in the dump ("55..8B").
  size_t child(size_t parent, const std::string& pattern) {
    DraftChild c;
    // The pattern is read two characters at a time: ".." is a wildcard byte {0, 0} and any other
    // pair is parsed as hex. A lone trailing character is skipped, so "55." yields one byte, and
    // "" yields an empty pattern.
    for (size_t i = 0; i + 1 < pattern.size(); i += 2) {
      if (pattern[i] == '.') c.pattern.push_back(PatternByte{0, 0});
      else c.pattern.push_back(PatternByte{1, static_cast<uint8_t>(std::stoul(pattern.substr(i, 2), nullptr, 16))});
    }
    // The new node's index is the node count before it is added, so returned indexes stay valid as
    // parents for later calls.
    c.node = draft_.nodes.size();
    draft_.nodes.emplace_back();
    draft_.nodes[parent].children.push_back(c);
    return c.node;
  }
  Tree& module(size_t node, DraftModule m) {
    draft_.nodes[node].modules.push_back(std::move(m));
    // Returning the tree lets module calls chain, as in the root-leaf test.
    return *this;
  }
  // The dump that dravik writes for this tree.
  std::string dump() const {
    std::string body;
    DraftError error;
    // Failures come back as text, so EXPECT_EQ prints the reason instead of the test stopping.
    if (!encode_tree(draft_, &body, &error)) return "cannot encode: " + error.message;
    // The module count comes from the draft, so the header always agrees with the tree it wraps.
    LoadedSignature sig(sig_file(body, static_cast<uint32_t>(draft_.module_count())));
    if (sig.header() == nullptr) return "cannot load: " + ::testing::PrintToString(sig.messages());
    return dump_of(sig.root());
  }

 private:
  DraftTree draft_;
};

// Each libfunc is {name, offset, flags}, and the module-line cases show all three in the dump.
DraftModule module(uint8_t crc_length, uint16_t crc_value, uint16_t length, std::vector<DraftLibfunc> libfuncs) {
  DraftModule m;
  m.crc_length = crc_length;
  m.crc_value = crc_value;
  m.length = length;
  m.libfuncs = std::move(libfuncs);
  return m;
}

// Zero CRC length, CRC and length, and one name at offset 0 with no flags, which dumps as "N. 00
// 0000 0000 0000:name".
DraftModule named(const char* name) { return module(0, 0, 0, {{name, 0, 0}}); }

TEST(TreeDump, WorkedExample) {
  const char body[] = "\x01\x04\x02\x55\x8B\x83\x00\x1E\x12\x34\x40\x00\x02\x5F\x61\x01"
                      "\x10\x5F\x62\x06\x21\xC3\x05\x03\x5F\x63\x00";
  // sizeof body - 1 drops only the literal's final zero and keeps the embedded zero bytes, which a
  // plain char* constructor would stop at.
  LoadedSignature sig(sig_file(std::string(body, sizeof body - 1), 1));
  ASSERT_NE(sig.header(), nullptr) << ::testing::PrintToString(sig.messages());
  EXPECT_EQ(dump_of(sig.root()),
            "558B..83:\r\n"
            "  0. 1E 1234 0040 (l)0000:_a 0010:_b (0021: C3) (REF -0005: _c)\r\n");
}

// Each nesting level adds two spaces, and modules are numbered from 0 within their leaf: flags
// 0x01 print "(d)", 0x06 print "(l?)", and the tail at 0x12 with byte 0x90 prints "(0012: 90)"
// before any reference.
TEST(TreeDump, TwoLevelsAndTwoCrcGroups) {
  Tree t;
  size_t prologue = t.child(0, "558BEC");
  size_t sub = t.child(prologue, "83EC..");
  t.module(sub, module(0x10, 0xABCD, 0x20, {{"_f", 0, 0}}));
  DraftModule g = module(0x12, 0x0101, 0x35, {{"_g", 0, 0x01}, {"_h", 0x10, 0x06}});
  g.tail_offset = 0x12;
  g.tail_byte = 0x90;
  t.module(sub, g);
  t.module(t.child(prologue, "53"), module(0, 0, 0x0A, {{"_i", 0, 0}}));
  DraftModule j = module(0, 0, 5, {{"_j", 0, 0}});
  j.has_reference = true;
  j.reference_offset = -1;
  j.reference_name = "_k";
  t.module(t.child(0, "E8........"), j);
  EXPECT_EQ(t.dump(),
            "558BEC:\r\n"
            "  83EC..:\r\n"
            "    0. 10 ABCD 0020 0000:_f\r\n"
            "    1. 12 0101 0035 (d)0000:_g (l?)0010:_h (0012: 90)\r\n"
            "  53:\r\n"
            "    0. 00 0000 000A 0000:_i\r\n"
            "E8........:\r\n"
            "  0. 00 0000 0005 0000:_j (REF -0001: _k)\r\n");
}

DraftModule with_tail(DraftModule m, uint16_t offset, uint8_t byte) {
  m.tail_offset = offset;
  m.tail_byte = byte;
  return m;
}

DraftModule with_reference(DraftModule m, int16_t offset, std::string name) {
  m.has_reference = true;
  m.reference_offset = offset;
  m.reference_name = std::move(name);
  return m;
}

struct ModuleLineCase {
  const char* what;
  DraftModule module;
  std::string line;  // without its line end
};

// Flags come before an offset's sign, a tail comes before a reference, an empty name still keeps
// its colon, bytes are copied as they are, and a line feed inside a name becomes CR LF.
const ModuleLineCase kModuleLines[] = {
    {"FixedWidthFields", module(0xAB, 0x0001, 0x7FFF, {{"f", 0x7FFF, 0}}), "0. AB 0001 7FFF 7FFF:f"},
    {"NegativeOffset", module(0, 0, 0, {{"name", -0x20, 0}}), "0. 00 0000 0000 -0020:name"},
    {"FlagsBeforeTheSign", module(0, 0, 0, {{"name", -0x20, 0x09}}), "0. 00 0000 0000 (d!)-0020:name"},
    {"AllFlagsInTheirOrder", module(0, 0, 0, {{"x", 0, 0x0F}}), "0. 00 0000 0000 (dl?!)0000:x"},
    {"MostNegativeOffset", module(0, 0, 0, {{"a", 1, 0}, {"b", -32768, 0}}), "0. 00 0000 0000 0001:a -FFFF8000:b"},
    {"EmptyName", module(0, 0, 0, {{"", 0x10, 0}}), "0. 00 0000 0000 0010:"},
    {"BytesAbove0x7FArePassedThrough", module(0, 0, 0, {{"\xE4\xFF~", 0, 0}}), "0. 00 0000 0000 0000:\xE4\xFF~"},
    {"TailAtOffsetZero", with_tail(named("f"), 0, 0x90), "0. 00 0000 0000 0000:f (0000: 90)"},
    {"ReferenceWithoutTail", with_reference(named("f"), 7, "r"), "0. 00 0000 0000 0000:f (REF 0007: r)"},
    {"TailThenReference", with_reference(with_tail(named("f"), 0x12, 0x90), -1, "_k"),
     "0. 00 0000 0000 0000:f (0012: 90) (REF -0001: _k)"},
    {"EmptyNegativeReference", with_reference(named("f"), -5, ""), "0. 00 0000 0000 0000:f (REF -0005: )"},
    {"LineFeedInAReferenceIsALineEnd", with_reference(named("f"), 1, "a\nb"),
     "0. 00 0000 0000 0000:f (REF 0001: a\r\nb)"},
};

TEST(TreeDump, ModuleLines) {
  for (const ModuleLineCase& c : kModuleLines) {
    SCOPED_TRACE(c.what);
    Tree t;
    t.module(0, c.module);
    // The expected text adds CR LF because every dump line ends with it.
    EXPECT_EQ(t.dump(), c.line + "\r\n");
  }
}

TEST(TreeDump, RootLeafHasNoPatternLineAndNoIndentation) {
  Tree t;
  // Modules at the root get no pattern line and no indentation.
  t.module(0, named("_a")).module(0, named("_b"));
  EXPECT_EQ(t.dump(), "0. 00 0000 0000 0000:_a\r\n1. 00 0000 0000 0000:_b\r\n");
}

TEST(TreeDump, IndicesRestartInEveryLeafAndEmptyPatternsPrintAColon) {
  Tree t;
  size_t empty = t.child(0, "");
  size_t a = t.child(empty, "01");
  t.module(a, named("_a")).module(a, module(1, 2, 3, {{"_b", 0, 0}}));
  size_t b = t.child(empty, "02");
  t.module(b, named("_c")).module(b, named("_d"));
  // A chain of "..", "03" and an empty pattern is nested three deep, so its module line is
  // indented by six spaces.
  size_t deep = t.child(t.child(t.child(0, ".."), "03"), "");
  t.module(deep, named("_e"));
  EXPECT_EQ(t.dump(),
            ":\r\n"
            "  01:\r\n"
            "    0. 00 0000 0000 0000:_a\r\n"
            "    1. 01 0002 0003 0000:_b\r\n"
            "  02:\r\n"
            "    0. 00 0000 0000 0000:_c\r\n"
            "    1. 00 0000 0000 0000:_d\r\n"
            "..:\r\n"
            "  03:\r\n"
            "    :\r\n"
            "      0. 00 0000 0000 0000:_e\r\n");
}

}  // namespace
