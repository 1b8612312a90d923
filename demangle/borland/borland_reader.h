// Reading helpers of the Borland scheme: identifiers that stop on the
// terminator, the soft-error states, points of reading to return to,
// back-reference lists and the bound on nesting. Besides the shared state
// they keep a small per-call record of their own (this thread's), which
// borland_reset_call clears at the start of every name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "demangle/framework.h"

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
BorlandPart read_part(IdentifierMode mode);

// Reads an identifier (mode 2) that must end with "$" and appends it to
// `text`. False after a soft error, which is raised here when anything else
// ended the identifier.
bool append_dollar_part(DName& text);

// The last character consumed: '\0' when an identifier ran into the end of
// the input (and nothing was consumed since), otherwise the one before the
// cursor.
char last_consumed();
// Forgets that an identifier ran into the end (the end has moved: a cut was
// restored).
void forget_end_reached();

// A point of reading to come back to: the cursor, the soft errors and the
// result word as they were.
struct ReadPosition {
  char* cursor;
  int32_t soft_errors;
  uint32_t result;
  bool end_reached;
};
ReadPosition save_position();
void restore_position(const ReadPosition& position);

bool soft_error_set();
// Raises a soft error (count 1) unless one is set.
void soft_error();
// Appends "`...'" to `d` when a soft error is set and not yet marked, and
// records that the mark stands (count 2).
void mark_incomplete(DName& d);
// Text that carried the mark was dropped: the mark is due again.
void mark_dropped();

// Whether convention keywords are left out: the symbol's own (`symbol`) under
// DMF_NO_TYPE_CONVENTIONS, DMF_NO_CONVENTION or DMF_NAME_ONLY; those inside
// types under DMF_NO_TYPE_CONVENTIONS.
bool omit_convention(bool symbol);

// A back-reference list of 36 entries that is the state's name table while
// it lives; the previous table comes back when it goes.
class BackReferences {
 public:
  BackReferences();
  BackReferences(const BackReferences&) = delete;
  BackReferences& operator=(const BackReferences&) = delete;

  void add(const DName& type) { list_add(list_, type); }
  // Reads the index character after "t" and returns the entry. "0" or an
  // index beyond the list fails with DM_ERR_INVALID; a character that is no
  // index is a soft error with an empty result.
  DName read_reference();

 private:
  InlineDNameList<36> list_;
  ScopedNameTables tables_;
};

// Deepest nesting of types (types inside template arguments inside
// length-prefixed names inside types ...); deeper names are invalid.
constexpr uint32_t kBorlandMaxNesting = 64;

// Bounds the work of one name. Reading a type costs one unit and a
// length-prefixed name one unit per character it looks ahead; a name may
// spend kWorkPerCharacter units per character. Reading a template's first
// argument again in its other form could otherwise double the work with each
// level of nesting. Spending beyond the bound fails with DM_ERR_INVALID.
constexpr size_t kWorkPerCharacter = 256;
void spend_work(size_t units);

// Resets the per-call record of the scheme (nesting depth, end reached,
// work) for a name of `length` characters.
void borland_reset_call(size_t length);
