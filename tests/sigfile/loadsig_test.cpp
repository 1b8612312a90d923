/*
 * Tests loading a signature header from a byte span or from a file. Version-6 fields come out
 * little-endian, versions 4 and 5 become a version-6 record, and an empty library name is kept.
 * Every damaged header fails with exactly one message, and paths that cannot be opened fail
 * silently. A second load starts from fresh arenas. HeaderTest captures the reader's messages for
 * the whole test and owns a temporary directory. Each record that loads is released with
 * free_signature. free_signature and add_libfunc are also exercised on their own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "captured_messages.h"
#include "sig_image.h"
#include "sigfile/loadsig.h"
#include "sigfile/reader_state.h"
#include "temp_dir.h"

namespace {

using zav::test::CapturedMessages;
using zav::test::SigImage;
using zav::test::TempDir;

class HeaderTest : public ::testing::Test {
 protected:
  SigHeader* load(const std::string& bytes) { return load_signature_bytes(bytes.data(), bytes.size()); }
  // Writes the bytes to the same "t.sig" each time, so every call replaces the previous file
  // before it is loaded.
  SigHeader* load_file(const std::string& bytes) { return load_signature(dir.write("t.sig", bytes).c_str()); }
  TempDir dir;
  CapturedMessages messages;
};

TEST_F(HeaderTest, Version6FieldsAreDecodedLittleEndian) {
  SigImage img;
  img.processor = 13;
  img.file_types = 0x01020304;
  img.os_types = 0x0506;
  img.app_types = 0x0708;
  img.features = 0x0B;
  img.ctype_crc = 0x1A2B;
  img.ctype_name = "ctypeA";
  img.alt_ctype_crc = 0x3C4D;
  img.module_count = 7;
  img.library_name = "Visual C++ run time";
  SigHeader* h = load(img.bytes());
  ASSERT_NE(h, nullptr);
  // The magic is compared as exactly six bytes, so no terminator is expected after it.
  EXPECT_EQ(std::string(h->magic, 6), "ZAVSGN");
  EXPECT_EQ(h->version, 6);
  EXPECT_EQ(h->processor_id, 13);
  EXPECT_EQ(h->file_types, 0x01020304u);
  EXPECT_EQ(h->os_types, 0x0506);
  EXPECT_EQ(h->app_types, 0x0708);
  EXPECT_EQ(h->features, 0x0B);
  EXPECT_EQ(h->ctype_crc, 0x1A2B);
  EXPECT_EQ(std::string(h->ctype_name, 6), "ctypeA");
  EXPECT_EQ(h->alt_ctype_crc, 0x3C4D);
  EXPECT_EQ(h->module_count, 7);
  EXPECT_STREQ(h->library_name, "Visual C++ run time");
  EXPECT_NE(h->root, nullptr);
  EXPECT_TRUE(messages.all().empty());
  free_signature(h);
}

TEST_F(HeaderTest, OlderVersionsTakeTheOldCountAndTheirOwnNameOffset) {
  for (uint8_t version : {4, 5}) {
    SCOPED_TRACE(static_cast<int>(version));
    SigImage img;
    img.version = version;
    img.old_module_count = 0x0102;
    img.module_count = 0;  // absent from these headers
    img.alt_ctype_crc = 0x7777;
    img.library_name = "ABCDEFGH";
    SigHeader* h = load(img.bytes());
    ASSERT_NE(h, nullptr);
    // Whatever version the file holds, the loaded record reports 6.
    EXPECT_EQ(h->version, 6);
    // For these versions the count comes from the old count field; the version-6 field was written
    // as 0 and is ignored.
    EXPECT_EQ(h->module_count, 0x0102);
    EXPECT_STREQ(h->library_name, "ABCDEFGH");
    // Version 4 has no alternate ctype CRC: the record keeps the two bytes
    // that stand at offsets 35 and 36, the first two name bytes.
    EXPECT_EQ(h->alt_ctype_crc, version == 4 ? 0x4241 : 0x7777);
    free_signature(h);
  }
}

TEST_F(HeaderTest, EmptyLibraryName) {
  SigImage img;
  img.library_name = "";
  SigHeader* h = load(img.bytes());
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(h->library_name, "");
  free_signature(h);
}

TEST_F(HeaderTest, EveryBadHeaderIsRejectedWithItsMessage) {
  for (const zav::test::DamagedHeader& c : zav::test::damaged_headers()) {
    for (bool from_file : {false, true}) {
      SCOPED_TRACE(std::string(c.defect) + (from_file ? " from a file" : " from bytes"));
      // A fresh capture per case, so the count of exactly one message belongs to this case alone.
      CapturedMessages one_case;
      EXPECT_EQ(from_file ? load_file(c.bytes) : load(c.bytes), nullptr);
      ASSERT_EQ(one_case.all().size(), 1u);
      // Every reader message carries the "2: " prefix ahead of the defect's own text.
      EXPECT_EQ(one_case.all()[0], "2: " + c.message);
      // After a failed load, the shared reader state must hold no pointer to the input it was
      // given.
      EXPECT_EQ(g_reader.input, nullptr) << "the reader keeps its input";
    }
  }
}

TEST_F(HeaderTest, UnopenablePathsFailWithoutAMessage) {
  EXPECT_EQ(load_signature(dir.file("missing.sig").c_str()), nullptr);
  // A directory is a path that exists but cannot be loaded; it fails the same silent way as a
  // missing file.
  EXPECT_EQ(load_signature(dir.path().c_str()), nullptr);
  EXPECT_TRUE(messages.all().empty());
}

TEST_F(HeaderTest, TwoLoadsInARowStartFromEmptyArenas) {
  SigImage img;
  SigHeader* first = load(img.bytes());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->tree_chain, nullptr);
  free_signature(first);
  SigHeader* second = load(img.bytes());
  ASSERT_NE(second, nullptr);
  // A single block in the second record's tree chain shows that nothing from the first load stayed
  // linked in.
  EXPECT_EQ(second->tree_chain->link, nullptr);
  free_signature(second);
}

TEST(FreeSignature, AcceptsNullAndAHalfBuiltRecord) {
  free_signature(nullptr);
  // sys_calloc zero-fills, so every field except root and library_name stays null; free_signature
  // must cope with such a partial record.
  auto* h = static_cast<SigHeader*>(sys_calloc(1, sizeof(SigHeader)));
  h->root = static_cast<SigNode*>(sys_calloc(1, sizeof(SigNode)));
  h->library_name = static_cast<char*>(sys_alloc(4));
  free_signature(h);  // the sanitizer build reports any leak or bad free
}

TEST(AddLibfunc, ForeignArrayIsReportedAndTheLoadGoesOn) {
  CapturedMessages messages;
  // Starts the list arena empty so add_libfunc's first array is the one checked below.
  arena_reset(g_reader.list_arena);
  Libfunc* a = add_libfunc(nullptr);
  Libfunc stranger{};
  // An array that is not the current one is reported, yet the current array still grows and is
  // returned.
  Libfunc* grown = add_libfunc(&stranger);
  EXPECT_EQ(grown, a);
  EXPECT_EQ(g_reader.libfunc_count, 2);
  ASSERT_EQ(messages.all().size(), 1u);
  EXPECT_EQ(messages.all()[0], "2: internal error in add_libfunc");
  // Frees the blocks and then resets, so later tests do not see a chain that was already freed.
  free_chain(g_reader.list_arena.chain);
  arena_reset(g_reader.list_arena);
}

}  // namespace
