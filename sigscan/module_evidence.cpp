/*
 * Keeps the anchored names sorted by address so that Back scans only the anchors near a module,
 * from kRegionBytes before its start to kRegionBytes past its end. A same-signature anchor ending
 * within kAlignmentSlack before the start, or beginning within it after the end, counts as a
 * neighbour. Any other same-signature anchor counts toward kRegionNames.
 */
#include "sigscan/module_evidence.h"

#include <algorithm>

namespace zav::scan {

AnchoredNames::AnchoredNames(std::vector<Anchor> anchors) : anchors_(std::move(anchors)) {
  std::sort(anchors_.begin(), anchors_.end(), [](const Anchor& a, const Anchor& b) { return a.address < b.address; });
}

bool AnchoredNames::Back(uint64_t start, uint64_t end, uint32_t signature) const {
  // The lower bound is clamped at zero, so a start below kRegionBytes does not wrap around.
  const uint64_t low = start > kRegionBytes ? start - kRegionBytes : 0;
  auto at = std::lower_bound(anchors_.begin(), anchors_.end(), low,
                             [](const Anchor& a, uint64_t address) { return a.address < address; });
  uint32_t region = 0;
  for (; at != anchors_.end() && at->address <= end + kRegionBytes; ++at) {
    // Anchors at the module's own start are not counted.
    if (at->signature != signature || at->address == start) continue;
    const bool before = at->end <= start && start - at->end < kAlignmentSlack;
    const bool after = at->address >= end && at->address - end < kAlignmentSlack;
    if (before || after || ++region >= kRegionNames) return true;
  }
  return false;
}

}  // namespace zav::scan
