/*
 * Turns the walk's position in the code range into the percentage of a naming pass.
 */
#include "plugin/run_progress.h"

namespace {
constexpr uint32_t kUnshiftedRangeLimit = 100000;
}

uint32_t PassPercent(uint32_t address, uint32_t start, uint32_t size) {
  if (size > kUnshiftedRangeLimit) {
    address >>= 2;
    start >>= 2;
    size >>= 2;
  }
  if (size == 0 || address < start) return 0;
  // For example, start 1000, size 400 and address 1100 give 100 * 100 / 400 = 25.
  uint64_t percent = uint64_t{address - start} * 100 / size;
  return percent > 100 ? 100 : static_cast<uint32_t>(percent);
}
