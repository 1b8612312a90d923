// Entry of the Microsoft scheme and the decorated name.
#include "demangle/ms/ms_decoders.h"
#include "demangle/schemes.h"

namespace zav::demangler {

// symbol ::= "$" template            a template name alone (after the "?")
//          | "@?" name               the "?@?" form
//          | name
DName ms_demangle() {
  DemangleState& state = dm_state();
  DNameList10 names;
  DNameList10 args;
  list_init10(names);
  list_init10(args);
  ScopedNameTables tables(state, &names, &args);

  // The tables live in this frame: every reference to them ends before the
  // decoder returns, and the result holds only copies of their names.
  if (state.current() == '$') {
    state.take();
    state.result |= DMI_MARK_26;
    return ms_template_name();
  }
  if (state.current() == '@') {
    state.take();
    state.expect('?');
    state.result |= DMI_MARK_27;
  }
  return ms_decorated_name();
}

DName ms_decorated_name() {
  DemangleState& state = dm_state();
  NestingGuard nesting(state, kMsMaxNesting);
  DName name;
  if (state.current() == '?') {
    state.take();
    name = ms_operator_name();
  } else {
    name = ms_name_fragment();
  }

  const bool conversion = name.has_flag(DNAME_FLAG_2);
  if (state.current() != '@') {
    const DName scope = ms_scope(false);
    if (!scope.isEmpty()) {
      scope_join(name, scope);
      if (conversion) name.set_flag(DNAME_FLAG_2);
    }
  }

  if (name.isEmpty() || (!conversion && state.has_flag(DMF_NAME_ONLY))) return name;
  if (!state.at_end()) state.expect('@');
  return ms_encoding(name);
}

}  // namespace zav::demangler
