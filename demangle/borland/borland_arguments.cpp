// Argument lists of the Borland scheme, with their back-references.
#include <algorithm>

#include "demangle/borland/borland_decoders.h"

namespace zav::demangler {

DName borland_arguments(BorlandCall& call, bool top) {
  DemangleState& state = call.state;
  if (state.current() == 'v') {
    state.take();
    return DName("(void)");
  }
  DName text('(');
  uint32_t count = 0;
  {
    BackReferences list(call);
    for (;;) {
      // The cv letters belong to the argument, not to the type that a later
      // back-reference repeats.
      DName cv = borland_cv(call);
      space_if_nonempty(cv);
      text += cv;
      DName type;
      bool ellipsis = false;
      if (state.current() == 't') {
        state.take();
        type = list.read_reference();
      } else {
        ellipsis = state.current() == 'e';
        type = borland_type(call, top);
      }
      text += type;
      if (soft_error_set(call)) break;
      list.add(type);
      ++count;
      // Nothing follows "..." in a list.
      if (ellipsis || !(is_letter(state.current()) || is_digit(state.current()))) break;
      list_separator(text);
    }
  }
  if (top) state.set_info(DMI_ARGCOUNT, std::min<uint32_t>(count, 255));
  if (!soft_error_set(call)) text += ')';
  return text;
}

}  // namespace zav::demangler
