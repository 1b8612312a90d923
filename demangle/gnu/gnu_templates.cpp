// Template class names: the "t" form with type and value arguments, and the
// "X" arguments of the second variant.
#include "demangle/gnu/gnu_decoders.h"
#include "demangle/gnu/gnu_tables.h"

namespace zav::demangler {

namespace {

constexpr char kMostNegative[] = "-2147483648";

// The run of digits at the cursor, appended to `text` as it stands.
void copy_digits(GnuCall& call, DName& text) {
  DemangleState& state = call.state;
  const char* start = state.cursor;
  while (is_digit(state.current())) state.take();
  if (state.cursor != start) text.append(start, static_cast<int32_t>(state.cursor - start));
}

// An optional "m" for a minus sign.
void read_sign(GnuCall& call, DName& text) {
  DemangleState& state = call.state;
  if (state.current() == 'm') {
    state.take();
    text += '-';
  }
}

// value ::= per the first decisive letter of the value's type, which starts
// at `type_start` in the input (see GnuValueForm).
DName template_value(GnuCall& call, const char* type_start, const DName& type) {
  DemangleState& state = call.state;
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
      take_chars(value, gnu_index(call, 1));
      break;
    case GnuValueForm::kBool: {
      uint32_t truth = read_decimal_wrapping(call.state);
      if (truth > 1) dm_fail(DM_ERR_INVALID);
      value = DName(truth == 1 ? "true" : "false");
      break;
    }
    case GnuValueForm::kChar: {
      read_sign(call, value);
      uint32_t code = read_decimal_wrapping(call.state);
      // Code 0 would end the text, and a code above 255 is no character.
      if (code == 0 || code > 255) dm_fail(DM_ERR_INVALID);
      value += '\'';
      value += static_cast<char>(code);
      value += '\'';
      break;
    }
    case GnuValueForm::kReal:
      read_sign(call, value);
      copy_digits(call, value);
      if (state.current() == '.') {
        state.take();
        value += '.';
        copy_digits(call, value);
      }
      if (state.current() == 'e') {
        state.take();
        value += 'e';
        copy_digits(call, value);
      }
      break;
    case GnuValueForm::kInteger:
      read_sign(call, value);
      copy_digits(call, value);
      break;
  }
  return value;
}

// Ends an "X" list that ran out of input in a name that tolerates it;
// anything else is an invalid name.
void end_cut_list(GnuCall& call, DName& text) {
  gnu_tolerate_end(call);
  truncation_mark(text);
  call.state.soft_errors = 2;
}

// "A" length function: "&" and the function's name with its signature.
// Returns false when the argument breaks off (the error path of the list).
bool address_argument(GnuCall& call, DName& text) {
  DemangleState& state = call.state;
  uint32_t length = read_decimal_wrapping(call.state);
  if (length == 0 || state.left(length) < length) {
    if (state.soft_errors != 0) state.cursor += state.left(UINT32_MAX);
    return false;
  }
  cut_input(state.cursor + length);
  DName function = gnu_function_name(call, GnuNameMode::kTemplateArgument);
  if (!state.at_end()) gnu_signature(call, function, false);
  restore_cuts(1);
  if (gnu_soft_error_set(call)) return false;
  text += '&';
  text += function;
  return true;
}

// "SM" | "SN" digits | "SP" digits. Returns false for anything else.
bool number_argument(GnuCall& call, DName& text) {
  DemangleState& state = call.state;
  char form = state.cursor[1];
  if (form == 'M') {
    state.cursor += 2;
    text += kMostNegative;
    return true;
  }
  if ((form != 'N' && form != 'P') || !is_digit(state.cursor[2])) return false;
  state.cursor += 2;
  if (form == 'N') text += '-';
  copy_digits(call, text);
  return true;
}

// One argument of an "X" list, appended to `text`. Returns false on the
// error path.
bool alt_template_argument(GnuCall& call, DName& text) {
  DemangleState& state = call.state;
  switch (state.current()) {
    case 'A':
      state.take();
      return address_argument(call, text);
    case 'S':
      return number_argument(call, text);
    case 'T': {
      state.take();
      DName base = gnu_base_type(call);
      if (gnu_soft_error_set(call) && base.isEmpty()) truncation_mark(base);
      text += base;
      return true;
    }
    case 'U':
      state.take();
      text += take_chars_marked(read_decimal_wrapping(call.state));
      return true;
    default:
      return false;
  }
}

}  // namespace

DName gnu_template_name(GnuCall& call, DName* holder) {
  DName name = take_chars_marked(read_decimal_wrapping(call.state));
  if (holder != nullptr) *holder = name;
  DName text = name + '<';
  uint32_t count = gnu_index(call, 1);
  DemangleState& state = call.state;
  for (uint32_t i = 0; i < count; ++i) {
    if (i != 0) list_separator(text);
    const char* before = state.cursor;
    if (state.current() == 'Z') {
      state.take();
      text += gnu_type(call);
    } else {
      DName type = gnu_type(call);
      text += template_value(call, before, type);
    }
    // An argument that reads nothing would repeat up to the count.
    if (state.cursor == before) dm_fail(DM_ERR_INVALID);
  }
  text += '>';
  return text;
}

DName gnu_alt_template_args(GnuCall& call) {
  DemangleState& state = call.state;
  NestingGuard nesting(state, kGnuMaxNesting);
  state.take();  // the "X"
  DName text('<');
  for (;;) {
    if (!alt_template_argument(call, text)) {
      end_cut_list(call, text);
      break;
    }
    if (state.current() == '_') {
      state.take();
      break;
    }
    if (gnu_soft_error_set(call)) {
      // The argument that ran out of input carries its mark already.
      state.soft_errors = 2;
      break;
    }
    list_separator(text);
  }
  text += '>';
  return text;
}

}  // namespace zav::demangler
