// Return types, argument lists and exception specifications.
#include "demangle/ms/ms_decoders.h"

namespace zav::demangler {

namespace {

// DMI_ARGCOUNT of the symbol, capped at 255.
void record_count(bool is_symbol, uint32_t count) {
  constexpr uint32_t kMaxArgCount = 255;
  if (is_symbol) dm_state().set_info(DMI_ARGCOUNT, count < kMaxArgCount ? count : kMaxArgCount);
}

}  // namespace

DName ms_return_type(DName* holder) {
  DemangleState& state = dm_state();
  if (state.current() != '@') return ms_declared_type(holder);
  state.take();
  return DName(holder);
}

DName ms_argument_list(bool is_symbol) {
  DemangleState& state = dm_state();
  if (state.current() == 'X') {
    state.take();
    return DName("void");
  }

  DName list;
  uint32_t count = 0;
  if (state.current() != 'Z') {
    list = ms_argument_types(count);
    // The types end only at "@" or "Z"; the end of the input fails inside
    // ms_argument_types.
    if (state.current() == '@') {
      state.take();
      record_count(is_symbol, count);
      return list;
    }
    list_separator(list);
  }
  state.take();
  if (is_symbol) state.result |= DMI_VARARGS;
  base_type_name(list, BT_ELLIPSIS);
  record_count(is_symbol, count);
  return list;
}

// Argument types of two characters or more are entered into the argument
// table, in the order read; one-character types are not, since a digit is
// never shorter than they are.
DName ms_argument_types(uint32_t& count) {
  DemangleState& state = dm_state();
  DName list;
  uint32_t n = 0;
  for (char c = state.current(); c != '@' && c != 'Z'; c = state.current()) {
    if (n != 0) list_separator(list);
    ++n;
    state.require_more();
    if (is_digit(c)) {
      state.take();
      list += list_at(*state.args, static_cast<uint32_t>(c - '0'));
      continue;
    }
    const char* const start = state.cursor;
    const DName type = ms_data_type(DName());
    if (state.cursor - start > 1) list_add(*state.args, type);
    list += type;
  }
  count = n;
  return list;
}

DName ms_throw_spec() {
  DemangleState& state = dm_state();
  state.require_more();
  if (state.current() == 'Z') {
    state.take();
    return DName();
  }
  return prefix_text(" throw(", ms_argument_list(false)) + ')';
}

}  // namespace zav::demangler
