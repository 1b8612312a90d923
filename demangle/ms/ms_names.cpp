// Name fragments, scopes and scoped names.
#include "demangle/ms/ms_decoders.h"

namespace zav::demangler {

namespace {

// fragment ::= digit | "?$" template "@" | identifier "@"
// `recorded` tells whether a template name or identifier read here is also
// entered into the name table.
DName read_fragment(bool recorded) {
  DemangleState& state = dm_state();
  NestingGuard nesting(state, kMsMaxNesting);
  const char c = state.current();
  if (is_digit(c)) {
    state.take();
    return list_at(*state.names, static_cast<uint32_t>(c - '0'));
  }

  DName fragment;
  if (c == '?') {
    if (state.peek(1) != '$') dm_fail(DM_ERR_INVALID);
    state.take();
    state.take();
    fragment = ms_template_name();
    state.expect('@');
  } else {
    fragment = read_identifier(IDENT_MS);
  }
  // ms_template_name has put the enclosing tables back by now.
  if (recorded) list_add(*state.names, fragment);
  return fragment;
}

}  // namespace

DName ms_name_fragment() { return read_fragment(true); }

DName ms_name_fragment_unrecorded() { return read_fragment(false); }

// Scopes are read innermost first and put in front of those read so far.
// A scope left out (numbered and function scopes under DMF_NAME_ONLY) leaves
// no "::" behind.
DName ms_scope(bool consume_end) {
  DemangleState& state = dm_state();
  NestingGuard nesting(state, kMsMaxNesting);
  DName scope;
  while (state.current() != '@') {
    state.require_more();
    DName part;
    if (state.current() == '?' && state.peek(1) != '$') {
      state.take();
      if (state.current() == '%') {
        // An anonymous namespace: its own name is a compiler's choice and
        // is not shown.
        while (state.take() != '@') state.require_more();
        part = DName("`anonymous namespace'");
        state.result |= DMI_MARK_25;
      } else {
        DName inner;
        if (state.current() == '?') {
          state.take();
          inner = ms_decorated_name();  // a scope inside a function: the function
        } else {
          inner = ms_number();  // a numbered scope
        }
        if (!state.has_flag(DMF_NAME_ONLY)) part = '`' + (inner + '\'');
      }
    } else {
      part = ms_name_fragment();
    }
    if (!part.isEmpty()) scope = scope.isEmpty() ? part : part + "::" + scope;
  }
  if (consume_end) state.take();
  return scope;
}

DName ms_scoped_name() {
  DemangleState& state = dm_state();
  DName name = ms_name_fragment();
  if (state.current() != '@') {
    const DName scope = ms_scope(false);
    if (!scope.isEmpty()) scope_join(name, scope);
  }
  state.expect('@');
  return name;
}

}  // namespace zav::demangler
