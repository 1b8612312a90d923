// The one check that every table of decoded names runs through.
#include "tests/demangle/watcom/watcom_cases.h"

namespace zav::test {

TEST_P(WatcomDecodes, TextAndResult) {
  const WatcomCase& c = GetParam();
  const WatcomDecoded decoded = watcom_decode(c.mangled, c.flags);
  EXPECT_TRUE(decoded.input_restored);
  ASSERT_GE(decoded.result, 0) << "result " << decoded.result;
  EXPECT_EQ(decoded.text, c.text);
  EXPECT_EQ(static_cast<uint32_t>(decoded.result), c.result) << std::hex << decoded.result;
}

}  // namespace zav::test
