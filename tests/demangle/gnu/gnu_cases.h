// Table rows for the GNU-style scheme and the checks that run them through
// the public demangle entry.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "demangle/demangle.h"

namespace gnu_test {

// Result bits of a name with an argument list: the count, and a convention
// given as none.
constexpr uint32_t Args(uint32_t count) { return (count << DMI_ARGCOUNT_SHIFT) | DMI_CONV_GIVEN_NONE; }
constexpr uint32_t Access(uint32_t access) { return access << DMI_ACCESS_SHIFT; }
constexpr uint32_t Kind(uint32_t kind) { return kind << DMI_NAME_KIND_SHIFT; }

constexpr uint32_t kMember = Access(DMI_ACCESS_MEMBER);
constexpr uint32_t kVtable = Access(DMI_ACCESS_VTABLE);
constexpr uint32_t kOperator = Kind(DMI_KIND_OPERATOR);
constexpr uint32_t kConstructor = Kind(DMI_KIND_CONSTRUCTOR);
constexpr uint32_t kDestructor = Kind(DMI_KIND_DESTRUCTOR);
constexpr uint32_t kConversion = Kind(DMI_KIND_CONVERSION);

// A name that decodes: its text and the information bits of the result
// (the scheme value is added by the runner).
struct Decoded {
  const char* mangled;
  const char* text;
  uint32_t info;
};

// A name that does not decode, and its result.
struct Rejected {
  const char* mangled;
  int32_t result;
};

struct Outcome {
  int32_t result;
  std::string text;      // empty unless the result is not negative
  bool input_restored;
};

// demangle with a 1024-byte buffer on a writable copy of `mangled`.
inline Outcome run(const char* mangled, uint32_t flags, int32_t outsize = 1024) {
  std::string name = mangled;
  std::string out(outsize > 0 ? static_cast<size_t>(outsize) : 1, '#');
  int32_t result = demangle(&out[0], outsize, &name[0], flags);
  Outcome outcome{result, "", name == mangled};
  if (result >= 0) outcome.text = out.c_str();
  return outcome;
}

inline void expect_decoded(const Decoded& row, uint32_t flags) {
  SCOPED_TRACE(row.mangled);
  uint32_t scheme = (flags & DM_SCHEME_MASK) == 0 ? DM_SCHEME_GNU : flags & DM_SCHEME_MASK;
  Outcome outcome = run(row.mangled, flags);
  EXPECT_EQ(outcome.text, row.text);
  EXPECT_EQ(static_cast<uint32_t>(outcome.result), scheme | row.info)
      << std::hex << "result 0x" << static_cast<uint32_t>(outcome.result);
  EXPECT_TRUE(outcome.input_restored);
}

inline void expect_rejected(const Rejected& row, uint32_t flags) {
  SCOPED_TRACE(row.mangled);
  Outcome outcome = run(row.mangled, flags);
  EXPECT_EQ(outcome.result, row.result);
  EXPECT_TRUE(outcome.input_restored);
}

}  // namespace gnu_test
