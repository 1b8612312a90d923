// The parts of a Borland signature before its arguments: the member
// function's cv letters and the calling-convention codes.
#include "demangle/borland/borland_decoders.h"
#include "demangle/borland/borland_tables.h"

namespace zav::demangler {

DName borland_calling_convention(BorlandCall& call, bool top) {
  DemangleState& state = call.state;
  state.take();  // the "q" that opens the signature
  bool omit = omit_convention(call, top);
  DName text;
  const BorlandConvention* code = nullptr;
  while (state.current() == 'q') {
    const BorlandConvention* entry = borland_convention(state.peek(1));
    if (entry == nullptr) {
      state.take();
      soft_error(call);
      return text;
    }
    state.skip(2);
    if (entry->keyword == KW_SAVEREGS) {
      if (!omit) text = convention_keyword(KW_SAVEREGS);
      if (top) state.result |= DMI_SAVEREGS;
    } else {
      code = entry;  // the last code wins
    }
  }
  if (code != nullptr && !omit) text = convention_keyword(code->keyword) + text;
  if (top) state.result |= code != nullptr ? code->result_code : DMI_CONV_GIVEN_NONE;
  return text;
}

DName borland_cv(BorlandCall& call) {
  DemangleState& state = call.state;
  unsigned q = 0;
  for (;; state.take()) {
    if (state.current() == 'x') {
      q |= CV_CONST;
    } else if (state.current() == 'w') {
      q |= CV_VOLATILE;
    } else {
      break;
    }
  }
  DName text;
  if (q != 0) cv_qualify(text, q);
  return text;
}

}  // namespace zav::demangler
