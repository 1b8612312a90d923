// The module tree decoder: records decoded from hand-made bodies, every fault
// with its message and position, and truncation at every byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sigfile/body_input.h"
#include "sigfile/reader_state.h"
#include "sigfile/tree_reader.h"
#include "sigfile/writer/body_writer.h"
#include "sigfile/writer/random_draft.h"
#include "sigfile/writer/tree_encoder.h"
#include "signature_fixture.h"

namespace {

using zav::test::format_error_at;
using zav::test::kBodyStart;
using zav::test::kIoError;
using zav::test::LoadedSignature;
using zav::test::sig_file;

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// The pattern as the dump shows it: "%02X" per fixed position, ".." per variant one.
std::string pattern_text(const SigChild& child) {
  std::string out;
  char hex[3];
  for (unsigned k = 0; k < child.pattern_length; ++k) {
    if (!child.pattern[k].fixed) {
      out += "..";
    } else {
      std::snprintf(hex, sizeof hex, "%02X", child.pattern[k].value);
      out += hex;
    }
  }
  return out;
}

// "0102..": `count` bytes counting up from `first`.
std::string hex_run(int first, int count) {
  std::string out;
  char hex[3];
  for (int i = 0; i < count; ++i) {
    std::snprintf(hex, sizeof hex, "%02X", first + i);
    out += hex;
  }
  return out;
}

// The start of a leaf: its count 0 and a CRC group of length 0, value 0.
void leaf_start(BodyWriter& w) {
  w.packed15(0);
  w.byte(0);
  w.word(0);
}

// A leaf of one CRC group with one module holding one libfunc "_f".
void one_module_leaf(BodyWriter& w) {
  leaf_start(w);
  w.packed15(0x10);
  w.packed15(0);
  w.raw("_f");
  w.byte(0);
}

TEST(TreeReader, WorkedExample) {
  std::string body = bytes({0x01, 0x04, 0x02, 0x55, 0x8B, 0x83, 0x00, 0x1E, 0x12, 0x34, 0x40, 0x00, 0x02, 0x5F,
                            0x61, 0x01, 0x10, 0x5F, 0x62, 0x06, 0x21, 0xC3, 0x05, 0x03, 0x5F, 0x63, 0x00});
  LoadedSignature sig(sig_file(body, 1));
  ASSERT_NE(sig.header(), nullptr) << ::testing::PrintToString(sig.messages());
  EXPECT_TRUE(sig.messages().empty());
  const SigNode& root = sig.root();
  EXPECT_EQ(root.leaf, 0);
  ASSERT_EQ(root.count, 1);
  const SigChild& child = root.children()[0];
  EXPECT_EQ(child.pattern_length, 4);
  EXPECT_EQ(pattern_text(child), "558B..83");
  const SigNode& leaf = *child.node;
  EXPECT_EQ(leaf.leaf, 1);
  ASSERT_EQ(leaf.count, 1);
  const SigModule& m = leaf.modules()[0];
  EXPECT_EQ(m.length, 0x40);
  EXPECT_EQ(m.crc_length, 0x1E);
  EXPECT_EQ(m.crc_value, 0x1234);
  ASSERT_EQ(m.libfunc_count, 2u);
  EXPECT_STREQ(m.libfuncs[0].name, "_a");
  EXPECT_EQ(m.libfuncs[0].offset, 0);
  EXPECT_EQ(m.libfuncs[0].flags, 0x02);
  EXPECT_STREQ(m.libfuncs[1].name, "_b");
  EXPECT_EQ(m.libfuncs[1].offset, 0x10);
  EXPECT_EQ(m.libfuncs[1].flags, 0);
  EXPECT_EQ(m.tail_offset, 0x21);
  EXPECT_EQ(m.tail_byte, 0xC3);
  EXPECT_STREQ(m.referenced_name, "_c");
  EXPECT_EQ(m.reference_offset, -5);
}

// One primitive read from the start of some bytes.
enum class Primitive { kByte, kWord, kShort, kLong };

struct PrimitiveCase {
  Primitive primitive;
  std::string input;
  uint32_t value;
  long consumed;
  bool ended;  // the end-of-data flag afterwards
};

const PrimitiveCase kPrimitiveCases[] = {
    {Primitive::kByte, bytes({0xAB}), 0xAB, 1, false},
    {Primitive::kByte, "", 0, 0, true},
    {Primitive::kWord, bytes({0x12, 0x34}), 0x1234, 2, false},
    {Primitive::kWord, bytes({0x12}), 0x1200, 1, true},
    {Primitive::kShort, bytes({0x7F, 0xFF}), 0x7F, 1, false},
    {Primitive::kShort, bytes({0x80, 0x80}), 0x80, 2, false},
    {Primitive::kShort, bytes({0xFF, 0xFF}), 0x7FFF, 2, false},
    {Primitive::kLong, bytes({0x7F}), 0x7F, 1, false},
    {Primitive::kLong, bytes({0x81, 0x02}), 0x0102, 2, false},
    {Primitive::kLong, bytes({0xBF, 0xFF}), 0x3FFF, 2, false},
    {Primitive::kLong, bytes({0xC1, 0x02, 0x03, 0x04}), 0x01020304, 4, false},
    {Primitive::kLong, bytes({0xDF, 0xFF, 0xFF, 0xFF}), 0x1FFFFFFF, 4, false},
    {Primitive::kLong, bytes({0xFF, 0x12, 0x34, 0x56, 0x78}), 0x12345678, 5, false},
    {Primitive::kLong, bytes({0xE0, 0xFF, 0xFF, 0xFF, 0xFF}), 0xFFFFFFFF, 5, false},
    {Primitive::kLong, bytes({0xE7, 0x12, 0x34, 0x56, 0x78}), 0x12345678, 5, false},  // low bits of b ignored
    {Primitive::kLong, bytes({0xC1, 0x02}), 0x01020000, 2, true},
};

// Each primitive from a byte span (read where it lies) and from a file (read
// through the buffer): the input is left right behind what was taken.
TEST(BodyInput, PrimitivesReadTheirFormsAndLeaveTheInputBehindThem) {
  for (const PrimitiveCase& c : kPrimitiveCases) {
    for (bool from_file : {false, true}) {
      SCOPED_TRACE(::testing::PrintToString(c.input) + (from_file ? " from a file" : " from bytes"));
      SysFile* file = std::tmpfile();
      ASSERT_NE(file, nullptr);
      std::fwrite(c.input.data(), 1, c.input.size(), file);
      std::rewind(file);
      SigInput input = from_file ? SigInput::file(file) : SigInput::bytes(c.input.data(), c.input.size());
      g_reader.input = &input;
      g_reader.end_of_data = false;
      body_input_begin();
      uint32_t value = 0;
      switch (c.primitive) {
        case Primitive::kByte: value = read_byte(); break;
        case Primitive::kWord: value = read_be16(); break;
        case Primitive::kShort: value = read_packed15(); break;
        case Primitive::kLong: value = read_packed32(); break;
      }
      body_input_end();
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(input.tell(), c.consumed);
      EXPECT_EQ(g_reader.end_of_data, c.ended);
      std::fclose(file);
      g_reader.input = nullptr;
    }
  }
}

// A child pattern given by its length, its mask in a chosen form and the
// bytes of its fixed positions.
struct MaskCase {
  const char* what;
  uint8_t length;
  uint32_t mask;
  LongForm form;  // for lengths of 16 and more
  int fixed_count;
  std::string expected;
};

const MaskCase kMaskCases[] = {
    {"PositionTwoOfFour", 4, 0x2, LongForm::kShortest, 3, "0102..03"},
    {"FirstPositionIsTheHighBit", 8, 0x80, LongForm::kShortest, 7, ".." + hex_run(1, 7)},
    {"Length15ReadsAShortMask", 15, 0x4001, LongForm::kShortest, 13, ".." + hex_run(1, 13) + ".."},
    {"Length16ReadsALongMask", 16, 0x8001, LongForm::k4, 14, ".." + hex_run(1, 14) + ".."},
    {"Length16WithAOneByteLong", 16, 0x0001, LongForm::k1, 15, hex_run(1, 15) + ".."},
    {"Length20WithATwoByteLong", 20, 0x3FFF, LongForm::k2, 6, hex_run(1, 6) + std::string(28, '.')},
    {"Length32WithAFiveByteLong", 32, 0x80000001, LongForm::k5, 30, ".." + hex_run(1, 30) + ".."},
    {"AllVariantStoresNoBytes", 32, 0xFFFFFFFF, LongForm::k5, 0, std::string(64, '.')},
    {"LengthZeroStillReadsAMask", 0, 0, LongForm::kShortest, 0, ""},
};

TEST(TreeReader, MasksMarkVariantPositionsFromTheHighBitDown) {
  for (const MaskCase& c : kMaskCases) {
    SCOPED_TRACE(c.what);
    BodyWriter w;
    w.packed15(1);
    w.byte(c.length);
    if (c.length < 16) w.packed15(static_cast<uint16_t>(c.mask));
    else w.packed32(c.mask, c.form);
    for (int i = 1; i <= c.fixed_count; ++i) w.byte(static_cast<uint8_t>(i));
    one_module_leaf(w);
    LoadedSignature sig(sig_file(w.bytes(), 1));
    ASSERT_NE(sig.header(), nullptr) << ::testing::PrintToString(sig.messages());
    const SigChild& child = sig.root().children()[0];
    EXPECT_EQ(child.pattern_length, c.length);
    EXPECT_EQ(pattern_text(child), c.expected);
    EXPECT_STREQ(child.node->modules()[0].libfuncs[0].name, "_f");
  }
}

// Libfuncs of one module: an optional flag byte (-1: none) and a delta each.
struct LibfuncStep {
  int flag_byte;
  uint16_t delta;
  int16_t offset;  // expected
  uint8_t flags;   // expected
};

struct OffsetCase {
  const char* what;
  std::vector<LibfuncStep> steps;
};

const OffsetCase kOffsetCases[] = {
    {"NegativeFlagSubtractsAndTheOffsetRunsOn", {{0x10, 8, -8, 0}, {-1, 3, -5, 0}}},
    {"OffsetsWrapIn16Bits", {{-1, 0x7FFF, 0x7FFF, 0}, {-1, 1, INT16_MIN, 0}, {-1, 0x7FFF, -1, 0}}},
    {"NegativeBitIsClearedOtherFlagsKept", {{0x13, 2, -2, 0x03}, {0x1F, 0x20, -0x22, 0x0F}}},
    {"FlagByteZeroIsConsumed", {{0x00, 5, 5, 0}, {0x08, 1, 6, 0x08}}},
};

TEST(TreeReader, LibfuncOffsetsAndFlags) {
  for (const OffsetCase& c : kOffsetCases) {
    SCOPED_TRACE(c.what);
    BodyWriter w;
    leaf_start(w);
    w.packed15(1);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      w.packed15(c.steps[i].delta);
      if (c.steps[i].flag_byte >= 0) w.byte(static_cast<uint8_t>(c.steps[i].flag_byte));
      w.raw("_n" + std::to_string(i));
      w.byte(i + 1 < c.steps.size() ? SIG_F_NEXT_LIBFUNC : 0);
    }
    LoadedSignature sig(sig_file(w.bytes(), 1));
    ASSERT_NE(sig.header(), nullptr) << ::testing::PrintToString(sig.messages());
    const SigModule& m = sig.root().modules()[0];
    ASSERT_EQ(m.libfunc_count, c.steps.size());
    for (size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(m.libfuncs[i].name, "_n" + std::to_string(i));
      EXPECT_EQ(m.libfuncs[i].offset, c.steps[i].offset) << i;
      EXPECT_EQ(m.libfuncs[i].flags, c.steps[i].flags) << i;
    }
  }
}

