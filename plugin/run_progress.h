// The percentage that the progress bar shows during a naming pass.
#pragma once

#include <cstdint>

// The share of the code range [start, start + size) that the walk has passed
// when it stands at `address`, as 0 to 100. Ranges larger than 100000 bytes are
// measured in units of four bytes (all three values shifted right by two),
// smaller ones byte by byte. The product is formed in 64 bits, so no range size
// wraps it. An empty range gives 0; an address outside the range gives 0 below
// and 100 above it.
uint32_t PassPercent(uint32_t address, uint32_t start, uint32_t size);
