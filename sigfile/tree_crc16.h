// The check over the bytes that follow a module's pattern.
#pragma once

#include <cstddef>
#include <cstdint>

// CRC-16/X-25 of `length` bytes at `bytes`, with its two result bytes
// exchanged; 0 for a length of 0 (then `bytes` is not read). "abc" gives 0x259E.
uint16_t TreeCrc16(const uint8_t* bytes, size_t length);
