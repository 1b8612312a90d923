/*
 * Checks JoinText's buffer rule: the joined parts must fit together with their terminator,
 * otherwise false is returned and the buffer is left empty; no parts at all give an empty string.
 */
#include "plugin/fixed_text.h"

#include <gtest/gtest.h>

namespace {

TEST(JoinText, FillsTheBufferUpToItsLastByte) {
  char out[6];
  EXPECT_TRUE(JoinText(out, sizeof out, {"ab", "", "cde"}));
  EXPECT_STREQ(out, "abcde");
}

TEST(JoinText, LeavesNothingWhenOneByteIsMissing) {
  char out[5] = "xxxx";
  EXPECT_FALSE(JoinText(out, sizeof out, {"ab", "cde"}));
  EXPECT_STREQ(out, "");
}

TEST(JoinText, AcceptsNoParts) {
  char out[1] = {'x'};
  EXPECT_TRUE(JoinText(out, sizeof out, {}));
  EXPECT_STREQ(out, "");
}

}  // namespace
