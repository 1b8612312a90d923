/*
 * Implements the reading helpers that every Borland decoder shares through one BorlandCall.
 * Identifiers are read so that the terminator stays under the cursor, and the fact that it was hit
 * is recorded in end_reached. The soft-error count goes from 0 (none) to 1 (pending) to 2 (marked)
 * through soft_error, mark_incomplete and mark_dropped. A reading position saves and restores the
 * cursor, count, result word and end flag together.
 */
#include "demangle/borland/borland_reader.h"

namespace zav::demangler {

namespace {

DNameList* empty_list(InlineDNameList<36>& list) {
  list_init(list);
  return &list;
}

}  // namespace

BorlandCall::BorlandCall(DemangleState& state, size_t length)
    : state(state), work_limit(kWorkPerCharacter * (static_cast<uint64_t>(length) + 1)) {}

void spend_work(BorlandCall& call, size_t units) {
  call.work += units;
  // Spending that reaches the limit exactly still passes.
  if (call.work > call.work_limit) dm_fail(DM_ERR_INVALID);
}

BorlandPart read_part(BorlandCall& call, IdentifierMode mode) {
  DemangleState& state = call.state;
  BorlandPart part{DName(), state.cursor, '\0'};
  part.text = read_identifier(mode);
  if (soft_error_set(call)) {
    part.end = state.previous();
    return part;
  }
  part.end = state.cursor[-1];
  // Stepping back keeps later reads on the terminator, while end_reached makes last_consumed
  // report '\0'.
  if (part.end == '\0') {
    // read_identifier consumed the terminator; nothing may be read beyond it.
    --state.cursor;
    call.end_reached = true;
  }
  return part;
}

bool append_dollar_part(BorlandCall& call, DName& text) {
  BorlandPart part = read_part(call, IDENT_BORLAND);
  text += part.text;
  if (!soft_error_set(call) && part.end != '$') soft_error(call);
  return !soft_error_set(call);
}

char last_consumed(BorlandCall& call) { return call.end_reached ? '\0' : call.state.previous(); }

void forget_end_reached(BorlandCall& call) { call.end_reached = false; }

ReadPosition save_position(BorlandCall& call) {
  const DemangleState& state = call.state;
  return {state.cursor, state.soft_errors, state.result, call.end_reached};
}

void restore_position(BorlandCall& call, const ReadPosition& position) {
  DemangleState& state = call.state;
  state.cursor = position.cursor;
  state.soft_errors = position.soft_errors;
  state.result = position.result;
  call.end_reached = position.end_reached;
}

bool soft_error_set(BorlandCall& call) { return call.state.soft_errors > 0; }

void soft_error(BorlandCall& call) {
  DemangleState& state = call.state;
  // A pending or marked error is left as it is, so the mark is never appended twice.
  if (state.soft_errors == 0) state.soft_errors = 1;
}

void mark_incomplete(BorlandCall& call, DName& d) {
  DemangleState& state = call.state;
  if (state.soft_errors != 1) return;
  truncation_mark(d);
  state.soft_errors = 2;
}

void mark_dropped(BorlandCall& call) {
  DemangleState& state = call.state;
  // From 2 back to 1, so the next mark_incomplete appends the mark again.
  if (state.soft_errors > 1) state.soft_errors = 1;
}

bool omit_convention(BorlandCall& call, bool symbol) {
  return call.state.has_flag(symbol ? DMF_OMIT_SYMBOL_CONVENTION | DMF_NAME_ONLY : DMF_NO_TYPE_CONVENTIONS);
}

BackReferences::BackReferences(BorlandCall& call) : call_(call), tables_(call.state, empty_list(list_)) {}

DName BackReferences::read_reference() {
  DemangleState& state = call_.state;
  char c = state.current();
  uint32_t index;
  if (c >= '1' && c <= '9') {
    index = static_cast<uint32_t>(c - '0');
  } else if (is_lower(c)) {
    // "1" selects the first entry; "a" is index 10 and "z" index 35.
    index = static_cast<uint32_t>(c - 'a') + 10;
  } else if (c == '0') {
    dm_fail(DM_ERR_INVALID);  // references count from 1
  } else {
    soft_error(call_);
    return DName();
  }
  state.take();
  return list_at(list_, index - 1);
}

}  // namespace zav::demangler
