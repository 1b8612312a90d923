/*
 * Turns a stdcall name "_name@N", whose tail was already found, into display text. It copies the
 * characters between the leading "_" and the "@", records the convention and the word count in the
 * result word, and can append one "x" per word. It checks that list's length against the caller's
 * room before building it.
 */
#include "demangle/stdcall_name.h"

#include "demangle/demangle.h"
#include "demangle/demangle_state.h"
#include "demangle/name_text.h"

namespace zav::demangler {

namespace {

// Characters of "(x,x,...,x)" for `words` items and a separator of
// `separator` characters.
int64_t argument_list_length(uint32_t words, int64_t separator) {
  // Example: with 3 words, a 1-character separator gives 2+3+2 = 7 for "(x,x,x)", and a
  // 2-character separator gives 2+3+4 = 9; 0 words give "()".
  return words == 0 ? 2 : 2 + int64_t{words} + (int64_t{words} - 1) * separator;
}

}  // namespace

DName stdcall_name(const StdcallTail& tail, int64_t text_room) {
  DemangleState& state = dm_state();
  // This is read before the cursor moves to the tail, because the copy below spans from here to
  // the "@".
  char* name_start = state.cursor + 1;  // after the leading "_"
  cut_input(tail.at);
  state.cursor = tail.at;
  state.set_info(DMI_CONVENTION, DMI_CONV_STDCALL);
  state.set_info(DMI_ARGCOUNT, tail.words > 255 ? 255 : tail.words);

  DName text;
  text.assign(name_start, static_cast<int32_t>(tail.at - name_start));
  if (state.has_flag(DMF_NAME_ONLY)) return text;

  if (text_room != kStdcallTextNotWanted) {
    int64_t separator = state.has_flag(DMF_COMMA_BLANK) ? 2 : 1;
    if (argument_list_length(tail.words, separator) > text_room) dm_fail(DM_ERR_TOO_SMALL);
    text.append('(');
    for (uint32_t word = 0; word < tail.words; ++word) {
      if (word != 0) list_separator(text);
      text.append('x');
    }
    text.append(')');
  }
  if (!state.has_flag(DMF_OMIT_SYMBOL_CONVENTION)) text = convention_keyword(KW_STDCALL) + text;
  return text;
}

}  // namespace zav::demangler
