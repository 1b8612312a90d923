// Virtual-call thunks of the Borland scheme: "$vc" c1 "$" kind ... .
#include "demangle/borland/borland_decoders.h"
#include "demangle/borland/borland_tables.h"

namespace zav::demangler {

// c1 "1" accepts any kind, while c1 "2" accepts only the member kind. The output looks like
// "`__vc1$thunk__'[B,...]".
DName borland_vcall_thunk(BorlandCall& call, char c1) {
  DemangleState& state = call.state;
  char letter = state.current();
  const BorlandThunkKind* kind = letter == '\0' ? nullptr : borland_thunk_kind(letter, state.cursor + 1);
  bool member_call = kind != nullptr && kind->member && c1 == '2';
  if (kind == nullptr || !(c1 == '1' || member_call)) {
    soft_error(call);
    return DName();
  }
  state.take();

  DName text;
  // A member kind under c1 "1" records "given none" and prints no convention keyword.
  if (kind->member && !member_call) {
    state.set_info(DMI_CONVENTION, DMI_CONV_GIVEN_NONE);
  } else {
    state.set_info(DMI_CONVENTION, kind->result_code);
    if (!omit_convention(call, true)) text = convention_keyword(kind->keyword);
  }
  text += "`__vc";
  text += c1;
  text += "$thunk__'[";
  text += letter;
  text += ',';
  if (kind->member) {
    // A member kind copies two raw characters, each followed by a comma.
    for (int i = 0; i < 2; ++i) {
      if (state.at_end()) {
        soft_error(call);
        return text;
      }
      text += state.take();
      text += ',';
    }
  }
  // Three dollar-ended parts, joined by list separators, close the bracket.
  for (int i = 0; i < 3; ++i) {
    if (i > 0) list_separator(text);
    if (!append_dollar_part(call, text)) return text;
  }
  text += ']';
  return text;
}

}  // namespace zav::demangler
