// The signature writer: the primitive forms it writes, the header of each
// version as the reader takes it, and the drafts it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sigfile/writer/body_writer.h"
#include "sigfile/writer/random_draft.h"
#include "sigfile/writer/tree_encoder.h"
#include "signature_fixture.h"

namespace {

using zav::test::LoadedSignature;

// A value, the form the writer is made to use for it, and the bytes expected. The table shows the
// tag bits: one byte up to 0x7F; two bytes with top bits 10 up to 0x3FFF (0x3FFF gives
// 0x8000|0x3FFF = BF FF); four bytes with top bits 110 up to 0x1FFFFFFF; above that, FF followed
// by the four value bytes.
struct FormCase {
  uint32_t value;
  LongForm form;
  std::string bytes;
};

// Each boundary appears on both sides, such as 0x3FFF in two bytes and 0x4000 in four. The k2, k4
// and k5 rows force a longer form than the value needs, so the value 1 fills with leading zeros.
const FormCase kFormCases[] = {
    {0x7F, LongForm::kShortest, "\x7F"},
    {0x80, LongForm::kShortest, "\x80\x80"},
    {0x3FFF, LongForm::kShortest, "\xBF\xFF"},
    {0x4000, LongForm::kShortest, std::string("\xC0\x00\x40\x00", 4)},
    {0x1FFFFFFF, LongForm::kShortest, "\xDF\xFF\xFF\xFF"},
    {0x20000000, LongForm::kShortest, std::string("\xFF\x20\x00\x00\x00", 5)},
    {0x01, LongForm::k2, std::string("\x80\x01", 2)},
    {0x01, LongForm::k4, std::string("\xC0\x00\x00\x01", 4)},
    {0x01, LongForm::k5, std::string("\xFF\x00\x00\x00\x01", 5)},
};

TEST(BodyWriter, LongNumbersInEachForm) {
  for (const FormCase& c : kFormCases) {
    BodyWriter w;
    w.packed32(c.value, c.form);
    EXPECT_EQ(w.bytes(), c.bytes) << std::hex << c.value;
  }
  // packed15 uses the same one- and two-byte forms, so 0x7FFF, the largest 15-bit value, becomes
  // 0x8000|0x7FFF = FF FF. word writes the high byte first, so 0x1234 gives 12 34.
  BodyWriter w;
  w.packed15(0x7F);
  w.packed15(0x80);
  w.packed15(0x7FFF);
  w.word(0x1234);
  EXPECT_EQ(w.bytes(), "\x7F\x80\x80\xFF\xFF\x12\x34");
}

// One draft is written as versions 4, 5 and 6 and read back, so each header field is checked
// against what the reader parses for that version.
TEST(SigWriter, HeadersOfEachVersionLoadWithTheirFields) {
  DraftTree tree = random_tree(9, 5);
  DraftHeader h = random_header(9, 5, false);
  h.features = SIG_FEATURE_CTYPE | SIG_FEATURE_ALT_CTYPE;
  std::memcpy(h.ctype_name, "ABCDEFGHIJKL", 12);
  h.library_name = "Lib";
  for (uint8_t version : {4, 5, 6}) {
    SCOPED_TRACE(static_cast<int>(version));
    DraftHeader v = h;
    std::string file;
    DraftError error;
    if (version == 4) {
      // Version 4 has no alternate ctype CRC: the reader shows the first two
      // name bytes, and the writer accepts only that value.
      EXPECT_FALSE(write_signature(v, tree, WriteOptions{4, DeflateLayout::kBest}, &file, &error));
      EXPECT_EQ(error.message.substr(0, 25), "a version 4 file has no a");
      // The first two bytes of "Lib" taken low byte first: 'L' is 0x4C and 'i' is 0x69, which
      // gives 0x694C.
      v.alt_ctype_crc = 'L' | 'i' << 8;
    }
    ASSERT_TRUE(write_signature(v, tree, WriteOptions{version, DeflateLayout::kBest}, &file, &error))
        << error.message;
    // Version 5 has 2 more header bytes than version 4, and version 6 has 4 more than version 5.
    // The library name starts right after the header.
    size_t header_size = version == 4 ? 35 : version == 5 ? 37 : 41;
    EXPECT_EQ(file.substr(header_size, 3), "Lib");
    EXPECT_EQ(static_cast<uint8_t>(file[6]), version);
    LoadedSignature sig(file);
    ASSERT_NE(sig.header(), nullptr) << ::testing::PrintToString(sig.messages());
    const SigHeader& r = *sig.header();
    EXPECT_EQ(r.module_count, 5);
    EXPECT_EQ(r.processor_id, v.processor_id);
    EXPECT_EQ(r.file_types, v.file_types);
    EXPECT_EQ(r.os_types, v.os_types);
    EXPECT_EQ(r.app_types, v.app_types);
    EXPECT_EQ(r.features, v.features);
    EXPECT_EQ(r.ctype_crc, v.ctype_crc);
    EXPECT_EQ(std::string(r.ctype_name, 12), "ABCDEFGHIJKL");
    EXPECT_EQ(r.alt_ctype_crc, v.alt_ctype_crc);
    EXPECT_STREQ(r.library_name, "Lib");
  }
}

// spoil turns a valid random header into one the given version cannot hold. message is matched
// only as a prefix of the writer's error.
struct BadHeader {
  const char* defect;
  uint8_t version;
  void (*spoil)(DraftHeader&);
  const char* message;
};

const BadHeader kBadHeaders[] = {
    {"Version3", 3, [](DraftHeader&) {}, "the version must be 4, 5 or 6"},
    {"Version7", 7, [](DraftHeader&) {}, "the version must be 4, 5 or 6"},
    {"NameOf256", 6, [](DraftHeader& h) { h.library_name.assign(256, 'n'); }, "the library name is longer"},
    {"Version5CountAbove16Bits", 5, [](DraftHeader& h) { h.module_count = 0x10000; }, "a version 5 file holds"},
};

// A refused header must also leave the output string empty, so no partial file survives.
TEST(SigWriter, HeadersThatCannotBeWrittenAreRefused) {
  DraftTree tree = random_tree(2, 3);
  for (const BadHeader& c : kBadHeaders) {
    SCOPED_TRACE(c.defect);
    DraftHeader h = random_header(2, 3, false);
    c.spoil(h);
    std::string file;
    DraftError error;
    EXPECT_FALSE(write_signature(h, tree, WriteOptions{c.version, DeflateLayout::kBest}, &file, &error));
    EXPECT_EQ(error.message.substr(0, std::strlen(c.message)), c.message);
    EXPECT_TRUE(file.empty());
  }
}

// A module with a single name "_f" and zero in its other fields. Its line is the value a refusal
// must report.
DraftModule plain_module(size_t line) {
  DraftModule m;
  m.libfuncs.push_back(DraftLibfunc{"_f", 0, 0});
  m.line = line;
  return m;
}

// Drafts whose defects a tree dump cannot show; those that it can are refused
// in sigpack's tests of tree texts.
struct BadDraft {
  const char* defect;
  void (*spoil)(DraftTree&);
  // The line the error must name, or 0 when the fault belongs to no line.
  size_t line;
  const char* message;
};

// Each spoil changes the three-node tree built in the test: node 0 is the root, and nodes 1 and 2
// are its leaves. MissingNode points at index 7, beyond the three nodes. NodeUsedTwice points the
// second child at node 1, which the first child already uses.
const BadDraft kBadDrafts[] = {
    {"NoNodes", [](DraftTree& t) { t.nodes.clear(); }, 0, "the tree is empty"},
    {"ChildrenAndModules", [](DraftTree& t) { t.nodes[0].modules.push_back(plain_module(9)); }, 0,
     "a node has both children and modules"},
    {"MissingNode", [](DraftTree& t) { t.nodes[0].children[1].node = 7; }, 2, "the child's node is missing"},
    {"NodeUsedTwice", [](DraftTree& t) { t.nodes[0].children[1].node = 1; }, 2, "the child's node is missing or already"},
    {"RootAsAChild", [](DraftTree& t) { t.nodes[0].children[1].node = 0; }, 2, "the child's node is missing or already"},
    {"FlagsAbove0F", [](DraftTree& t) { t.nodes[1].modules[0].libfuncs[0].flags = 0x10; }, 3, "the name '_f' has flags"},
    {"ModuleWithoutNames", [](DraftTree& t) { t.nodes[1].modules[0].libfuncs.clear(); }, 3, "a module without names"},
    {"ReferenceWithANul",
     [](DraftTree& t) {
       t.nodes[1].modules[0].has_reference = true;
       t.nodes[1].modules[0].reference_name = std::string("a\0b", 3);
     },
     3, "the referenced name holds a NUL"},
    {"MoreThan32767Children",
     [](DraftTree& t) {
       // 0x8000 is 32768 children, one more than the limit.
       t.nodes[0].children.resize(0x8000);
       t.nodes[0].children[0x7FFF].line = 5;
     },
     5, "a node has more than 32767 children"},
    {"LeafOfMoreThan65535Modules",
     [](DraftTree& t) {
       // 0x10000 is 65536 modules, one more than 65535.
       t.nodes[1].modules.resize(0x10000, plain_module(3));
       t.nodes[1].modules[0xFFFF].line = 6;
     },
     6, "a leaf holds more than 65535 modules"},
};

// The unspoiled tree must encode first, so each refusal comes from its own defect alone. The body
// is cleared before the second encode so the test can check that a refused draft writes nothing.
TEST(TreeEncoder, DraftsThatCannotBeWrittenAreRefused) {
  for (const BadDraft& c : kBadDrafts) {
    SCOPED_TRACE(c.defect);
    // A root with two children, each over a leaf of one module.
    DraftTree tree;
    tree.nodes.resize(3);
    tree.nodes[0].children = {DraftChild{{}, 1, 1}, DraftChild{{}, 2, 2}};
    tree.nodes[1].modules.push_back(plain_module(3));
    tree.nodes[2].modules.push_back(plain_module(4));
    std::string body;
    DraftError error;
    ASSERT_TRUE(encode_tree(tree, &body, &error)) << error.message;
    c.spoil(tree);
    body.clear();
    EXPECT_FALSE(encode_tree(tree, &body, &error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.message.substr(0, std::strlen(c.message)), c.message) << error.message;
    EXPECT_TRUE(body.empty());
  }
}

}  // namespace
