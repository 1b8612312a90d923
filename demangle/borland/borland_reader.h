// Reading helpers of the Borland scheme: identifiers that stop on the
// terminator, the soft-error states, points of reading to return to,
// back-reference lists and the bounds on nesting and work. They receive the
// scheme's context of the call (BorlandCall) by reference.
#pragma once

#include <cstddef>
#include <cstdint>

#include "demangle/framework.h"

namespace zav::demangler {

// Bounds the work of one name. Reading a type costs one unit and a
// length-prefixed name one unit per character it looks ahead; a name may
// spend kWorkPerCharacter units per character. Reading a template's first
// argument again in its other form could otherwise double the work with each
// level of nesting. Spending beyond the bound fails with DM_ERR_INVALID.
constexpr size_t kWorkPerCharacter = 256;

// What the scheme keeps per call beyond the shared state. borland_name makes
// it on its frame for a name of `length` characters and passes it by
// reference to every decoder.
struct BorlandCall {
  BorlandCall(DemangleState& state, size_t length);
  BorlandCall(const BorlandCall&) = delete;
  BorlandCall& operator=(const BorlandCall&) = delete;

  // The state of the demangle call.
  DemangleState& state;
  // An identifier ran into the end of the input.
  bool end_reached = false;
  // Units spent on this name, and how many it may spend.
  uint64_t work = 0;
  const uint64_t work_limit;
};

// The cv words followed by a blank, or nothing.
inline DName lead(const DName& cv) { return cv.isEmpty() ? cv : cv + ' '; }

// An identifier and the character that ended it. When the identifier ran
// into the end of the input, `end` is '\0' and the cursor stays on the
// terminator (the reader does not leave it one past); when a soft error
// stopped it, `end` is the offending character. Called with no soft error
// pending, as every decoder returns as soon as one is raised.
struct BorlandPart {
  DName text;
  const char* begin;  // first character of the identifier in the input
  char end;
};
BorlandPart read_part(BorlandCall& call, IdentifierMode mode);

// Reads an identifier (mode 2) that must end with "$" and appends it to
// `text`. False after a soft error, which is raised here when anything else
// ended the identifier.
bool append_dollar_part(BorlandCall& call, DName& text);

// The last character consumed: '\0' when an identifier ran into the end of
// the input (and nothing was consumed since), otherwise the one before the
// cursor.
char last_consumed(BorlandCall& call);
// Forgets that an identifier ran into the end (the end has moved: a cut was
// restored).
void forget_end_reached(BorlandCall& call);

// A point of reading to come back to: the cursor, the soft errors and the
// result word as they were.
struct ReadPosition {
  char* cursor;
  int32_t soft_errors;
  uint32_t result;
  bool end_reached;
};
ReadPosition save_position(BorlandCall& call);
void restore_position(BorlandCall& call, const ReadPosition& position);

bool soft_error_set(BorlandCall& call);
// Raises a soft error (count 1) unless one is set.
void soft_error(BorlandCall& call);
// Appends "`...'" to `d` when a soft error is set and not yet marked, and
// records that the mark stands (count 2).
void mark_incomplete(BorlandCall& call, DName& d);
// Text that carried the mark was dropped: the mark is due again.
void mark_dropped(BorlandCall& call);

// Whether convention keywords are left out: the symbol's own (`symbol`) under
// DMF_NO_TYPE_CONVENTIONS, DMF_NO_CONVENTION or DMF_NAME_ONLY; those inside
// types under DMF_NO_TYPE_CONVENTIONS.
bool omit_convention(BorlandCall& call, bool symbol);

// A back-reference list of 36 entries that is the state's name table while
// it lives; the previous table comes back when it goes.
class BackReferences {
 public:
  explicit BackReferences(BorlandCall& call);
  BackReferences(const BackReferences&) = delete;
  BackReferences& operator=(const BackReferences&) = delete;

  void add(const DName& type) { list_add(list_, type); }
  // Reads the index character after "t" and returns the entry. "0" or an
  // index beyond the list fails with DM_ERR_INVALID; a character that is no
  // index is a soft error with an empty result.
  DName read_reference();

 private:
  BorlandCall& call_;
  InlineDNameList<36> list_;
  ScopedNameTables tables_;
};

// Deepest nesting of types (types inside template arguments inside
// length-prefixed names inside types ...); deeper names are invalid.
constexpr uint32_t kBorlandMaxNesting = 64;

void spend_work(BorlandCall& call, size_t units);

}  // namespace zav::demangler
