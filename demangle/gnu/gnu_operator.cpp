// The name part before the separator: constructor and destructor markers,
// operators in their three spellings, and conversion operators.
#include "demangle/gnu/gnu_decoders.h"
#include "demangle/gnu/gnu_tables.h"

namespace zav::demangler {

namespace {

// The conversion operator whose type starts at `type` and ends at the "__"
// just before `separator_end`.
DName conversion_operator(GnuCall& call, char* type, char* separator_end) {
  DemangleState& state = call.state;
  state.cursor = type;
  DName target = gnu_type(call);
  if (separator_end - state.cursor != 2) dm_fail(DM_ERR_INVALID);
  state.cursor = separator_end;
  state.set_info(DMI_NAME_KIND, DMI_KIND_CONVERSION);
  return prefix_text("operator ", target);
}

}  // namespace

// name-part ::= "__ct" | "__dt"                       constructor, destructor
//             | "op$" [ ["assign_"] code ]           first variant ("op." too)
//             | "type$" type                         first variant ("type." too)
//             | "__op" type
//             | "__" code                            two or three letters
//             | chars                                an ordinary name
DName gnu_operator_name(GnuCall& call, char* separator_end) {
  DemangleState& state = call.state;
  char* start = state.cursor;
  if (starts_with(start, "__ct") || starts_with(start, "__dt")) {
    state.set_info(DMI_NAME_KIND, start[2] == 'c' ? DMI_KIND_CONSTRUCTOR : DMI_KIND_DESTRUCTOR);
    state.cursor = separator_end;
    return DName();
  }
  ptrdiff_t length = separator_end - start - 2;
  if (length <= 0) dm_fail(DM_ERR_INVALID);
  DName name;
  take_chars(name, static_cast<uint32_t>(length));
  state.cursor = separator_end;

  GnuOperatorLookup code{nullptr, 0, false, false};
  if (call.first() && length >= 3 && (starts_with(start, "op$") || starts_with(start, "op."))) {
    code = {start + 3, static_cast<uint32_t>(length - 3), false, true};
    if (code.length == 0) {
      state.set_info(DMI_NAME_KIND, DMI_KIND_OPERATOR);
      return DName("operator=");
    }
    if (code.length == 1) dm_fail(DM_ERR_INVALID);
    if (code.length >= 9 && starts_with(code.code, "assign_")) {
      code.code += 7;
      code.length -= 7;
      code.assignment = true;
    }
  } else if (call.first() && length >= 5 && (starts_with(start, "type$") || starts_with(start, "type."))) {
    return conversion_operator(call, start + 5, separator_end);
  } else if (length >= 4 && starts_with(start, "__op")) {
    return conversion_operator(call, start + 4, separator_end);
  } else if (length >= 4 && start[0] == '_' && start[1] == '_' && is_lower(start[2]) && is_lower(start[3])) {
    if (length == 4) {
      code = {start + 2, 2, false, false};
    } else if (length == 5 && start[2] != 'a') {
      code = {start + 2, 3, false, false};
    } else {
      return name;
    }
  } else {
    return name;
  }

  const char* symbol = gnu_operator_symbol(code, call.variant());
  if (symbol == nullptr) return name;
  state.set_info(DMI_NAME_KIND, DMI_KIND_OPERATOR);
  DName text(symbol);
  if (code.assignment) text += '=';
  operator_prefix(text);
  return text;
}

}  // namespace zav::demangler
