// Running Microsoft names through the public demangle entry, and the shape of
// the case tables that the tests of this scheme share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "demangle/demangle.h"

namespace zav::test {

// One decoding: the result word, the text (when the result is not negative)
// and whether the input came back byte for byte.
struct MsDecoded {
  int32_t result = 0;
  std::string text;
  bool input_restored = false;
};

// Decodes `mangled` from a writable copy with a buffer of `outsize` bytes.
inline MsDecoded ms_decode(const std::string& mangled, uint32_t flags = 0, int32_t outsize = 4096) {
  std::string input = mangled;
  std::string out(outsize > 0 ? static_cast<size_t>(outsize) : 1, '\x7f');
  MsDecoded decoded;
  decoded.result = demangle(&out[0], outsize, &input[0], flags);
  decoded.input_restored = input == mangled;
  if (decoded.result >= 0) decoded.text = out.c_str();
  return decoded;
}

// A name and the text it decodes to. `info` is the whole result word where
// the case is about it, 0 where only the text is checked.
struct MsCase {
  const char* mangled;
  uint32_t flags;
  const char* text;
  uint32_t info;
};

inline std::ostream& operator<<(std::ostream& os, const MsCase& c) {
  return os << c.mangled << " (flags 0x" << std::hex << c.flags << std::dec << ")";
}

// Checks that `c` decodes to its text (and result word, where given) and
// leaves its input as it was.
inline void expect_decodes(const MsCase& c) {
  const MsDecoded decoded = ms_decode(c.mangled, c.flags);
  EXPECT_TRUE(decoded.input_restored);
  ASSERT_GE(decoded.result, 0) << "result " << decoded.result;
  EXPECT_EQ(decoded.text, c.text);
  if (c.info != 0) {
    EXPECT_EQ(static_cast<uint32_t>(decoded.result), c.info) << std::hex << decoded.result;
  }
}

// Runs `check` on every row of a table, naming the row in any failure.
template <class Row, size_t N, class Check>
void for_each_row(const Row (&rows)[N], Check check) {
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row));
    check(row);
  }
}

// Checks every row of a table of names and texts.
template <size_t N>
void expect_all_decode(const MsCase (&rows)[N]) {
  for_each_row(rows, expect_decodes);
}

// A name that must be rejected, with the result it must give.
struct MsInvalid {
  const char* mangled;
  uint32_t flags;
  int32_t result;
  const char* why;
};

inline std::ostream& operator<<(std::ostream& os, const MsInvalid& c) {
  return os << c.mangled << " (" << c.why << ")";
}

}  // namespace zav::test