struct ReferenceCase {
  const char* what;
  uint16_t offset;
  std::string stored;
  std::string name;     // expected
  int16_t read_offset;  // expected
};

const ReferenceCase kReferenceCases[] = {
    {"EndingInNulIsNegative", 5, std::string("_c\0", 3), "_c", -5},
    {"WithoutNulIsPositive", 7, "ab", "ab", 7},
    {"EmptyStaysPositive", 5, "", "", 5},
    {"LoneNulIsEmptyAndNegative", 5, std::string("\0", 1), "", -5},
    {"InnerNulEndsTheNameOnly", 3, std::string("a\0b", 3), "a", 3},
    {"LargestOffset", 0x7FFF, std::string("x\0", 2), "x", -0x7FFF},
    {"BlanksAndControlBytesAreKept", 1, "a b\n", "a b\n", 1},
};

TEST(TreeReader, References) {
  for (const ReferenceCase& c : kReferenceCases) {
    SCOPED_TRACE(c.what);
    BodyWriter w;
    leaf_start(w);
    w.packed15(1);
    w.packed15(0);
    w.raw("_f");
    w.byte(SIG_F_REFERENCE);
    w.packed15(c.offset);
    w.byte(static_cast<uint8_t>(c.stored.size()));
    w.raw(c.stored);
    LoadedSignature sig(sig_file(w.bytes(), 1));
    ASSERT_NE(sig.header(), nullptr) << ::testing::PrintToString(sig.messages());
    const SigModule& m = sig.root().modules()[0];
    EXPECT_EQ(m.referenced_name, c.name);
    EXPECT_EQ(m.reference_offset, c.read_offset);
    EXPECT_EQ(m.tail_offset, kSigNoTail);
  }
}

