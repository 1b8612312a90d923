// The reader's input: a byte span keeps its position inside its bytes, and the
// callbacks form hands every read and seek to its callbacks.
#include <gtest/gtest.h>

#include <string>

#include "sigfile/sig_input.h"

namespace {

struct SeekCase {
  const char* what;
  long offset;
  SysSeekOrigin origin;
  // -1 marks a seek that must fail.
  long result;  // the new position, or -1
};

// From position 2 of a span of 5 bytes.
const SeekCase kSeekCases[] = {
    {"ToTheStart", 0, SYS_SEEK_SET, 0},
    {"ToTheEnd", 0, SYS_SEEK_END, 5},
    {"BackOne", -1, SYS_SEEK_CUR, 1},
    {"BeforeTheStart", -3, SYS_SEEK_CUR, -1},
    {"PastTheEnd", 1, SYS_SEEK_END, -1},
    {"NegativeFromTheStart", -1, SYS_SEEK_SET, -1},
};

TEST(SigInput, ASpanSeeksOnlyWithinItsBytes) {
  const std::string bytes = "ABCDE";
  for (const SeekCase& c : kSeekCases) {
    SCOPED_TRACE(c.what);
    SigInput input = SigInput::bytes(bytes.data(), bytes.size());
    ASSERT_EQ(input.seek(2, SYS_SEEK_SET), 2);
    EXPECT_EQ(input.seek(c.offset, c.origin), c.result);
    // A failed seek leaves the position where it was, at 2.
    EXPECT_EQ(input.tell(), c.result >= 0 ? c.result : 2);
  }
}

TEST(SigInput, ASpanReadsUpToItsEndAndHandsOverTheRest) {
  const std::string bytes = "ABCDE";
  SigInput input = SigInput::bytes(bytes.data(), bytes.size());
  char piece[4] = {};
  EXPECT_EQ(input.read(piece, 3), 3u);
  EXPECT_EQ(std::string(piece, 3), "ABC");
  // Only two bytes remain, so the read returns 2 instead of 4.
  EXPECT_EQ(input.read(piece, 4), 2u);
  EXPECT_EQ(std::string(piece, 2), "DE");
  EXPECT_EQ(input.read(piece, 4), 0u);
  input.seek(1, SYS_SEEK_SET);
  size_t count = 0;
  // Hands out a pointer into the span from the current position and moves the position to the end.
  const uint8_t* rest = input.take_rest(&count);
  ASSERT_EQ(count, 4u);
  EXPECT_EQ(rest, reinterpret_cast<const uint8_t*>(bytes.data()) + 1) << "the rest is not copied";
  EXPECT_EQ(input.tell(), 5);
}

// A stream of ten bytes "0123456789" that records what it was asked.
struct Counted {
  long position = 0;
  size_t reads = 0;

  static size_t read(void* context, void* buffer, size_t count) {
    auto* self = static_cast<Counted*>(context);
    ++self->reads;
    size_t n = 0;
    // Serves the digit for each position until position 10, so reads stop short at the end.
    for (; n < count && self->position < 10; ++n) static_cast<char*>(buffer)[n] = static_cast<char>('0' + self->position++);
    return n;
  }
  static long seek(void* context, long offset, SysSeekOrigin origin) {
    auto* self = static_cast<Counted*>(context);
    // The target is computed from the origin; for example, SYS_SEEK_CUR from 4 with -1 gives 3.
    long target = (origin == SYS_SEEK_SET ? 0 : origin == SYS_SEEK_CUR ? self->position : 10) + offset;
    if (target < 0 || target > 10) return -1;
    return self->position = target;
  }
};

TEST(SigInput, CallbacksServeEveryReadAndSeek) {
  Counted stream;
  SigInput input = SigInput::callbacks(Counted::read, Counted::seek, &stream);
  char piece[4] = {};
  EXPECT_EQ(input.read(piece, 4), 4u);
  EXPECT_EQ(std::string(piece, 4), "0123");
  EXPECT_EQ(input.seek(-1, SYS_SEEK_CUR), 3);
  EXPECT_EQ(input.seek(0, SYS_SEEK_END), 10);
  // From 10, +1 would reach 11, which lies past the end and is refused.
  EXPECT_EQ(input.seek(1, SYS_SEEK_CUR), -1);
  size_t count = 1;
  // A callback input cannot hand over its rest: it returns null and sets the count to 0.
  EXPECT_EQ(input.take_rest(&count), nullptr);
  EXPECT_EQ(count, 0u);
  // The 4-byte read reached the callback exactly once, and none of the seeks read anything.
  EXPECT_EQ(stream.reads, 1u);
}

}  // namespace
