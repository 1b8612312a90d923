// Symbols, identifiers, scopes and class names of the Watcom scheme.
#include "demangle/schemes.h"
#include "demangle/watcom/watcom_decoder.h"

namespace zav::demangler {

namespace {

// `name` qualified by `scope`, the next scope outwards: "scope::name". An
// empty side gives the other one unchanged; a joined name starts with a fresh
// status, so no flag of the scope's text (a nested conversion operator, say)
// passes to the name.
void qualify(DName& name, const DName& scope) {
  if (name.isEmpty()) {
    name = scope;
  } else if (!scope.isEmpty()) {
    scope_join(name, scope);
    name.set_status(0);
  }
}

}  // namespace

// name := ["T?" tag4] symbol
DName watcom_name() {
  DemangleState& state = dm_state();
  DNameList10* names = arena_new<DNameList10>();
  list_init10(*names);
  state.names = names;
  WatcomContext ctx{state, names, -1};

  DName text;
  // demangle leaves the cursor behind "T?" or "W?".
  if (state.cursor - state.input >= 2 && state.cursor[-2] == 'T') {
    take_chars(text, 4);
    text += ": ";
    state.result |= DMI_MARK_27;
  }
  ctx.depth = -1;
  DName symbol = watcom_symbol(ctx, false);
  // A tag does not make up for a symbol that came out empty (a constructor
  // without its class).
  if (symbol.isEmpty()) dm_fail(DM_ERR_INVALID);
  text += symbol;
  return text;
}

// symbol := ("$" operator | identifier) {":" scope-item} [type]
DName watcom_symbol(WatcomContext& ctx, bool nested) {
  NestingGuard nesting(ctx.state, kWatcomMaxNesting);
  DName name;
  bool conversion = false;
  {
    WatcomInsideName inside(ctx);
    name = ctx.state.accept('$') ? watcom_operator(ctx) : watcom_identifier(ctx);
    conversion = name.has_flag(DNAME_FLAG_2);
    if (ctx.state.current() == ':') {
      if (watcom_scopes(ctx, name)) ctx.state.result |= DMI_ACCESS_MEMBER << DMI_ACCESS_SHIFT;
      if (conversion) name.set_flag(DNAME_FLAG_2);
    }
  }
  if (name.isEmpty()) return name;
  // A conversion operator's type is part of its name.
  bool name_only = ctx.state.has_flag(DMF_NAME_ONLY) && !conversion;
  if (name_only && !nested) return name;
  DName declaration = watcom_type(ctx, name, 0);
  return name_only ? name : declaration;
}

// identifier := digit | {letter | digit | "_" | "."} "$"
DName watcom_identifier(WatcomContext& ctx) {
  char c = ctx.state.current();
  if (is_digit(c)) {
    ctx.state.take();
    return list_at(*ctx.names, static_cast<uint32_t>(c - '0'));
  }
  DName identifier = read_identifier(IDENT_WATCOM);
  list_add(*ctx.names, identifier);
  return identifier;
}

// scope-item := ":" template-args | "?" symbol | identifier   (each after ":")
//
// Each item applies to the item before it: a template argument list is
// appended to it, a scope name is the next scope outwards, and a constructor
// or destructor takes the text of the scope right after it as its class name.
// The items are read in a loop: `open` is the item the next one may still
// change, `closed` all items before it, already qualified. After a template
// list the open item is a fresh empty one, so a second list right behind a
// first one stands on its own.
bool watcom_scopes(WatcomContext& ctx, DName& name) {
  bool first_is_scope = false;
  bool first = true;
  DName closed;
  DName open = name;
  while (ctx.state.accept(':')) {
    DName next;
    if (ctx.state.accept(':')) {
      open += watcom_template_args(ctx);
    } else {
      next = ctx.state.accept('?') ? watcom_symbol(ctx, true) : watcom_identifier(ctx);
      if (open.has_flag(DNAME_FLAG_4)) open += next;
      first_is_scope = first_is_scope || first;
    }
    qualify(closed, open);
    open = next;
    first = false;
  }
  qualify(closed, open);
  name = closed;
  return first_is_scope;
}

// class-name := ("$" | ":") identifier {":" scope-item} ["$"]
DName watcom_class_name(WatcomContext& ctx, bool closing) {
  WatcomInsideName inside(ctx);
  ctx.state.take();
  DName name = watcom_identifier(ctx);
  if (ctx.state.current() == ':') watcom_scopes(ctx, name);
  if (closing && !ctx.state.accept('$')) dm_fail(DM_ERR_INVALID);
  return name;
}

}  // namespace zav::demangler
