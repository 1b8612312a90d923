// The qualifiers of a virtual table and the "{for " list of the classes whose
// part of the object it serves.
//
//   vtable-suffix ::= modifier "@"
//                   | modifier ( scope "@" )+ "@"
#include "demangle/ms/ms_decoders.h"
#include "demangle/ms/ms_reader.h"

DName ms_vtable_suffix(const DName& name) {
  ms_require_more();
  // Without a qualifier this leaves a single blank in front of the name.
  DName text = ms_modifiers(DName(), '\0', DName(), false) + ' ' + name;
  if (ms_peek() != '@') {
    text += "{for ";
    for (;;) {
      text += '`';
      text += ms_scope(true);
      text += '\'';
      if (ms_peek() == '@') break;
      text += "s ";
    }
    text += '}';
  }
  ms_take();
  return text;
}
