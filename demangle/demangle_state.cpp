/*
 * Manages the thread's demangle state for one call: DemangleCall resets it at the start, and at
 * the end undoes every cut and releases the arena. info and set_info read and write bit fields of
 * the result word. cut_input and restore_cuts keep a stack of terminators written into the input.
 */
#include "demangle/demangle_state.h"

#include <cstring>

namespace zav::demangler {

namespace {

uint32_t lowest_bit_shift(uint32_t mask) {
  uint32_t shift = 0;
  while (shift < 31 && (mask & (1u << shift)) == 0) ++shift;
  return shift;
}

}  // namespace

uint32_t DemangleState::info(uint32_t mask) const { return (result & mask) >> lowest_bit_shift(mask); }

void DemangleState::set_info(uint32_t mask, uint32_t value) {
  result = (result & ~mask) | ((value << lowest_bit_shift(mask)) & mask);
}

void dm_fail(int32_t code) { throw DemangleFailure{code}; }

void cut_input(char* p) {
  DemangleState& state = dm_state();
  // The terminator position itself is allowed.
  if (p < state.input || p > state.input_end) dm_fail(DM_ERR_INTERNAL);
  InputCut* cut = arena_new<InputCut>();
  cut->next = state.cuts;
  cut->position = p;
  cut->saved = *p;
  state.cuts = cut;
  *p = '\0';
}

void restore_cuts(int m) {
  DemangleState& state = dm_state();
  if (m == 0) {
    for (InputCut* cut = state.cuts; cut != nullptr; cut = cut->next) *cut->position = cut->saved;
    state.cuts = nullptr;
    return;
  }
  InputCut* cut = state.cuts;
  if (cut == nullptr) return;
  *cut->position = cut->saved;
  state.cuts = cut->next;
  // The character is already back when this fails.
  if (m > 0 && state.soft_errors == 0 && cut->position != state.cursor) dm_fail(DM_ERR_INVALID);
}

DemangleCall::DemangleCall(char* name, uint32_t flags) {
  DemangleState& state = dm_state();
  state.arena.release();
  state.result = 0;
  state.cursor = name;
  state.flags = flags;
  state.names = nullptr;
  state.args = nullptr;
  state.template_args = nullptr;
  state.soft_errors = 0;
  state.cuts = nullptr;
  state.nesting = 0;
  state.input = name;
  state.input_end = name + std::strlen(name);
  state.references = 0;
}

DemangleCall::~DemangleCall() {
  // Cuts live in the arena, so they are restored before it is released.
  restore_cuts(0);
  dm_state().arena.release();
}

}  // namespace zav::demangler
