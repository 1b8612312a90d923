#include "sigfile/tree_crc16.h"

namespace {

// The reflected polynomial 0x1021, as the check shifts its value right.
constexpr uint16_t kPolynomial = 0x8408;

struct CrcTable {
  uint16_t value[256];
};

// The value left by eight steps of the bitwise check from each starting byte,
// so that the check takes a byte per step.
constexpr CrcTable MakeCrcTable() {
  CrcTable table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    unsigned crc = byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ kPolynomial : crc >> 1;
    table.value[byte] = static_cast<uint16_t>(crc);
  }
  return table;
}

constexpr CrcTable kCrcTable = MakeCrcTable();

}  // namespace

uint16_t TreeCrc16(const uint8_t* bytes, size_t length) {
  if (length == 0) return 0;
  unsigned crc = 0xFFFF;
  for (size_t k = 0; k < length; ++k) crc = (crc >> 8) ^ kCrcTable.value[(crc ^ bytes[k]) & 0xFF];
  crc = ~crc & 0xFFFF;
  return static_cast<uint16_t>((crc << 8 | crc >> 8) & 0xFFFF);
}
