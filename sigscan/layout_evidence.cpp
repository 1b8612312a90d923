#include "sigscan/layout_evidence.h"

#include <algorithm>

namespace zav::scan {

LayoutEvidence::LayoutEvidence(std::vector<LayoutName> named) : named_(std::move(named)) {
  breaks_.assign(named_.size() + 1, 0);
  for (size_t k = 0; k < named_.size(); ++k) {
    const bool rises = k == 0 || named_[k - 1].high < named_[k].low;
    breaks_[k + 1] = breaks_[k] + (rises ? 0 : 1);
  }
}

bool LayoutEvidence::Bounds(uint64_t address, LayoutBounds* bounds) const {
  const auto after_start = std::upper_bound(named_.begin(), named_.end(), address,
                                            [](uint64_t a, const LayoutName& n) { return a < n.address; });
  const size_t next = size_t(after_start - named_.begin());  // the first named function after the start
  if (next < kLayoutRun || named_.size() - next < kLayoutRun) return false;
  const size_t first = next - kLayoutRun, last = next + kLayoutRun - 1;
  if (named_[next - 1].address == address) return false;  // the start is named itself
  // Every step from `first` to `last` rises: no break after `first` up to `last`.
  if (breaks_[last + 1] != breaks_[first + 1]) return false;
  bounds->after = named_[next - 1].low;
  bounds->before = named_[next].high;
  return true;
}

bool LayoutEvidence::Fits(const LayoutBounds& bounds, std::string_view low, std::string_view high) {
  return !(high < bounds.after) && !(bounds.before < low);
}

}  // namespace zav::scan
