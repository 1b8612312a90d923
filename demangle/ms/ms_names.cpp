// Name fragments, scopes and scoped names.
#include "demangle/ms/ms_decoders.h"
#include "demangle/ms/ms_reader.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// fragment ::= digit | "?$" template "@" | identifier "@"
// `recorded` tells whether a template name or identifier read here is also
// entered into the name table.
DName read_fragment(bool recorded) {
  MsNesting nesting;
  DemangleState& state = dm_state();
  const char c = ms_peek();
  if (is_digit(c)) {
    ms_take();
    return list_at(*state.names, static_cast<uint32_t>(c - '0'));
  }

  DName fragment;
  if (c == '?') {
    if (ms_peek_second() != '$') dm_fail(DM_ERR_INVALID);
    ms_take();
    ms_take();
    fragment = ms_template_name();
    ms_expect('@');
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
  MsNesting nesting;
  DemangleState& state = dm_state();
  DName scope;
  while (ms_peek() != '@') {
    ms_require_more();
    DName part;
    if (ms_peek() == '?' && ms_peek_second() != '$') {
      ms_take();
      if (ms_peek() == '%') {
        // An anonymous namespace: its own name is a compiler's choice and
        // is not shown.
        while (ms_take() != '@') ms_require_more();
        part = DName("`anonymous namespace'");
        state.result |= DMI_MARK_25;
      } else {
        DName inner;
        if (ms_peek() == '?') {
          ms_take();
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
  if (consume_end) ms_take();
  return scope;
}

DName ms_scoped_name() {
  DName name = ms_name_fragment();
  if (ms_peek() != '@') {
    const DName scope = ms_scope(false);
    if (!scope.isEmpty()) scope_join(name, scope);
  }
  ms_expect('@');
  return name;
}
