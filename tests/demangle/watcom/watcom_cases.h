// Running Watcom names through the public demangle entry, and the shape of the
// case tables that the tests of this scheme share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "demangle/demangle.h"

namespace zav::test {

// One decoding: the result word, the text (when the result is not negative)
// and whether the input came back byte for byte.
struct WatcomDecoded {
  int32_t result = 0;
  std::string text;
  bool input_restored = false;
};

// Decodes `mangled` from a writable copy with a buffer of `outsize` bytes.
inline WatcomDecoded watcom_decode(const std::string& mangled, uint32_t flags = 0, int32_t outsize = 4096) {
  std::string input = mangled;
  std::string out(outsize > 0 ? static_cast<size_t>(outsize) : 1, '\x7f');
  WatcomDecoded decoded;
  decoded.result = demangle(&out[0], outsize, &input[0], flags);
  decoded.input_restored = input == mangled;
  if (decoded.result >= 0) decoded.text = out.c_str();
  return decoded;
}

// A name, the text it decodes to and the whole result word.
struct WatcomCase {
  const char* mangled;
  uint32_t flags;
  const char* text;
  uint32_t result;
};

inline std::ostream& operator<<(std::ostream& os, const WatcomCase& c) {
  return os << c.mangled << " (flags 0x" << std::hex << c.flags << std::dec << ")";
}

// A name that must be rejected, with the result it must give.
struct WatcomInvalid {
  const char* mangled;
  uint32_t flags;
  int32_t result;
  const char* why;
};

inline std::ostream& operator<<(std::ostream& os, const WatcomInvalid& c) {
  return os << c.mangled << " (" << c.why << ")";
}

class WatcomDecodes : public testing::TestWithParam<WatcomCase> {};

// Result words, by their parts.
constexpr uint32_t kWatcom = DM_SCHEME_WATCOM;
constexpr uint32_t kTagged = DMI_MARK_27;
constexpr uint32_t kMember = DMI_ACCESS_MEMBER << DMI_ACCESS_SHIFT;
constexpr uint32_t kVtable = DMI_ACCESS_VTABLE << DMI_ACCESS_SHIFT;
constexpr uint32_t kFunction = DMI_CONV_GIVEN_NONE;
constexpr uint32_t kOperator = DMI_KIND_OPERATOR << DMI_NAME_KIND_SHIFT;
constexpr uint32_t kConstructor = DMI_KIND_CONSTRUCTOR << DMI_NAME_KIND_SHIFT;
constexpr uint32_t kDestructor = DMI_KIND_DESTRUCTOR << DMI_NAME_KIND_SHIFT;
constexpr uint32_t kConversion = DMI_KIND_CONVERSION << DMI_NAME_KIND_SHIFT;

constexpr uint32_t args(uint32_t n) { return n << DMI_ARGCOUNT_SHIFT; }

}  // namespace zav::test
