// Template names, their arguments and constants.
#include <cstring>

#include "demangle/ms/ms_decoders.h"

namespace zav::demangler {

namespace {

// A floating constant: the digits of the mantissa with a "." after the first
// digit, "e" and the exponent; mantissa 12345 and exponent 2 give "1.2345e2".
DName floating_constant() {
  char digits[16];
  const DName mantissa = ms_signed_number();
  // A signed 32-bit number has at most 11 characters.
  const int32_t length = mantissa.length();
  if (length > 11) dm_fail(DM_ERR_INTERNAL);
  mantissa.render(digits, length);

  const size_t first_digit = digits[0] == '-' ? 1 : 0;
  char* text = static_cast<char*>(arena_alloc(static_cast<size_t>(length) + 3));
  std::memcpy(text, digits, first_digit + 1);
  text[first_digit + 1] = '.';
  std::memcpy(text + first_digit + 2, digits + first_digit + 1,
              static_cast<size_t>(length) - first_digit - 1);
  text[length + 1] = 'e';
  text[length + 2] = '\0';
  return DName(text) + ms_signed_number();
}

}  // namespace

// A template name and its arguments are read with fresh tables of their own;
// the enclosing ones come back when it is done.
DName ms_template_name() {
  DemangleState& state = dm_state();
  NestingGuard nesting(state, kMsMaxNesting);
  DNameList10 names;
  DNameList10 args;
  DNameList10 template_args;
  list_init10(names);
  list_init10(args);
  list_init10(template_args);
  ScopedNameTables tables(state, &names, &args, &template_args);
  DName name = ms_name_fragment();
  if (!name.isEmpty()) {
    name += '<';
    name += ms_template_args();
    name += '>';
  }
  return name;
}

DName ms_template_args() {
  DemangleState& state = dm_state();
  NestingGuard nesting(state, kMsMaxNesting);
  DName list;
  bool first = true;
  while (!state.at_end() && state.current() != '@') {
    if (!first) list_separator(list);
    first = false;

    const char c = state.current();
    DName argument;
    if (is_digit(c)) {
      state.take();
      list += list_at(*state.template_args, static_cast<uint32_t>(c - '0'));
      continue;
    }
    if (c == 'X') {
      state.take();
      list += "void";
      continue;
    }
    if (c == '$' && state.peek(1) != '$') {
      state.take();
      argument = ms_template_constant();
    } else if (c == '?') {
      // The "?" is the sign of the number: "`template-parameter-1'".
      argument = DName("`template-parameter") + ms_signed_number() + '\'';
    } else {
      argument = ms_data_type(DName());
    }
    list_add(*state.template_args, argument);
    list += argument;
  }
  return list;
}

DName ms_template_constant() {
  DemangleState& state = dm_state();
  switch (state.take()) {
    case '0':
      return ms_signed_number();
    case '1':
      if (state.current() == '@') return DName("NULL");  // the "@" ends the argument list
      state.expect('?');
      return ms_decorated_name();
    case '2':
      return floating_constant();
    default:
      dm_fail(DM_ERR_INVALID);
  }
}

}  // namespace zav::demangler