TEST(TreeReader, LeavesFillTheModuleArrayInFileOrderAcrossCrcGroups) {
  // Two leaves of two CRC groups each; the second leaf's modules follow the
  // first leaf's in the one module array.
  DraftTree tree;
  tree.nodes.resize(3);
  for (size_t leaf = 1; leaf <= 2; ++leaf) {
    tree.nodes[0].children.push_back(DraftChild{{PatternByte{1, static_cast<uint8_t>(leaf)}}, leaf, 0});
    for (int i = 0; i < 3; ++i) {
      DraftModule m;
      m.crc_length = static_cast<uint8_t>(leaf);
      m.crc_value = static_cast<uint16_t>(i < 2 ? 0x1111 : 0x2222);
      m.length = static_cast<uint16_t>(leaf * 10 + static_cast<size_t>(i));
      m.libfuncs.push_back(DraftLibfunc{"_m" + std::to_string(leaf) + std::to_string(i), 0, 0});
      tree.nodes[leaf].modules.push_back(m);
    }
  }
  std::string body;
  DraftError error;
  ASSERT_TRUE(encode_tree(tree, &body, &error)) << error.message;
  LoadedSignature sig(sig_file(body, 6));
  ASSERT_NE(sig.header(), nullptr) << ::testing::PrintToString(sig.messages());
  const SigNode& first = *sig.root().children()[0].node;
  const SigNode& second = *sig.root().children()[1].node;
  ASSERT_EQ(first.count, 3);
  ASSERT_EQ(second.count, 3);
  EXPECT_EQ(second.modules(), first.modules() + 3);
  for (int i = 0; i < 6; ++i) {
    const SigModule& m = first.modules()[i];
    size_t leaf = 1 + static_cast<size_t>(i / 3);
    EXPECT_EQ(m.length, leaf * 10 + static_cast<size_t>(i % 3));
    EXPECT_EQ(m.crc_length, leaf);
    EXPECT_EQ(m.crc_value, i % 3 < 2 ? 0x1111 : 0x2222);
  }
}

