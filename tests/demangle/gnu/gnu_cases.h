// Table rows of the GNU-style scheme, whose tables give the flags for all
// their rows, and the checks that run them through the public demangle entry.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/demangle/demangle_cases.h"

namespace zav::test {

// Result bits of a name with an argument list: the count, and a convention
// given as none.
constexpr uint32_t Args(uint32_t count) { return args(count) | DMI_CONV_GIVEN_NONE; }

// A name that decodes: its text and the information bits of the result
// (the scheme value is added by the check).
struct GnuName {
  const char* mangled;
  const char* text;
  uint32_t info;
};

// A name that does not decode, and its result.
struct GnuRejected {
  const char* mangled;
  int32_t result;
};

inline void expect_decoded(const GnuName& row, uint32_t flags) {
  SCOPED_TRACE(row.mangled);
  const uint32_t scheme = (flags & DM_SCHEME_MASK) == 0 ? DM_SCHEME_GNU : flags & DM_SCHEME_MASK;
  expect_decodes(row.mangled, flags, row.text, scheme | row.info);
}

inline void expect_rejected(const GnuRejected& row, uint32_t flags) {
  SCOPED_TRACE(row.mangled);
  expect_rejected(row.mangled, flags, row.result);
}

}  // namespace zav::test
