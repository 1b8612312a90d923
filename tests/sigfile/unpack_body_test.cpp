// Compressed bodies: the inflater on its own, fed in pieces, and the load of
// compressed files with every fault of the stream.
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "sigfile/reader_state.h"
#include "sigfile/unpack_body.h"
#include "sigfile/writer/body_writer.h"
#include "sigfile/writer/random_draft.h"
#include "sigfile/writer/tree_encoder.h"
#include "signature_fixture.h"

namespace {

using zav::test::dump_of;
using zav::test::format_error_at;
using zav::test::kIoError;
using zav::test::LoadedSignature;
using zav::test::LoadFrom;
using zav::test::sig_file;
using zav::test::sig_file_with_stream;

// The body of a random tree of `modules` modules.
std::string random_body(uint32_t seed, size_t modules) {
  std::string body;
  DraftError error;
  EXPECT_TRUE(encode_tree(random_tree(seed, modules), &body, &error)) << error.message;
  return body;
}

// Memory ends for inflate_body: input handed out `piece` bytes at a time at
// most, output taken up to `room` bytes in all.
struct MemoryEnds {
  std::string input;
  size_t piece = kInflateInputPiece;
  size_t read = 0;
  std::string output;
  size_t room = SIZE_MAX;
  bool asked_for_other_sizes = false;