// A leaf of `modules` modules "_" of one CRC group.
std::string wide_leaf(size_t modules) {
  BodyWriter w;
  leaf_start(w);
  for (size_t i = 0; i < modules; ++i) {
    w.packed15(0);
    w.packed15(0);
    w.raw("_");
    w.byte(i + 1 < modules ? SIG_F_NEXT_MODULE : 0);
  }
  return w.take();
}

// `levels` inner nodes, each with one child of an empty pattern, over a leaf.
std::string nested(size_t levels) {
  BodyWriter w;
  for (size_t i = 0; i < levels; ++i) {
    w.packed15(1);
    w.byte(0);
    w.packed15(0);
  }
  one_module_leaf(w);
  return w.take();
}

TEST(TreeReader, LimitsThatRealFilesStayFarBelowAreAccepted) {
  LoadedSignature deep(sig_file(nested(kSigMaxTreeDepth), 1));
  EXPECT_NE(deep.header(), nullptr) << ::testing::PrintToString(deep.messages());
  LoadedSignature wide(sig_file(wide_leaf(0xFFFF), 0xFFFF));
  ASSERT_NE(wide.header(), nullptr) << ::testing::PrintToString(wide.messages());
  EXPECT_EQ(wide.root().count, 0xFFFF);
  BodyWriter w;
  leaf_start(w);
  w.packed15(0);
  w.packed15(0);
  w.raw(std::string(1023, 'n'));
  w.byte(0);
  LoadedSignature long_name(sig_file(w.bytes(), 1));
  ASSERT_NE(long_name.header(), nullptr) << ::testing::PrintToString(long_name.messages());
  EXPECT_EQ(std::string(long_name.root().modules()[0].libfuncs[0].name), std::string(1023, 'n'));
}

