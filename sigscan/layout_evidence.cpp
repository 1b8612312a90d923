#include "sigscan/layout_evidence.h"

#include <algorithm>

namespace zav::scan {

LayoutEvidence::LayoutEvidence(std::vector<LayoutName> named, std::vector<LayoutOpen> open)
    : named_(std::move(named)), open_(std::move(open)) {}

// The run from named_[first] to named_[last] is in order when each function
// can carry a section name above the one before it. Going up, `lowest` is a
// lower bound of the section name of the function reached: every name of the
// first, then the higher of the bound and the function's lowest name. A
// function none of whose names is above the bound breaks the order. Going
// down from `last`, `highest` is the upper bound alike.
bool LayoutEvidence::Bounds(uint64_t address, LayoutBounds* bounds) const {
  const auto after_start = std::upper_bound(named_.begin(), named_.end(), address,
                                            [](uint64_t a, const LayoutName& n) { return a < n.address; });
  const size_t next = size_t(after_start - named_.begin());  // the first named function after the start
  if (next < kLayoutRun || named_.size() - next < kLayoutRun) return false;
  if (named_[next - 1].address == address) return false;  // the start is named itself
  const size_t first = next - kLayoutRun, last = next + kLayoutRun - 1;
  std::string_view lowest = named_[first].low;
  for (size_t k = first + 1; k <= last; ++k) {
    if (!(lowest < named_[k].high)) return false;
    lowest = std::max(lowest, named_[k].low);
    if (k == next - 1) bounds->after = lowest;
  }
  if (first == next - 1) bounds->after = named_[first].low;
  std::string_view highest = named_[last].high;
  for (size_t k = last; k-- > first;) {
    if (!(named_[k].low < highest)) return false;
    highest = std::min(highest, named_[k].high);
    if (k == next) bounds->before = highest;
  }
  if (last == next) bounds->before = named_[last].high;
  return Narrow(named_[next - 1].address, address, named_[next].address, bounds);
}

namespace {

// The lowest and the highest name that the open start `open` can carry within
// `bounds`; false when none of its candidates fits them.
bool FittingRange(const LayoutOpen& open, const LayoutBounds& bounds, std::string_view* lowest,
                  std::string_view* highest) {
  bool fits = false;
  for (const auto& [low, high] : open.candidates) {
    if (!LayoutEvidence::Fits(bounds, low, high)) continue;
    *lowest = fits ? std::min(*lowest, low) : low;
    *highest = fits ? std::max(*highest, high) : high;
    fits = true;
  }
  return fits;
}

}  // namespace

// The open starts strictly between the named neighbours `after` and `before`,
// on each side of `address`, walked from the neighbour towards the start.
bool LayoutEvidence::Narrow(uint64_t after, uint64_t address, uint64_t before, LayoutBounds* bounds) const {
  const auto by_address = [](const LayoutOpen& o, uint64_t a) { return o.address < a; };
  const auto from = std::upper_bound(open_.begin(), open_.end(), after,
                                     [](uint64_t a, const LayoutOpen& o) { return a < o.address; });
  const auto at = std::lower_bound(from, open_.end(), address, by_address);
  auto to = at;
  if (to != open_.end() && to->address == address) ++to;
  const auto until = std::lower_bound(to, open_.end(), before, by_address);
  std::string_view lowest, highest;
  if (at - from <= kLayoutOpenChain) {
    for (auto o = from; o != at; ++o) {
      if (!FittingRange(*o, *bounds, &lowest, &highest)) return false;
      bounds->after = std::max(bounds->after, lowest);
    }
  }
  if (until - to <= kLayoutOpenChain) {
    for (auto o = until; o != to;) {
      if (!FittingRange(*--o, *bounds, &lowest, &highest)) return false;
      bounds->before = std::min(bounds->before, highest);
    }
  }
  return true;
}

bool LayoutEvidence::Fits(const LayoutBounds& bounds, std::string_view low, std::string_view high) {
  return !(high < bounds.after) && !(bounds.before < low);
}

}  // namespace zav::scan
