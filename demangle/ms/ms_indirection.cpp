// Pointers and references: what follows their code, the modifier letter with
// its member scope or based part, and based parts themselves.
#include "demangle/ms/ms_decoders.h"
#include "demangle/ms/ms_tables.h"

namespace zav::demangler {

namespace {

// Bits of a modifier letter.
constexpr unsigned kModifierCv = 3;       // const 1, volatile 2
constexpr unsigned kModifierModel = 12;   // 0 near, 4 far, 8 huge, 12 based
constexpr unsigned kModifierBased = 12;
constexpr unsigned kModifierMember = 16;  // a member of a class: a scope follows
constexpr unsigned kMaxModifier = 31;

// m ::= "A".."`" (0 to 31) | "0".."5" (26 to 31); any other letter is invalid.
unsigned read_modifier_letter() {
  const auto c = static_cast<unsigned char>(dm_state().take());
  const unsigned m = c >= 'A' ? c - 'A' : c - 22u;  // unsigned: below 22 wraps far above 31
  if (m > kMaxModifier) dm_fail(DM_ERR_INVALID);
  return m;
}

bool starts_function_type(char c) { return (c >= '6' && c <= '9') || c == '_'; }

}  // namespace

// indirection ::= function-type | modifier ( "X" | "Y" array | basic-type )
DName ms_indirection(const DName& cv, const DName& declarator, bool is_pointer) {
  DemangleState& state = dm_state();
  state.require_more();
  const char symbol = is_pointer ? '*' : '&';
  if (starts_function_type(state.current())) {
    DName inner(symbol);
    if (!cv.isEmpty() && (declarator.isEmpty() || !declarator.has_flag(DNAME_FLAG_1))) inner += cv;
    inner += declarator;
    return ms_function_type(inner);
  }

  DName target = ms_modifiers(declarator, symbol, cv, false);
  state.require_more();
  if (is_pointer && state.current() == 'X') {
    state.take();
    void_prefix(target);
    return target;
  }
  if (state.current() != 'Y') return ms_basic_type(target);
  state.take();
  return ms_array_type(target);
}

// modifier ::= letter ( scope "@" )? based?
DName ms_modifiers(const DName& declarator, char sym, const DName& cv, bool this_mode) {
  DemangleState& state = dm_state();
  state.require_more();
  const unsigned m = read_modifier_letter();
  DName text(sym);

  if (m & kModifierMember) {
    if (this_mode) dm_fail(DM_ERR_INVALID);
    const DName scope = ms_scope(true);
    if (sym != '\0') text = scope + "::" + text;
  }
  if ((m & kModifierModel) == kModifierBased) {
    if (this_mode) dm_fail(DM_ERR_INVALID);
    const DName based = ms_based();
    if (!state.has_flag(DMF_NO_TYPE_CONVENTIONS) && sym != '\0') text = based + text;
  } else if (!text.isEmpty()) {
    DName model;
    model_keyword(model, ((m & kModifierModel) / 2) | MODEL_BLANK_AFTER);
    text = model + text;
  }
  if (m & kModifierCv) cv_qualify(text, (m & kModifierCv) | CV_IN_FRONT);

  if (!this_mode) {
    if (declarator.isEmpty()) {
      if (!cv.isEmpty()) {
        space_if_nonempty(text);
        text += cv;
      }
    } else {
      space_if_nonempty(text);
      if (!declarator.has_flag(DNAME_FLAG_1) && !cv.isEmpty()) {
        text += cv;
        space_if_nonempty(text);
      }
      text += declarator;
    }
  }
  text.set_flag(DNAME_FLAG_1);
  return text;
}

// based ::= "0" void | "1" self | "2" scoped-name | "5" (invalid)
//         | "7" identifier? | any other character (nothing)
DName ms_based() {
  DemangleState& state = dm_state();
  DName text = convention_keyword(KW_BASED);
  switch (state.take()) {
    case '\0':
    case '5':
      dm_fail(DM_ERR_INVALID);
    case '0':
      text += "void";
      break;
    case '1':
      text += "(__segment)__self";
      break;
    case '2':
      text += ms_scoped_name();
      break;
    case '7':
      if (state.current() != '\0' && state.current() != '@') {
        text += "__segname(\"";
        text += read_identifier(IDENT_MS);
        text += "\")";
      }
      break;
    default:
      break;
  }
  text += ") ";
  return text;
}

}  // namespace zav::demangler