// Names of every length up to 1023 bytes, so that many of them straddle the
// reader's input buffer, some right at its edge, with and without flag bytes.
TEST(TreeReader, NamesOfEveryLengthAcrossTheInputBuffer) {
  constexpr size_t kModules = 1023;
  auto name_of = [](size_t i) { return std::string(i + 1, static_cast<char>('!' + i % 90)); };
  BodyWriter w;
  leaf_start(w);
  for (size_t i = 0; i < kModules; ++i) {
    w.packed15(0);
    w.packed15(0);
    if (i % 3 == 0) w.byte(SIG_LF_D);
    w.raw(name_of(i));
    w.byte(i + 1 < kModules ? SIG_F_NEXT_MODULE : 0);
  }
  LoadedSignature sig(sig_file(w.bytes(), kModules));
  ASSERT_NE(sig.header(), nullptr) << ::testing::PrintToString(sig.messages());
  ASSERT_EQ(sig.root().count, kModules);
  for (size_t i = 0; i < kModules; ++i) {
    const Libfunc& lf = sig.root().modules()[i].libfuncs[0];
    ASSERT_EQ(lf.name, name_of(i)) << i;
    ASSERT_EQ(lf.flags, i % 3 == 0 ? SIG_LF_D : 0) << i;
  }
}

struct BadTree {
  const char* defect;
  std::string body;
  uint32_t module_count;
  long position;  // of the format message, from the start of the body
};

std::vector<BadTree> bad_trees() {
  std::vector<BadTree> cases;
  cases.push_back({"EmptyBody", "", 1, 0});
  cases.push_back({"RootLeafOfOneByte", bytes({0x00}), 1, 1});
  cases.push_back({"PatternLength33", bytes({0x01, 0x21, 0x00}), 1, 2});
  std::string long_name = bytes({0x00, 0x00, 0x00, 0x00, 0x01, 0x00}) + std::string(1024, 'n') + bytes({0x00});
  cases.push_back({"NameOf1024Bytes", long_name, 1, 6 + 1024});
  std::string two = bytes({0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x5F, SIG_F_NEXT_MODULE, 0x01, 0x00, 0x5F, 0x00});
  cases.push_back({"MoreModulesThanTheHeaderCounts", two, 1, 8});
  cases.push_back({"NestedDeeperThanTheLimit", nested(kSigMaxTreeDepth + 1), 1, 3 * kSigMaxTreeDepth + 1});
  cases.push_back({"LeafOfMoreThan65535Modules", wide_leaf(0x10000), 0x10000, 4 + 4 * 0xFFFF});
  std::string cut_reference = bytes({0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x5F, SIG_F_REFERENCE, 0x01, 0x05, 'a', 'b'});
  cases.push_back({"ReferenceNameCutShort", cut_reference, 1, 12});
  return cases;
}

