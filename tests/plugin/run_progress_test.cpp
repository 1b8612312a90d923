#include "plugin/run_progress.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

struct PercentCase {
  const char* what;
  uint32_t address, start, size, percent;
};

class PassPercentOf : public testing::TestWithParam<PercentCase> {};

TEST_P(PassPercentOf, Range) {
  const PercentCase& c = GetParam();
  EXPECT_EQ(PassPercent(c.address, c.start, c.size), c.percent) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PassPercentOf,
    testing::Values(
        PercentCase{"start of the range", 0x401000, 0x401000, 0x2000, 0},
        PercentCase{"half way", 0x402000, 0x401000, 0x2000, 50},
        PercentCase{"rounded down", 0x401063, 0x401000, 100, 99},
        // 100000 bytes are measured byte by byte: 99999 * 100 / 100000.
        PercentCase{"last byte of 100000, not shifted", 100000, 1, 100000, 99},
        // 100001 bytes are measured in units of four: (12500 - 0) * 100 / 25000,
        // where byte by byte it would be 50000 * 100 / 100001 = 49.
        PercentCase{"100001 bytes, shifted", 50001, 1, 100001, 50},
        PercentCase{"empty range", 0x401000, 0x401000, 0, 0},
        PercentCase{"below the range", 0x400000, 0x401000, 0x2000, 0},
        PercentCase{"beyond the range", 0x404000, 0x401000, 0x2000, 100},
        // A 32-bit product would wrap for this 3.75 GiB range.
        PercentCase{"range of 3.75 GiB", 0xE0000000, 0, 0xF0000000, 93}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
