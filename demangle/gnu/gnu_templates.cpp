// Template class names: the "t" form with type and value arguments, and the
// "X" arguments of the second variant.
#include "demangle/gnu/gnu_decoders.h"
#include "demangle/gnu/gnu_tables.h"

namespace {

constexpr char kMostNegative[] = "-2147483648";

// The run of characters at the cursor for which `part` holds, appended to
// `text` as it stands.
template <class Part>
void copy_run(DName& text, Part part) {
  DemangleState& state = dm_state();
  const char* start = state.cursor;
  while (part(*state.cursor)) ++state.cursor;
  if (state.cursor != start) text.append(start, static_cast<int32_t>(state.cursor - start));
}

void copy_digits(DName& text) { copy_run(text, is_digit); }

// An optional "m" for a minus sign.
void read_sign(DName& text) {
  DemangleState& state = dm_state();
  if (state.current() == 'm') {
    state.take();
    text += '-';
  }
}

// value ::= per the first decisive letter of the value's type, which starts
// at `type_start` in the input (see GnuValueForm).
DName template_value(const char* type_start, const DName& type) {
  DemangleState& state = dm_state();
  const char* p = type_start;
  while (gnu_value_form(*p) == GnuValueForm::kNotDecisive) ++p;
  DName value;
  switch (gnu_value_form(*p)) {
    case GnuValueForm::kNotDecisive:  // skipped above
    case GnuValueForm::kForbidden:
      dm_fail(DM_ERR_INVALID);
    case GnuValueForm::kAddress:
      value = type;
      space_if_nonempty(value);
      take_chars(value, gnu_index(1));
      break;
    case GnuValueForm::kBool: {
      uint32_t truth = read_decimal_wrapping(dm_state());
      if (truth > 1) dm_fail(DM_ERR_INVALID);
      value = DName(truth == 1 ? "true" : "false");
      break;
    }
    case GnuValueForm::kChar: {
      read_sign(value);
      uint32_t code = read_decimal_wrapping(dm_state());
      // Code 0 would end the text, and a code above 255 is no character.
      if (code == 0 || code > 255) dm_fail(DM_ERR_INVALID);
      value += '\'';
      value += static_cast<char>(code);
      value += '\'';
      break;
    }
    case GnuValueForm::kReal:
      read_sign(value);
      copy_digits(value);
      if (state.current() == '.') {
        state.take();
        value += '.';
        copy_digits(value);
      }
      if (state.current() == 'e') {
        state.take();
        value += 'e';
        copy_digits(value);
      }
      break;
    case GnuValueForm::kInteger:
      read_sign(value);
      copy_digits(value);
      break;
  }
  return value;
}

// Ends an "X" list that ran out of input in a name that tolerates it;
// anything else is an invalid name.
void end_cut_list(DName& text) {
  gnu_tolerate_end();
  truncation_mark(text);
  dm_state().soft_errors = 2;
}

// "A" length function: "&" and the function's name with its signature.
// Returns false when the argument breaks off (the error path of the list).
bool address_argument(DName& text) {
  DemangleState& state = dm_state();
  uint32_t length = read_decimal_wrapping(dm_state());
  if (length == 0 || state.left(length) < length) {
    if (state.soft_errors != 0) state.cursor += state.left(UINT32_MAX);
    return false;
  }
  cut_input(state.cursor + length);
  DName function = gnu_function_name(GnuNameMode::kTemplateArgument);
  if (!state.at_end()) gnu_signature(function, false);
  restore_cuts(1);
  if (gnu_soft_error_set()) return false;
  text += '&';
  text += function;
  return true;
}

// "SM" | "SN" digits | "SP" digits. Returns false for anything else.
bool number_argument(DName& text) {
  DemangleState& state = dm_state();
  char form = state.cursor[1];
  if (form == 'M') {
    state.cursor += 2;
    text += kMostNegative;
    return true;
  }
  if ((form != 'N' && form != 'P') || !is_digit(state.cursor[2])) return false;
  state.cursor += 2;
  if (form == 'N') text += '-';
  copy_digits(text);
  return true;
}

// One argument of an "X" list, appended to `text`. Returns false on the
// error path.
bool alt_template_argument(DName& text) {
  DemangleState& state = dm_state();
  switch (state.current()) {
    case 'A':
      state.take();
      return address_argument(text);
    case 'S':
      return number_argument(text);
    case 'T': {
      state.take();
      DName base = gnu_base_type();
      if (gnu_soft_error_set() && base.isEmpty()) truncation_mark(base);
      text += base;
      return true;
    }
    case 'U':
      state.take();
      text += take_chars_marked(read_decimal_wrapping(dm_state()));
      return true;
    default:
      return false;
  }
}

}  // namespace

DName gnu_template_name(DName* holder) {
  DName name = take_chars_marked(read_decimal_wrapping(dm_state()));
  if (holder != nullptr) *holder = name;
  DName text = name + '<';
  uint32_t count = gnu_index(1);
  DemangleState& state = dm_state();
  for (uint32_t i = 0; i < count; ++i) {
    if (i != 0) list_separator(text);
    const char* before = state.cursor;
    if (state.current() == 'Z') {
      state.take();
      text += gnu_type();
    } else {
      DName type = gnu_type();
      text += template_value(before, type);
    }
    // An argument that reads nothing would repeat up to the count.
    if (state.cursor == before) dm_fail(DM_ERR_INVALID);
  }
  text += '>';
  return text;
}

DName gnu_alt_template_args() {
  DemangleState& state = dm_state();
  NestingGuard nesting(state, kGnuMaxNesting);
  state.take();  // the "X"
  DName text('<');
  for (;;) {
    if (!alt_template_argument(text)) {
      end_cut_list(text);
      break;
    }
    if (state.current() == '_') {
      state.take();
      break;
    }
    if (gnu_soft_error_set()) {
      // The argument that ran out of input carries its mark already.
      state.soft_errors = 2;
      break;
    }
    list_separator(text);
  }
  text += '>';
  return text;
}
