// Decimal readers: each does what its name says with numbers beyond 32 bits.
#include "demangle/number_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace zav::demangler;

namespace {

// One input with what each reader must give: wrapping keeps the value modulo 2^32, saturating
// stops at UINT32_MAX, and both consume the same digits.
struct NumberCase {
  const char* input;
  uint32_t wrapping;
  uint32_t saturating;
  size_t consumed;
};

// "4294967306_" wraps to 4294967306 - 4294967296 = 10, saturates to UINT32_MAX, and both stop at
// the "_" after ten digits.
const NumberCase kNumberCases[] = {
    {"", 0, 0, 0},
    {"x1", 0, 0, 0},
    {"0", 0, 0, 1},
    {"123abc", 123, 123, 3},
    {"4294967295", UINT32_MAX, UINT32_MAX, 10},
    {"4294967296", 0, UINT32_MAX, 10},
    {"4294967306_", 10, UINT32_MAX, 10},
    {"99999999999999999999999", 0xf67fffffu, UINT32_MAX, 23},
};

TEST(NumberReaderTest, OverflowRuleOfEachReader) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(c.input);
    std::string text = c.input;
    InputCursor in;
    in.input = &text[0];
    in.input_end = in.input + text.size();

    in.cursor = in.input;
    EXPECT_EQ(read_decimal_wrapping(in), c.wrapping);
    EXPECT_EQ(static_cast<size_t>(in.cursor - in.input), c.consumed);

    in.cursor = in.input;
    EXPECT_EQ(read_decimal_saturating(in), c.saturating);
    EXPECT_EQ(static_cast<size_t>(in.cursor - in.input), c.consumed);

    // The plain-pointer overload has no end pointer; it stops at the first non-digit, which for
    // the empty input is the terminator.
    const char* p = text.c_str();
    EXPECT_EQ(read_decimal_wrapping(p), c.wrapping);
    EXPECT_EQ(static_cast<size_t>(p - text.c_str()), c.consumed);
  }
}

}  // namespace
