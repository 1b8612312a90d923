// Return types, argument lists and exception specifications.
#include "demangle/ms/ms_decoders.h"
#include "demangle/ms/ms_reader.h"

namespace {

// DMI_ARGCOUNT of the symbol, capped at 255.
void record_count(bool is_symbol, uint32_t count) {
  constexpr uint32_t kMaxArgCount = 255;
  if (is_symbol) dm_state().set_info(DMI_ARGCOUNT, count < kMaxArgCount ? count : kMaxArgCount);
}

}  // namespace

DName ms_return_type(DName* holder) {
  if (ms_peek() != '@') return ms_declared_type(holder);
  ms_take();
  return DName(holder);
}

DName ms_argument_list(bool is_symbol) {
  DemangleState& state = dm_state();
  if (ms_peek() == 'X') {
    ms_take();
    return DName("void");
  }

  DName list;
  uint32_t count = 0;
  if (ms_peek() != 'Z') {
    list = ms_argument_types(count);
    // The types end only at "@" or "Z"; the end of the input fails inside
    // ms_argument_types.
    if (ms_peek() == '@') {
      ms_take();
      record_count(is_symbol, count);
      return list;
    }
    list_separator(list);
  }
  ms_take();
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
  for (char c = ms_peek(); c != '@' && c != 'Z'; c = ms_peek()) {
    if (n != 0) list_separator(list);
    ++n;
    ms_require_more();
    if (c >= '0' && c <= '9') {
      ms_take();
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
  ms_require_more();
  if (ms_peek() == 'Z') {
    ms_take();
    return DName();
  }
  return prefix_text(" throw(", ms_argument_list(false)) + ')';
}
