// The result words and name pieces that the tests of the Borland scheme share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/demangle/demangle_cases.h"

namespace zav::test {

// Result words of this scheme: the convention field holds the code as read.
constexpr uint32_t kBorland = DM_SCHEME_BORLAND;
constexpr uint32_t conv(uint32_t code) { return code; }

// Tables of names with their texts and result words.
class BorlandDecodes : public ::testing::TestWithParam<NameCase> {};

// Tables of names that must be rejected.
class BorlandRejects : public ::testing::TestWithParam<RejectedName> {};

// A length-prefixed name: `name` preceded by its length in decimal.
inline std::string sized(const std::string& name) { return std::to_string(name.size()) + name; }

}  // namespace zav::test
