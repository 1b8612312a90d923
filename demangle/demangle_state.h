// The per-call state of the demangler and the temporary cuts into the input.
// One state exists per thread; every `demangle` call resets it, and the
// decoders of that call share it. The state reads its input as the
// InputCursor it is.
#pragma once

#include <cstdint>

#include "demangle/demangle.h"
#include "demangle/dname_list.h"
#include "demangle/failure.h"
#include "demangle/input_cursor.h"
#include "demangle/name_arena.h"

namespace zav::demangler {

// A terminator written into the input by cut_input, with the character it
// replaced. Allocated in the arena.
struct InputCut {
  InputCut* next;    // the cut made before this one
  char* position;    // where the terminator stands
  char saved;        // the character it replaced
};

// Flag combinations that the schemes test together.
constexpr uint32_t DMF_OMIT_SYMBOL_CONVENTION = DMF_NO_TYPE_CONVENTIONS | DMF_NO_CONVENTION;  // 0x120
constexpr uint32_t DMF_OMIT_SYMBOL_BASED = DMF_NO_TYPE_CONVENTIONS | DMF_NO_BASED;            // 0xa0

struct DemangleState : InputCursor {
  NameArena arena;
  // Scheme value (set by the entry before the decoder runs) and DMI_* bits.
  uint32_t result = 0;
  // The caller's flags word.
  uint32_t flags = 0;
  // Back-reference table of the current scheme, set by the scheme.
  DNameList* names = nullptr;
  // Further tables of a scheme that keeps three (the Microsoft scheme's
  // argument types and template arguments), set by that scheme.
  DNameList* args = nullptr;
  DNameList* template_args = nullptr;
  // 0 = no soft error so far. Schemes give other values their own meaning
  // (Borland: 1 and 2; the GNU-style second variant: -1 for a name the
  // compiler cut).
  int32_t soft_errors = 0;
  // The cuts in force, most recent first.
  InputCut* cuts = nullptr;
  // Decoders open one inside the other (NestingGuard).
  uint32_t nesting = 0;

  // Late references made during this call; bounds the rendering walk, so a
  // reference that (through a bug) reaches itself fails instead of looping.
  uint32_t references = 0;

  bool has_flag(uint32_t flag) const { return (flags & flag) != 0; }

  // The field `mask` of the result word (DMI_ACCESS, DMI_ARGCOUNT, ...),
  // shifted down to its value.
  uint32_t info(uint32_t mask) const;
  // Replaces the field `mask` of the result word with `value` (shifted into
  // place; bits beyond the field are dropped).
  void set_info(uint32_t mask, uint32_t value);
};

// The state of each thread. Its initialiser is a constant, so every unit that
// sees this definition reaches the state directly, without an initialisation
// check; use dm_state().
inline thread_local DemangleState dm_thread_state;

// The state of the calling thread.
inline DemangleState& dm_state() { return dm_thread_state; }

// Writes a terminator at `p` (inside the current input) and records the cut,
// so that the decoders see the input end there. A position outside the input
// ends the call with dm_fail(-1).
void cut_input(char* p);

// Undoes cuts. m = 0: every cut, most recent first. m > 0: the most recent
// cut only, then, unless a soft error is set, the cursor must stand exactly
// where that cut was (else dm_fail(-3)). m < 0: the most recent cut only,
// without that check. No cut in force: nothing happens.
void restore_cuts(int m);

// One demangle call on this thread's state: resets it for the writable,
// zero-terminated `name` and `flags` (arena empty, no cuts, no soft error,
// result 0, cursor at the name, no tables), and when it goes out of scope
// restores every cut and releases the arena. Scopes do not nest.
class DemangleCall {
 public:
  DemangleCall(char* name, uint32_t flags);
  ~DemangleCall();
  DemangleCall(const DemangleCall&) = delete;
  DemangleCall& operator=(const DemangleCall&) = delete;
};

}  // namespace zav::demangler
