// Modifier letters of Watcom types: memory models, const and volatile,
// "unsigned" and "__based" parts.
#include "demangle/watcom/watcom_decoder.h"

namespace zav::demangler {

namespace {

// based := "J" ( ("A" | "F") "$" class-name     based on a class: its name
//              | "L" length36 chars             based on a segment name, in quotes
//              | "S" | "V" )                    "__self", "void"
// The part is read in any case and written unless the flags leave out
// "__based" parts.
void based_part(WatcomContext& ctx, DName& modifiers) {
  const WatcomBased* kind = find_watcom_based(ctx.state.current());
  if (kind == nullptr) dm_fail(DM_ERR_INVALID);
  ctx.state.take();
  DName base;
  switch (kind->kind) {
    case WatcomBasedKind::kClass:
      if (ctx.state.current() != '$') dm_fail(DM_ERR_INVALID);
      base = watcom_class_name(ctx, /*closing=*/false);
      break;
    case WatcomBasedKind::kLength:
      base = DName('"');
      // A length of 0 or beyond the input is invalid.
      take_chars(base, watcom_number36(ctx, /*held=*/false));
      base += '"';
      break;
    case WatcomBasedKind::kFixed:
      base = DName(kind->text);
      break;
  }
  if (ctx.state.has_flag(DMF_OMIT_SYMBOL_BASED)) return;
  DName part = convention_keyword(KW_BASED);
  part += base;
  part += ')';
  space_if_nonempty(modifiers);
  modifiers += part;
}

}  // namespace

// modifiers := {"N" | "F" | "G" | "H" | "X" | "Y" | "U" | "J" based}   (either case)
DName watcom_modifiers(WatcomContext& ctx, int member, bool* unsigned_mark) {
  DName text;
  while (const WatcomModifier* modifier = find_watcom_modifier(ctx.state.current())) {
    ctx.state.take();
    switch (modifier->kind) {
      case WatcomModifierKind::kModel:
        model_keyword(text, modifier->value);
        break;
      case WatcomModifierKind::kCv:
        cv_qualify(text, modifier->value);
        break;
      case WatcomModifierKind::kUnsigned:
        // The object of a member function is never unsigned, and one "U" is enough.
        if (member == 1 || *unsigned_mark) dm_fail(DM_ERR_INVALID);
        *unsigned_mark = true;
        break;
      case WatcomModifierKind::kBased:
        based_part(ctx, text);
        break;
    }
  }
  return text;
}

}  // namespace zav::demangler
