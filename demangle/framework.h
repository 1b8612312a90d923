// Everything a scheme decoder builds on. How a decoder works:
//
// - State. dm_state() is the state of the current demangle call on this
//   thread. `cursor` points at the next unread character; the input ends at
//   the first zero byte (the name's terminator or a cut). Use current(),
//   previous() and at_end() wherever the cursor may stand one past a
//   terminator (after read_identifier ran into the end in a Borland mode).
//   `flags` is the caller's flags word (has_flag(DMF_...)); the combinations
//   DMF_OMIT_SYMBOL_CONVENTION (0x120) and DMF_OMIT_SYMBOL_BASED (0xa0) are
//   defined for the symbol's own convention and "__based" part.
// - Result word. `result` already holds the scheme value when the decoder
//   starts; the decoder ORs in DMI_* bits, or sets a field with
//   set_info(DMI_ACCESS, DMI_ACCESS_PUBLIC) and reads it with info(mask).
// - Name tables. A decoder sets up its back-reference tables at its entry
//   (list_init10 on a DNameList10 in its frame or allocated with arena_new)
//   and points `names` at it (a scheme with three tables also uses `args`
//   and `template_args`). Per-call items of a scheme beyond these live in
//   the decoder's own frame and are passed down as a context; a scheme keeps
//   no state of its own between or beside calls.
// - Failing. dm_fail(-3) for a name that breaks the grammar, -4 for text that
//   does not fit, -1 for an internal fault. It unwinds to demangle at once;
//   nothing has to be released.
// - Soft errors. `soft_errors` 0 means none; read_identifier and take_chars
//   set it to 1 where a scheme may keep the text read so far and mark it with
//   truncation_mark ("`...'"). Its further values are the scheme's own.
// - Cuts. cut_input(p) ends the input at p for a while; restore_cuts puts the
//   characters back (demangle restores every cut at its end in any case).
// - Text. DName values are cheap to copy and share pieces; all memory comes
//   from the call's arena (arena_new<T>() for a holder DName or a table) and
//   is dropped when the call returns. Pieces refer to the input, so a DName
//   never outlives its call.
// - Tests of a decoder's parts: create a DemangleCall on a writable name,
//   run the code inside dm_try and render the result within the same call.
#pragma once

#include "demangle/char_class.h"
#include "demangle/code_table.h"
#include "demangle/demangle.h"
#include "demangle/demangle_state.h"
#include "demangle/dname.h"
#include "demangle/dname_list.h"
#include "demangle/input_cursor.h"
#include "demangle/input_reader.h"
#include "demangle/name_arena.h"
#include "demangle/name_text.h"
#include "demangle/nesting_guard.h"
#include "demangle/number_reader.h"
#include "demangle/scoped_name_tables.h"

namespace zav::demangler {



}  // namespace zav::demangler
