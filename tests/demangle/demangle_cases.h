// Names run through the public demangle entry, and the shape of the case
// tables that the tests of every scheme share: a name with its flags, text and
// result word, or a name that must be rejected with its result.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "demangle/demangle.h"

namespace zav::test {

// What one demangle call gave: the result word, the text (when the result is
// not negative) and whether the input came back byte for byte.
struct Demangled {
  int32_t result = 0;
  std::string text;
  bool input_restored = false;
};

// Calls demangle on a writable copy of `mangled`. The copy and `out` are
// allocated to their exact sizes, so that the address sanitizer sees a read
// past the terminator or a write past the buffer.
inline Demangled demangle_copy(const std::string& mangled, uint32_t flags, char* out, int32_t outsize) {
  std::vector<char> input(mangled.begin(), mangled.end());
  input.push_back('\0');
  Demangled demangled;
  demangled.result = demangle(out, outsize, input.data(), flags);
  demangled.input_restored = std::string(input.data(), input.size() - 1) == mangled && input.back() == '\0';
  return demangled;
}

// Decodes `mangled` with a buffer of `outsize` bytes. A text that is not
// terminated inside the buffer comes back as the whole buffer.
inline Demangled decode(const std::string& mangled, uint32_t flags = 0, int32_t outsize = 8192) {
  const size_t room = outsize > 0 ? static_cast<size_t>(outsize) : 1;
  std::vector<char> out(room, '\x7f');
  Demangled demangled = demangle_copy(mangled, flags, out.data(), outsize);
  if (demangled.result >= 0) demangled.text.assign(out.begin(), std::find(out.begin(), out.end(), '\0'));
  return demangled;
}

// Decodes `mangled` without a buffer: the full check of the name, no text.
inline Demangled check_only(const std::string& mangled, uint32_t flags) {
  return demangle_copy(mangled, flags, nullptr, 2);
}

// A result word as text, for readable failures.
inline std::string hex(uint32_t word) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", word);
  return text;
}

// Result words, built from their fields.
constexpr uint32_t args(uint32_t count) { return count << DMI_ARGCOUNT_SHIFT; }
constexpr uint32_t access(uint32_t value) { return value << DMI_ACCESS_SHIFT; }
constexpr uint32_t kind(uint32_t value) { return value << DMI_NAME_KIND_SHIFT; }
constexpr uint32_t kMember = access(DMI_ACCESS_MEMBER);
constexpr uint32_t kVtable = access(DMI_ACCESS_VTABLE);
constexpr uint32_t kOperator = kind(DMI_KIND_OPERATOR);
constexpr uint32_t kConstructor = kind(DMI_KIND_CONSTRUCTOR);
constexpr uint32_t kDestructor = kind(DMI_KIND_DESTRUCTOR);
constexpr uint32_t kConversion = kind(DMI_KIND_CONVERSION);

// A name, the flags it is decoded with, its text and its whole result word;
// a result of 0 checks only the text.
struct NameCase {
  std::string mangled;
  uint32_t flags;
  std::string text;
  uint32_t result;
};

inline std::ostream& operator<<(std::ostream& os, const NameCase& c) {
  return os << c.mangled << " (flags 0x" << std::hex << c.flags << std::dec << ")";
}

// Checks that `mangled` decodes to `text` (and `result`, unless it is 0) and
// leaves its input as it was.
inline void expect_decodes(const std::string& mangled, uint32_t flags, const std::string& text, uint32_t result) {
  const Demangled decoded = decode(mangled, flags);
  EXPECT_TRUE(decoded.input_restored);
  ASSERT_GE(decoded.result, 0) << "result " << decoded.result;
  EXPECT_EQ(decoded.text, text);
  if (result != 0) {
    EXPECT_EQ(hex(static_cast<uint32_t>(decoded.result)), hex(result));
  }
}

inline void expect_decodes(const NameCase& c) { expect_decodes(c.mangled, c.flags, c.text, c.result); }

// A name that must be rejected, with the result it must give and why.
struct RejectedName {
  std::string mangled;
  uint32_t flags;
  int32_t result;
  const char* why;
};

inline std::ostream& operator<<(std::ostream& os, const RejectedName& c) {
  return os << c.mangled << " (" << c.why << ")";
}

// Checks that `mangled` gives the negative `result` and leaves its input as it was.
inline void expect_rejected(const std::string& mangled, uint32_t flags, int32_t result) {
  const Demangled decoded = decode(mangled, flags);
  EXPECT_EQ(decoded.result, result);
  EXPECT_TRUE(decoded.input_restored);
}

inline void expect_rejected(const RejectedName& c) { expect_rejected(c.mangled, c.flags, c.result); }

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
void expect_all_decode(const NameCase (&rows)[N]) {
  for_each_row(rows, [](const NameCase& row) { expect_decodes(row); });
}

// Checks every row of a table of rejected names.
template <size_t N>
void expect_all_rejected(const RejectedName (&rows)[N]) {
  for_each_row(rows, [](const RejectedName& row) { expect_rejected(row); });
}

// `text` repeated `count` times, with `separator` between the copies.
inline std::string repeated(const std::string& text, size_t count, const std::string& separator = "") {
  std::string all;
  all.reserve((text.size() + separator.size()) * count);
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) all += separator;
    all += text;
  }
  return all;
}

}  // namespace zav::test