TEST(TreeReader, FaultsGiveTheFormatMessageWhereReadingStopped) {
  for (const BadTree& c : bad_trees()) {
    SCOPED_TRACE(c.defect);
    LoadedSignature sig(sig_file(c.body, c.module_count));
    EXPECT_EQ(sig.header(), nullptr);
    EXPECT_EQ(sig.messages(), std::vector<std::string>{format_error_at(kBodyStart + c.position)});
    EXPECT_EQ(g_reader.input, nullptr);
  }
}

// A valid file cut at every length fails with one clean message: the format
// message at the cut for a plain file; for a compressed one the input/output
// message once the cut lies in the stream. The sanitizer build checks that
// nothing leaks and nothing is read outside its buffer.
TEST(TreeReader, EveryTruncationFailsCleanly) {
  DraftTree tree = random_tree(7, 12);
  std::string body;
  DraftError error;
  ASSERT_TRUE(encode_tree(tree, &body, &error)) << error.message;
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    std::string file = sig_file(body, 12, compressed);
    {
      LoadedSignature whole(file);
      ASSERT_NE(whole.header(), nullptr) << ::testing::PrintToString(whole.messages());
    }
    for (size_t cut = 0; cut < file.size(); ++cut) {
      SCOPED_TRACE(cut);
      LoadedSignature sig(file.substr(0, cut));
      EXPECT_EQ(sig.header(), nullptr);
      bool in_stream = compressed && static_cast<long>(cut) >= kBodyStart;
      std::string expected = in_stream ? kIoError : format_error_at(static_cast<long>(cut));
      EXPECT_EQ(sig.messages(), std::vector<std::string>{expected});
      EXPECT_EQ(g_reader.input, nullptr);
    }
  }
}

}  // namespace

namespace {

// Payload bytes of every block of an arena chain.
size_t chain_bytes(const SigArenaBlock* block) {
  size_t bytes = 0;
  for (; block != nullptr; block = block->link) bytes += kSigArenaPayload;
  return bytes;
}

// Every node of a deep tree claims 32,767 children but holds one: a few
// kilobytes of body. Child records are reserved as the children come, so the
// decoder's memory stays near the size of the body instead of reaching a
// gigabyte (a 40-byte record for each claimed child at each level).
TEST(TreeReader, ClaimedChildrenReserveMemoryOnlyAsTheyAreRead) {
  BodyWriter w;
  for (int level = 0; level < 1000; ++level) {
    w.packed15(0x7FFF);  // children claimed
    w.byte(0);           // the one child: pattern length 0
    w.packed15(0);       // and its mask
  }
  std::string body = w.bytes();
  SigInput input = SigInput::bytes(body.data(), body.size());
  g_reader.input = &input;
  g_reader.end_of_data = false;
  arena_reset(g_reader.tree_arena);
  SigNode root{};
  EXPECT_EQ(read_node(&root), SIG_FORMAT);
  EXPECT_LT(chain_bytes(g_reader.tree_arena.chain), size_t{2} << 20);
  free_chain(g_reader.tree_arena.chain);
  arena_reset(g_reader.tree_arena);
  g_reader.input = nullptr;
}

// A node whose children outgrow the first reservation several times keeps all
// of them, in order, after its array has moved.
TEST(TreeReader, ManyChildrenSurviveTheGrowthOfTheirArray) {
  BodyWriter w;
  const int children = 1000;
  w.packed15(children);
  for (int i = 0; i < children; ++i) {
    w.byte(2);
    w.packed15(0);
    w.byte(i & 0xFF);
    w.byte(i >> 8);
    one_module_leaf(w);
  }
  LoadedSignature sig(sig_file(w.bytes(), children));
  ASSERT_NE(sig.header(), nullptr) << ::testing::PrintToString(sig.messages());
  ASSERT_EQ(sig.root().count, children);
  for (int i = 0; i < children; ++i) {
    const SigChild& child = sig.root().children()[i];
    ASSERT_EQ(child.pattern_length, 2);
    EXPECT_EQ(child.pattern[0].value, i & 0xFF);
    EXPECT_EQ(child.pattern[1].value, i >> 8);
    EXPECT_EQ(child.node->leaf, 1);
    EXPECT_STREQ(child.node->modules()[0].libfuncs[0].name, "_f");
  }
}

}  // namespace
