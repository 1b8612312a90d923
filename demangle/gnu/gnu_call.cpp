#include "demangle/gnu/gnu_call.h"

#include <algorithm>
#include <cstring>

#include "dumper/messages.h"

namespace {

thread_local GnuCall* t_call = nullptr;

}  // namespace

void RememberedTypes::clear() {
  runs_.clear();
  size_ = 0;
}

void RememberedTypes::add(const DName& type, uint32_t copies) {
  if (copies == 0) return;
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

GnuCall::GnuCall(GnuVariant variant) : variant_(variant), enclosing_(t_call) { t_call = this; }

GnuCall::~GnuCall() { t_call = enclosing_; }

GnuCall& gnu_call() {
  if (t_call == nullptr) dm_fail(DM_ERR_INTERNAL);  // a decoder ran outside gnu_name
  return *t_call;
}

char* gnu_find_pair(char* p) { return std::strstr(p, "__"); }

char* gnu_skip_underscores(char* p) {
  while (*p == '_') ++p;
  return p;
}

void gnu_tolerate_end() {
  DemangleState& state = dm_state();
  if (!state.at_end() || state.soft_errors == 0) dm_fail(DM_ERR_INVALID);
  state.soft_errors = 1;
}

uint32_t gnu_index(int base) {
  DemangleState& state = dm_state();
  if (!is_digit(state.current())) {
    gnu_tolerate_end();
    return 0;
  }
  uint32_t value = 0;
  const char* run_end = state.cursor;
  while (is_digit(*run_end)) ++run_end;
  if (base >= 0 && run_end - state.cursor >= 2 && *run_end == '_') {
    value = read_decimal_wrapping(dm_state());
    ++state.cursor;  // the "_"
  } else {
    value = static_cast<uint32_t>(*state.cursor - '0');
    ++state.cursor;
  }
  if (value == 0 && base != 0) dm_fail(DM_ERR_INVALID);
  return value;
}

DName gnu_type_ref(int base) {
  uint32_t value = gnu_index(base);
  if (gnu_soft_error_set()) return DName();
  // gnu_index never gives 0 with a base above 0.
  return gnu_call().remembered.at(uint64_t{value} - static_cast<uint64_t>(base));
}

void gnu_report_unusual_name() { msg_report(MSG_FEEDBACK, "Unusual C++ mangled name for VA."); }
