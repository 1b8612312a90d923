// Starts given in a file and starts at every code byte.
#include <gtest/gtest.h>

#include "scan_fixtures.h"
#include "sigscan/pe_image.h"
#include "sigscan/start_finder.h"
#include "sigscan/start_seeds.h"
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

namespace zav::test {
namespace {

// Code that calls out of the image, calls into data and runs off the end of
// its section: the traversal stays in the code, and only call targets in
// code become starts.
TEST(Traversal, StaysInTheCode) {
  std::string code(0x40, '\xCC');
  // 0x00 entry: call 0x20 (in code); call far outside; call into .data; jmp 0x30
  code.replace(0x00, 20, std::string("\xE8\x1B\x00\x00\x00"
                                     "\xE8\x00\x00\x00\x70"
                                     "\xE8\xF1\x0F\x00\x00"
                                     "\xE9\x1C\x00\x00\x00", 20));
  code.replace(0x20, 1, "\xC3");
  // 0x30: runs to the section's end without returning.
  code.replace(0x30, 0x10, std::string(0x10, '\x90'));
  PeLayout layout;
  layout.entry = 0x1000;
  std::string data(0x10, '\0');
  layout.sections = {{".text", 0x1000, code}, {".data", 0x2000, data, 0, false}};
  const std::string bytes = layout.Bytes();
  std::string error;
  auto image = scan::PeImage::FromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "a.exe", &error);
  ASSERT_TRUE(image) << error;
  scan::StartSeeds seeds;
  ASSERT_TRUE(scan::CollectSeeds(*image, "a.exe", &seeds, &error)) << error;
  const scan::ProcedureStarts found = scan::FindStarts(*image, seeds);
  EXPECT_EQ(found.rvas, (std::vector<uint32_t>{0x1000, 0x1020}));
  // 5 + 5 + 5 + 5 at the entry, the return at 0x20, 16 nops at 0x30.
  EXPECT_EQ(found.instructions, 4u + 1u + 16u);
}

// A .eh_frame of one CIE (no augmentation: absolute 4-byte addresses) and
// FDEs of (initial location, range).
std::string EhFrame(const std::vector<std::pair<uint32_t, uint32_t>>& fdes) {
  const auto le32 = [](uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  // length 12 | CIE id 0 | version 1 | "" | code align 1 | data align -4 | return register 8 | 3 nops
  std::string frame = le32(12) + le32(0) + std::string("\x01\x00\x01\x7C\x08\x00\x00\x00", 8);
  for (const auto& fde : fdes) {
    const uint32_t cie_pointer = static_cast<uint32_t>(frame.size() + 4);
    frame += le32(12) + le32(cie_pointer) + le32(fde.first) + le32(fde.second);
  }
  return frame + le32(0);
}

scan::StartSeeds SeedsWithFrames(const std::string& frames, bool* ok, std::string* error) {
  PeLayout layout;
  layout.sections = {{".text", 0x1000, std::string(0x40, '\xCC')}, {".eh_frame", 0x2000, frames, 0, false}};
  const std::string bytes = layout.Bytes();
  auto image = scan::PeImage::FromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "a.exe", error);
  scan::StartSeeds seeds;
  *ok = image && scan::CollectSeeds(*image, "a.exe", &seeds, error);
  return seeds;
}

TEST(UnwindFrames, GiveStartsAndExtents) {
  bool ok = false;
  std::string error;
  // The second FDE covers an address outside the image, the third one in data.
  const scan::StartSeeds seeds =
      SeedsWithFrames(EhFrame({{0x401010, 8}, {0x10, 4}, {0x402000, 4}}), &ok, &error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(seeds.certain, std::vector<uint32_t>{0x1010});
  ASSERT_EQ(seeds.extents.size(), 1u);
  EXPECT_EQ(seeds.extents[0].begin, 0x1010u);
  EXPECT_EQ(seeds.extents[0].end, 0x1018u);
}

TEST(UnwindFrames, DamagedTableIsRefusedWithTheFilesName) {
  const std::string whole = EhFrame({{0x401010, 8}});
  const std::string damaged[] = {
      whole.substr(0, whole.size() - 10),                         // the FDE cut short
      std::string("\xF0\xFF\x00\x00", 4) + whole.substr(4),        // a length past the section
      whole.substr(0, 20) + std::string("\x40\x00\x00\x00", 4) + whole.substr(24),  // a CIE pointer to nothing
  };
  for (const std::string& frames : damaged) {
    bool ok = true;
    std::string error;
    SeedsWithFrames(frames, &ok, &error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.rfind("a.exe: the unwind table (.eh_frame) is damaged: ", 0), 0u) << error;
  }
}

}  // namespace
}  // namespace zav::test
