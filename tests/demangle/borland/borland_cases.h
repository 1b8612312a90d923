// Borland names through the public demangle entry, and the shape of the case
// tables that the tests of this scheme share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "demangle/demangle.h"

namespace zav::test {

// One decoding: the result word, the text (when the result is not negative)
// and whether the input came back byte for byte.
struct BorlandDecoded {
  int32_t result = 0;
  std::string text;
  bool input_restored = false;
};

// Decodes `mangled` from a writable copy with a buffer of `outsize` bytes.
inline BorlandDecoded borland_decode(const std::string& mangled, uint32_t flags = 0, int32_t outsize = 8192) {
  std::string input = mangled;
  std::string out(outsize > 0 ? static_cast<size_t>(outsize) : 1, '\x7f');
  BorlandDecoded decoded;
  decoded.result = demangle(&out[0], outsize, &input[0], flags);
  decoded.input_restored = input == mangled;
  if (decoded.result >= 0) decoded.text = out.c_str();
  return decoded;
}

// A result word as text, for readable failures.
inline std::string hex(uint32_t word) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", word);
  return text;
}

// Result words, built from their fields.
constexpr uint32_t kBorland = DM_SCHEME_BORLAND;
constexpr uint32_t conv(uint32_t code) { return code; }
constexpr uint32_t access(uint32_t value) { return value << DMI_ACCESS_SHIFT; }
constexpr uint32_t args(uint32_t count) { return count << DMI_ARGCOUNT_SHIFT; }
constexpr uint32_t kind(uint32_t value) { return value << DMI_NAME_KIND_SHIFT; }
constexpr uint32_t kMember = access(DMI_ACCESS_MEMBER);
constexpr uint32_t kVtable = access(DMI_ACCESS_VTABLE);

// A name, the flags it is decoded with, its text and its whole result word.
struct BorlandCase {
  std::string mangled;
  uint32_t flags;
  std::string text;
  uint32_t result;
};

inline std::ostream& operator<<(std::ostream& os, const BorlandCase& c) {
  return os << c.mangled << " (flags 0x" << std::hex << c.flags << std::dec << ")";
}

// Tables of BorlandCase: the text and the whole result word.
class BorlandDecodes : public ::testing::TestWithParam<BorlandCase> {};

// A name that must be rejected, with the result it must give and why.
struct BorlandRejected {
  std::string mangled;
  uint32_t flags;
  int32_t result;
  const char* why;
};

inline std::ostream& operator<<(std::ostream& os, const BorlandRejected& c) {
  return os << c.mangled << " (" << c.why << ")";
}

// Tables of BorlandRejected.
class BorlandRejects : public ::testing::TestWithParam<BorlandRejected> {};

// A length-prefixed name: `name` preceded by its length in decimal.
inline std::string sized(const std::string& name) { return std::to_string(name.size()) + name; }

// `text` repeated `count` times, with `separator` between the copies.
inline std::string repeated(const std::string& text, int count, const std::string& separator = "") {
  std::string all;
  for (int i = 0; i < count; ++i) all += (i > 0 ? separator : "") + text;
  return all;
}

}  // namespace zav::test
