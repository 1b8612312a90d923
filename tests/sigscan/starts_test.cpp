// Starts given in a file and starts at every code byte.
#include <gtest/gtest.h>

#include "scan_fixtures.h"
#include "sigscan/pe_image.h"
#include "sigscan/start_finder.h"
#include "sigscan/starts_file.h"

namespace zav::test {
namespace {

std::unique_ptr<scan::PeImage> Image() {
  PeLayout layout;
  layout.sections = {{".text", 0x1000, std::string(0x10, '\x90')},
                     {".data", 0x2000, std::string(0x10, '\0'), 0, false},
                     {".text2", 0x3000, std::string(0x4, '\xC3')}};
  const std::string bytes = layout.Bytes();
  std::string error;
  return scan::PeImage::FromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "a.exe", &error);
}

struct StartsCase {
  const char* what;
  std::string text;
  std::vector<uint32_t> rvas;  // empty with `error` set: refused
  const char* error;
};

class StartsFile : public testing::TestWithParam<StartsCase> {};

TEST_P(StartsFile, IsRead) {
  auto image = Image();
  ASSERT_TRUE(image);
  std::vector<uint32_t> rvas;
  std::string error;
  const bool ok = scan::ParseStarts(GetParam().text, *image, "starts.txt", &rvas, &error);
  if (GetParam().error) {
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, GetParam().error);
  } else {
    EXPECT_TRUE(ok) << error;
    EXPECT_EQ(rvas, GetParam().rvas);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartsFile,
    testing::Values(
        StartsCase{"HexWithAndWithoutPrefix", "0x401004\n401000\r\n0X403002\n", {0x1000, 0x1004, 0x3002}, nullptr},
        StartsCase{"CommentsBlanksAndRepeats", "# starts\n\n  401008 entry\n401008\n\t0x401000\n", {0x1000, 0x1008},
                   nullptr},
        StartsCase{"DataSectionAllowed", "402004", {0x2004}, nullptr},
        StartsCase{"NotHex", "401000\nfoo\n", {}, "starts.txt:2: not a hexadecimal address"},
        StartsCase{"TrailingJunk", "401000x\n", {}, "starts.txt:1: not a hexadecimal address"},
        StartsCase{"TooManyDigits", "00000000000401000\n", {}, "starts.txt:1: not a hexadecimal address"},
        StartsCase{"OutsideTheImage", "401000\n400000\n", {}, "starts.txt:2: the address lies outside the image's sections"},
        StartsCase{"BetweenSections", "401800\n", {}, "starts.txt:1: the address lies outside the image's sections"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(EveryOffset, GivesEveryByteOfEveryCodeSection) {
  auto image = Image();
  ASSERT_TRUE(image);
  std::vector<uint32_t> expected;
  for (uint32_t k = 0; k < 0x10; ++k) expected.push_back(0x1000 + k);
  for (uint32_t k = 0; k < 4; ++k) expected.push_back(0x3000 + k);
  EXPECT_EQ(scan::EveryCodeOffset(*image), expected);
}

}  // namespace
}  // namespace zav::test
