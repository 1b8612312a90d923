// Template names, their arguments and constants.
#include <cstring>

#include "demangle/ms/ms_decoders.h"
#include "demangle/ms/ms_reader.h"

namespace {

// The three tables of the name being read; a template name replaces them by
// fresh ones for its own name and arguments, and puts them back when done,
// also when the name turns out invalid (the call ends then anyway).
class FreshTables {
 public:
  FreshTables()
      : state_(dm_state()), names_(state_.names), args_(state_.args), template_args_(state_.template_args) {
    list_init10(fresh_names_);
    list_init10(fresh_args_);
    list_init10(fresh_template_args_);
    state_.names = &fresh_names_;
    state_.args = &fresh_args_;
    state_.template_args = &fresh_template_args_;
  }
  ~FreshTables() {
    state_.names = names_;
    state_.args = args_;
    state_.template_args = template_args_;
  }
  FreshTables(const FreshTables&) = delete;
  FreshTables& operator=(const FreshTables&) = delete;

 private:
  DemangleState& state_;
  DNameList* const names_;
  DNameList* const args_;
  DNameList* const template_args_;
  DNameList10 fresh_names_;
  DNameList10 fresh_args_;
  DNameList10 fresh_template_args_;
};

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

DName ms_template_name() {
  MsNesting nesting;
  FreshTables tables;
  DName name = ms_name_fragment();
  if (!name.isEmpty()) {
    name += '<';
    name += ms_template_args();
    name += '>';
  }
  return name;
}

DName ms_template_args() {
  MsNesting nesting;
  DemangleState& state = dm_state();
  DName list;
  bool first = true;
  while (!state.at_end() && ms_peek() != '@') {
    if (!first) list_separator(list);
    first = false;

    const char c = ms_peek();
    DName argument;
    if (c >= '0' && c <= '9') {
      ms_take();
      list += list_at(*state.template_args, static_cast<uint32_t>(c - '0'));
      continue;
    }
    if (c == 'X') {
      ms_take();
      list += "void";
      continue;
    }
    if (c == '$' && ms_peek_second() != '$') {
      ms_take();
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
  switch (ms_take()) {
    case '0':
      return ms_signed_number();
    case '1':
      if (ms_peek() == '@') return DName("NULL");  // the "@" ends the argument list
      ms_expect('?');
      return ms_decorated_name();
    case '2':
      return floating_constant();
    default:
      dm_fail(DM_ERR_INVALID);
  }
}
