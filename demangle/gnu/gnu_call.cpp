/*
 * Remembers the types a signature can refer back to and reads the numbers of those
 * back-references. Each add becomes one run that records its starting index, and at() finds the
 * run by binary search. gnu_type_ref looks up the number that gnu_index reads, minus the base.
 */
#include "demangle/gnu/gnu_call.h"

#include <algorithm>
#include <cstring>

#include "base/messages.h"

namespace zav::demangler {

void RememberedTypes::clear() {
  runs_.clear();
  size_ = 0;
}

void RememberedTypes::add(const DName& type, uint32_t copies) {
  if (copies == 0) return;
  // Each run starts at the old size, so run starts rise strictly, which upper_bound in at() needs;
  // after add(A,1) and add(B,3), index 3 falls in B's run, which starts at 1.
  runs_.push_back(Run{size_, copies, type});
  size_ += copies;
}

DName RememberedTypes::at(uint64_t index) const {
  if (index >= size_) dm_fail(DM_ERR_INVALID);
  // The last run that starts at or before `index`.
  auto after = std::upper_bound(runs_.begin(), runs_.end(), index,
                                [](uint64_t i, const Run& run) { return i < run.first; });
  return std::prev(after)->type;
}

char* gnu_find_pair(char* p) { return std::strstr(p, "__"); }

char* gnu_skip_underscores(char* p) {
  while (*p == '_') ++p;
  return p;
}

void gnu_tolerate_end(GnuCall& call) {
  DemangleState& state = call.state;
  if (!state.at_end() || state.soft_errors == 0) dm_fail(DM_ERR_INVALID);
  state.soft_errors = 1;
}

uint32_t gnu_index(GnuCall& call, int base) {
  DemangleState& state = call.state;
  if (!is_digit(state.current())) {
    gnu_tolerate_end(call);
    return 0;
  }
  uint32_t value = 0;
  const char* run_end = state.cursor;
  while (is_digit(*run_end)) ++run_end;
  // With a base of 0 or above, "12_" reads 12 and consumes the "_", while "12" alone reads 1 and
  // leaves the "2" unread.
  if (base >= 0 && run_end - state.cursor >= 2 && *run_end == '_') {
    value = read_decimal_wrapping(call.state);
    ++state.cursor;  // the "_"
  } else {
    value = static_cast<uint32_t>(*state.cursor - '0');
    ++state.cursor;
  }
  if (value == 0 && base != 0) dm_fail(DM_ERR_INVALID);
  return value;
}

DName gnu_type_ref(GnuCall& call, int base) {
  uint32_t value = gnu_index(call, base);
  if (gnu_soft_error_set(call)) return DName();
  // gnu_index never gives 0 with a base above 0.
  return call.remembered.at(uint64_t{value} - static_cast<uint64_t>(base));
}

void gnu_report_unusual_name() { msg_report(MSG_FEEDBACK, "Unusual C++ mangled name for VA."); }

}  // namespace zav::demangler
