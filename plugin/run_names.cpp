#include "plugin/run_names.h"

#include <algorithm>
#include <new>

bool RunNames::Name(uintptr_t address) noexcept {
  try {
    current_.push_back(address);
  } catch (const std::bad_alloc&) {
    // Not noted; see the header.
  }
  return std::binary_search(earlier_.begin(), earlier_.end(), address);
}

// A pass walks its addresses in increasing order, so the sort finds them
// sorted; the merge then costs one pass over both.
void RunNames::EndPass() noexcept {
  std::sort(current_.begin(), current_.end());
  const auto kept = static_cast<std::ptrdiff_t>(earlier_.size());
  try {
    earlier_.insert(earlier_.end(), current_.begin(), current_.end());
  } catch (const std::bad_alloc&) {
    // Not noted; see the header.
  }
  std::inplace_merge(earlier_.begin(), earlier_.begin() + kept, earlier_.end());
  earlier_.erase(std::unique(earlier_.begin(), earlier_.end()), earlier_.end());
  current_.clear();
}
