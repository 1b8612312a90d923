// The qualifiers of a virtual table and the "{for " list of the classes whose
// part of the object it serves.
//
//   vtable-suffix ::= modifier "@"
//                   | modifier ( scope "@" )+ "@"
#include "demangle/ms/ms_decoders.h"

namespace zav::demangler {

DName ms_vtable_suffix(const DName& name) {
  DemangleState& state = dm_state();
  state.require_more();
  // Without a qualifier this leaves a single blank in front of the name.
  DName text = ms_modifiers(DName(), '\0', DName(), false) + ' ' + name;
  if (state.current() != '@') {
    text += "{for ";
    for (;;) {
      text += '`';
      text += ms_scope(true);
      text += '\'';
      if (state.current() == '@') break;
      text += "s ";
    }
    text += '}';
  }
  state.take();
  return text;
}

}  // namespace zav::demangler
