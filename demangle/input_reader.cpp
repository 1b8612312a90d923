/*
 * Reads identifiers and counted runs of characters at the cursor of the current demangle state.
 * read_identifier sorts each character with char_class and looks up its action in kIdentActions,
 * by character class for the row and identifier mode for the column. take_chars copies n
 * characters, and take_chars_marked adds a truncation mark to the result. Both use the state's
 * soft_errors: once it is set, a short run in take_chars no longer fails the call but moves the
 * cursor to the end.
 */
#include "demangle/input_reader.h"

#include <cstdint>
#include <limits>

#include "demangle/char_class.h"
#include "demangle/demangle.h"
#include "demangle/demangle_state.h"
#include "demangle/name_text.h"

namespace zav::demangler {

namespace {

// The order of these values is the row order of kIdentActions, so char_class's result indexes the
// table directly.
enum CharClass { CC_IDENT, CC_DOLLAR, CC_DOT, CC_AT, CC_PERCENT, CC_END, CC_OTHER };
// kSoft sets the soft-error count and drops whatever was read, while kInvalid fails the whole
// call.
enum class IdentAction { kPart, kEnds, kInvalid, kSoft };
using IA = IdentAction;

// What each class of character does to an identifier, per IdentifierMode.
constexpr IdentAction kIdentActions[][4] = {
    //              MS            WATCOM        BORLAND       BORLAND_PERCENT
    /* CC_IDENT */ {IA::kPart, IA::kPart, IA::kPart, IA::kPart},
    /* CC_DOLLAR */ {IA::kPart, IA::kEnds, IA::kEnds, IA::kEnds},
    /* CC_DOT */ {IA::kInvalid, IA::kPart, IA::kSoft, IA::kSoft},
    /* CC_AT */ {IA::kEnds, IA::kInvalid, IA::kEnds, IA::kEnds},
    /* CC_PERCENT */ {IA::kInvalid, IA::kInvalid, IA::kSoft, IA::kEnds},
    /* CC_END */ {IA::kInvalid, IA::kInvalid, IA::kEnds, IA::kEnds},
    /* CC_OTHER */ {IA::kInvalid, IA::kInvalid, IA::kSoft, IA::kSoft},
};

CharClass char_class(char c) {
  // This test runs before the switch, so any character that is_identifier_char accepts is
  // CC_IDENT, even one listed in a case below.
  if (is_identifier_char(c)) return CC_IDENT;
  switch (c) {
    case '$': return CC_DOLLAR;
    case '.': return CC_DOT;
    case '@': return CC_AT;
    case '%': return CC_PERCENT;
    // The terminator has its own class so that the Borland modes can end an identifier at the end
    // of the input while MS and Watcom reject it.
    case '\0': return CC_END;
    default: return CC_OTHER;
  }
}

int32_t run_length(const char* first, const char* last) {
  // A run too long for int32_t fails the call instead of wrapping in the cast below.
  if (last - first > std::numeric_limits<int32_t>::max()) dm_fail(DM_ERR_INTERNAL);
  return static_cast<int32_t>(last - first);
}

}  // namespace

DName read_identifier(IdentifierMode mode) {
  DemangleState& state = dm_state();
  if (state.at_end()) {
    if (mode == IDENT_MS || mode == IDENT_WATCOM) dm_fail(DM_ERR_INVALID);
    state.soft_errors = 1;
    return DName();
  }
  // Within the input, so the loop stops at its terminator at the latest.
  const char* start = state.cursor;
  for (;;) {
    // The post-increment consumes the ending character, '\0' included, so the cursor can stand one
    // past the terminator; take_chars clamps that.
    char c = *state.cursor++;
    // For example, '.' is kPart in Watcom mode but kInvalid in MS mode.
    switch (kIdentActions[char_class(c)][mode]) {
      case IdentAction::kPart:
        break;
      case IdentAction::kEnds: {
        DName identifier;
        // Here last is the ending character, and the identifier is [start, last). For "abc@" in MS
        // mode the length is 3 and the cursor stands after '@'.
        const char* last = state.cursor - 1;
        if (last != start) identifier.assign(start, run_length(start, last));
        return identifier;
      }
      case IdentAction::kInvalid:
        dm_fail(DM_ERR_INVALID);
      case IdentAction::kSoft:
        state.soft_errors = 1;
        return DName();
    }
  }
}

void take_chars(DName& name, uint32_t n) {
  DemangleState& state = dm_state();
  // This brings the cursor back within the input after an identifier that consumed the terminator.
  if (state.cursor > state.input_end) state.cursor = state.input_end;  // one past the terminator
  // Counted only as far as needed.
  const size_t left = state.left(n == 0 ? SIZE_MAX : n);
  // For example, n=5 with 3 characters left gives left=3; under an earlier soft error the cursor
  // moves 3 and nothing is appended.
  if (n == 0 || left < n) {
    if (state.soft_errors == 0) dm_fail(DM_ERR_INVALID);
    state.soft_errors = 1;
    state.cursor += left;
    return;
  }
  const char* first = state.cursor;
  name.append(first, run_length(first, first + n));
  state.cursor += n;
}

DName take_chars_marked(uint32_t n) {
  DName name;
  take_chars(name, n);
  // The mark also follows a soft error set before this call, not only one raised by take_chars.
  if (dm_state().soft_errors > 0) truncation_mark(name);
  return name;
}

}  // namespace zav::demangler
