#include "demangle/borland/borland_reader.h"

namespace {

// What the scheme keeps per call beyond the shared state.
struct BorlandCall {
  bool end_reached = false;   // an identifier ran into the end of the input
  uint64_t work = 0;          // units spent on this name
  uint64_t work_limit = 0;
};

thread_local BorlandCall t_call;

DNameList* empty_list(InlineDNameList<36>& list) {
  list_init(list);
  return &list;
}

}  // namespace

void borland_reset_call(size_t length) {
  t_call = BorlandCall();
  t_call.work_limit = kWorkPerCharacter * (static_cast<uint64_t>(length) + 1);
}

void spend_work(size_t units) {
  t_call.work += units;
  if (t_call.work > t_call.work_limit) dm_fail(DM_ERR_INVALID);
}

BorlandPart read_part(IdentifierMode mode) {
  DemangleState& state = dm_state();
  BorlandPart part{DName(), state.cursor, '\0'};
  part.text = read_identifier(mode);
  if (soft_error_set()) {
    part.end = state.previous();
    return part;
  }
  part.end = state.cursor[-1];
  if (part.end == '\0') {
    // read_identifier consumed the terminator; nothing may be read beyond it.
    --state.cursor;
    t_call.end_reached = true;
  }
  return part;
}

bool append_dollar_part(DName& text) {
  BorlandPart part = read_part(IDENT_BORLAND);
  text += part.text;
  if (!soft_error_set() && part.end != '$') soft_error();
  return !soft_error_set();
}

char last_consumed() { return t_call.end_reached ? '\0' : dm_state().previous(); }

void forget_end_reached() { t_call.end_reached = false; }

ReadPosition save_position() {
  const DemangleState& state = dm_state();
  return {state.cursor, state.soft_errors, state.result, t_call.end_reached};
}

void restore_position(const ReadPosition& position) {
  DemangleState& state = dm_state();
  state.cursor = position.cursor;
  state.soft_errors = position.soft_errors;
  state.result = position.result;
  t_call.end_reached = position.end_reached;
}

bool soft_error_set() { return dm_state().soft_errors > 0; }

void soft_error() {
  DemangleState& state = dm_state();
  if (state.soft_errors == 0) state.soft_errors = 1;
}

void mark_incomplete(DName& d) {
  DemangleState& state = dm_state();
  if (state.soft_errors != 1) return;
  truncation_mark(d);
  state.soft_errors = 2;
}

void mark_dropped() {
  DemangleState& state = dm_state();
  if (state.soft_errors > 1) state.soft_errors = 1;
}

bool omit_convention(bool symbol) {
  return dm_state().has_flag(symbol ? DMF_OMIT_SYMBOL_CONVENTION | DMF_NAME_ONLY : DMF_NO_TYPE_CONVENTIONS);
}

BackReferences::BackReferences() : tables_(dm_state(), empty_list(list_)) {}

DName BackReferences::read_reference() {
  DemangleState& state = dm_state();
  char c = state.current();
  uint32_t index;
  if (c >= '1' && c <= '9') {
    index = static_cast<uint32_t>(c - '0');
  } else if (is_lower(c)) {
    index = static_cast<uint32_t>(c - 'a') + 10;
  } else if (c == '0') {
    dm_fail(DM_ERR_INVALID);  // references count from 1
  } else {
    soft_error();
    return DName();
  }
  state.take();
  return list_at(list_, index - 1);
}
