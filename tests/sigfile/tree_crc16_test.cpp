/*
 * Checks TreeCrc16, and the bitwise reference from plain_walk.h, against known check values, then
 * compares the two on 2000 random buffers.
 */
#include "sigfile/tree_crc16.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "plain_walk.h"

namespace {

struct CrcCase {
  std::string bytes;
  uint16_t crc;
};

// Check values of CRC-16/X-25 ("123456789" gives 906E) with their bytes exchanged.
TEST(TreeCrc16, KnownValues) {
  const std::vector<CrcCase> cases = {
      {"abc", 0x259E},
      {"123456789", 0x6E90},
      {"", 0x0000},
  };
  for (const CrcCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
    EXPECT_EQ(TreeCrc16(bytes, c.bytes.size()), c.crc);
    EXPECT_EQ(BitwiseCrc16(bytes, c.bytes.size()), c.crc);
  }
}

TEST(TreeCrc16, SameAsTheBitwiseCheck) {
  // A fixed seed makes any failing round reproducible.
  std::mt19937 random(16);
  std::vector<uint8_t> bytes(255);
  for (int round = 0; round < 2000; ++round) {
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    // Lengths run from 0 to 255, so both the empty buffer and the full one occur.
    const size_t length = random() % 256;
    ASSERT_EQ(TreeCrc16(bytes.data(), length), BitwiseCrc16(bytes.data(), length)) << length;
  }
}

}  // namespace
