// The result words that the tests of the Watcom scheme share, and the table
// of decoded names they fill.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/demangle/demangle_cases.h"

namespace zav::test {

// Tables of names with their texts and result words.
class WatcomDecodes : public testing::TestWithParam<NameCase> {};

// Result words of this scheme.
constexpr uint32_t kWatcom = DM_SCHEME_WATCOM;
constexpr uint32_t kTagged = DMI_MARK_27;
constexpr uint32_t kFunction = DMI_CONV_GIVEN_NONE;

}  // namespace zav::test