  static long give(void* context, unsigned char* buffer, size_t size) {
    auto* self = static_cast<MemoryEnds*>(context);
    if (size != kInflateInputPiece) self->asked_for_other_sizes = true;
    size_t n = std::min({size, self->piece, self->input.size() - self->read});
    std::copy_n(self->input.data() + self->read, n, buffer);
    self->read += n;
    return static_cast<long>(n);
  }
  static size_t take(void* context, const unsigned char* buffer, size_t count) {
    auto* self = static_cast<MemoryEnds*>(context);
    size_t n = std::min(count, self->room - self->output.size());
    self->output.append(reinterpret_cast<const char*>(buffer), n);
    return n;
  }
  InflateResult run() { return inflate_body(give, take, this); }
};

// The kinds of the blocks of a raw DEFLATE stream, in order (0 stored,
// 1 fixed codes, 2 codes of its own), found by stopping zlib at every block
// boundary and reading the next block's three header bits (final, kind).
std::vector<int> block_kinds(const std::string& stream) {
  std::vector<int> kinds;
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return kinds;
  auto* start = reinterpret_cast<const unsigned char*>(stream.data());
  z.next_in = const_cast<unsigned char*>(start);
  z.avail_in = static_cast<uInt>(stream.size());
  std::vector<unsigned char> sink(1 << 16);
  int unused = 0;  // bits of the last byte taken that belong to the next block
  for (;;) {
    const unsigned char* p = z.next_in;
    unsigned header = unused >= 3 ? p[-1] >> (8 - unused)
                                  : (unused != 0 ? p[-1] >> (8 - unused) : 0) | (z.avail_in != 0 ? p[0] << unused : 0);
    kinds.push_back(static_cast<int>(header >> 1 & 3));
    int rc;
    do {
      z.next_out = sink.data();
      z.avail_out = static_cast<uInt>(sink.size());
      rc = inflate(&z, Z_BLOCK);
    } while (rc == Z_OK && !(z.data_type & 128));
    if (rc != Z_OK || (header & 1) != 0) break;
    unused = z.data_type & 7;
  }
  inflateEnd(&z);
  return kinds;
}

// A leaf of 200 modules whose names are random letters of "abcd": bytes of
// uneven frequency, for which every kind of block pays in its place.
std::string skewed_body() {
  BodyWriter w;
  w.packed15(0);
  w.byte(0);
  w.word(0);
  uint32_t state = 1;
  for (int i = 0; i < 200; ++i) {
    w.packed15(static_cast<uint16_t>(i));
    w.packed15(0);
    std::string name;
    for (int k = 0; k < 16; ++k) {
      state = state * 1103515245 + 12345;
      name += "abcd"[state >> 16 & 3];
    }
    w.raw(name);
    w.byte(i + 1 < 200 ? SIG_F_NEXT_MODULE : 0);
  }
  return w.take();
}

TEST(InflateBody, StoredFixedAndDynamicBlocksUnpackToTheirConcatenation) {
  std::string body = skewed_body();
  std::string stream;
  ASSERT_TRUE(deflate_raw(body, DeflateLayout::kStoredFixedDynamic, &stream));
  EXPECT_EQ(block_kinds(stream), (std::vector<int>{0, 1, 2}));
  for (size_t piece : {size_t{1}, size_t{7}, kInflateInputPiece}) {
    SCOPED_TRACE(piece);
    MemoryEnds ends;
    ends.input = stream;
    ends.piece = piece;
    EXPECT_EQ(ends.run(), INFLATE_OK);
    EXPECT_EQ(ends.output, body);
    EXPECT_FALSE(ends.asked_for_other_sizes);
  }
}

TEST(InflateBody, StopsAtTheFinalBlock) {
  std::string body = random_body(4, 20);
  MemoryEnds ends;
  ASSERT_TRUE(deflate_raw(body, DeflateLayout::kBest, &ends.input));
  ends.input += std::string(5000, '\x07');  // bytes that would be an invalid block
  EXPECT_EQ(ends.run(), INFLATE_OK);
  EXPECT_EQ(ends.output, body);
}

std::string good_stream() {
  std::string stream;
  deflate_raw(random_body(5, 30), DeflateLayout::kBest, &stream);
  return stream;
}

struct StreamCase {
  const char* defect;
  std::string stream;
  InflateResult result;
  const char* message;  // of the load
};

std::vector<StreamCase> stream_cases() {
  std::string good = good_stream();
  return {
      {"EmptyStream", "", INFLATE_INPUT_ENDED, kIoError},
      {"CutInTheMiddle", good.substr(0, good.size() / 2), INFLATE_INPUT_ENDED, kIoError},
      {"LastByteMissing", good.substr(0, good.size() - 1), INFLATE_INPUT_ENDED, kIoError},
      {"FirstBlockOfType3", std::string("\x07\x00\x00\x00", 4), INFLATE_INVALID,
       "2: signature file format error (file pos=0)"},
      {"StoredLengthCheckFails", std::string("\x01\x05\x00\x00\x00hello", 10), INFLATE_INVALID,
       "2: signature file format error (file pos=0)"},
      {"DistanceBeforeTheFirstByte", std::string("\x03\x02\x00", 3), INFLATE_INVALID,
       "2: signature file format error (file pos=0)"},
  };
}

TEST(InflateBody, StreamFaults) {
  for (const StreamCase& c : stream_cases()) {
    SCOPED_TRACE(c.defect);
    MemoryEnds ends;
    ends.input = c.stream;
    EXPECT_EQ(ends.run(), c.result);
  }
}

TEST(InflateBody, ShortWriteStopsTheUnpacking) {
  MemoryEnds ends;
  ends.input = good_stream();
  ends.room = 10;
  EXPECT_EQ(ends.run(), INFLATE_SHORT_WRITE);
}

TEST(UnpackBody, CompressedFilesLoadLikePlainOnes) {
  std::string body = skewed_body();
  std::string three_blocks = sig_file(body, 200, true, DeflateLayout::kStoredFixedDynamic);
  ASSERT_EQ(block_kinds(three_blocks.substr(zav::test::kBodyStart)), (std::vector<int>{0, 1, 2}));
  LoadedSignature plain(sig_file(body, 200));
  ASSERT_NE(plain.header(), nullptr) << ::testing::PrintToString(plain.messages());
  std::string expected = dump_of(plain.root());
  struct Variant {
    const char* what;
    std::string file;
  };
  std::string best = sig_file(body, 200, true);
  const Variant variants[] = {
      {"Best", best},
      {"StoredFixedDynamic", three_blocks},
      {"GarbageAfterTheFinalBlock", best + "trailing bytes that are never read"},
  };
  for (const Variant& v : variants) {
    for (LoadFrom from : {LoadFrom::kBytes, LoadFrom::kFile}) {
      SCOPED_TRACE(std::string(v.what) + (from == LoadFrom::kFile ? " from a file" : " from bytes"));
      LoadedSignature sig(v.file, from);
      ASSERT_NE(sig.header(), nullptr) << ::testing::PrintToString(sig.messages());
      EXPECT_TRUE(sig.messages().empty());
      EXPECT_EQ(sig.header()->features, SIG_FEATURE_COMPRESSED);
      EXPECT_EQ(dump_of(sig.root()), expected);
    }
  }
}

// A body of some megabytes: unpacked into memory, which grows many times over,
// it loads as it does through the temporary file.
TEST(UnpackBody, LargeBodiesLoadTheSameFromBytesAndFromAFile) {
  const size_t modules = 60000;
  std::string file = sig_file(random_body(6, modules), modules, true);
  LoadedSignature from_file(file, LoadFrom::kFile);
  ASSERT_NE(from_file.header(), nullptr) << ::testing::PrintToString(from_file.messages());
  LoadedSignature from_bytes(file, LoadFrom::kBytes);
  ASSERT_NE(from_bytes.header(), nullptr) << ::testing::PrintToString(from_bytes.messages());
  EXPECT_EQ(dump_of(from_bytes.root()), dump_of(from_file.root()));
}

TEST(UnpackBody, StreamFaultsGiveTheirMessages) {
  for (const StreamCase& c : stream_cases()) {
    for (LoadFrom from : {LoadFrom::kBytes, LoadFrom::kFile}) {
      SCOPED_TRACE(std::string(c.defect) + (from == LoadFrom::kFile ? " from a file" : " from bytes"));
      LoadedSignature sig(sig_file_with_stream(c.stream, 1), from);
      EXPECT_EQ(sig.header(), nullptr);
      EXPECT_EQ(sig.messages(), std::vector<std::string>{c.message});
      EXPECT_EQ(g_reader.input, nullptr);
    }
  }
}

TEST(UnpackBody, TreeFaultPositionsCountFromTheStartOfTheUnpackedData) {
  // A pattern of length 33 right after the root's count.
  for (LoadFrom from : {LoadFrom::kBytes, LoadFrom::kFile}) {
    LoadedSignature sig(sig_file(std::string("\x01\x21\x00", 3), 1, true), from);
    EXPECT_EQ(sig.header(), nullptr);
    EXPECT_EQ(sig.messages(), std::vector<std::string>{format_error_at(2)});
  }
}

}  // namespace
