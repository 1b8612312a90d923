// The special names of both variants: destructors, virtual tables, thunks
// and static members of the first; the compiler-made helpers of the second.
#include <cstring>

#include "demangle/gnu/gnu_decoders.h"
#include "demangle/gnu/gnu_tables.h"

namespace zav::demangler {

namespace {

// part ::= "$" | "." | "Q" qualified | "t" template | length chars | chars up to "$", "." or the end
// "part::part::`vtbl'".
DName virtual_table_parts(GnuCall& call) {
  DemangleState& state = call.state;
  DName text;
  while (!state.at_end()) {
    char c = state.current();
    // A "$" or "." separates two parts, so "A$B" becomes "A::B" before the vtbl name is joined on
    // after it.
    if (c == '$' || c == '.') {
      text += "::";
      state.take();
    } else if (c == 'Q') {
      state.take();
      text += gnu_qualified_name(call, nullptr, true);
    } else if (c == 't') {
      state.take();
      text += gnu_template_name(call, nullptr);
    } else if (is_digit(c)) {
      take_chars(text, read_decimal_wrapping(call.state));
    } else {
      // Plain characters run up to the next "$" or ".", or to the end, since strcspn also stops at
      // the terminating null.
      const char* start = state.cursor;
      size_t length = std::strcspn(start, "$.");
      text.append(start, static_cast<int32_t>(length));
      state.cursor += length;
    }
  }
  DName name(kGnuVirtualTable);
  scope_join(name, text);
  state.set_info(DMI_ACCESS, DMI_ACCESS_VTABLE);
  return name;
}

// thunk ::= number char function [signature]   (after "__thunk_")
DName thunk_name(GnuCall& call) {
  DemangleState& state = call.state;
  state.result |= DMI_THUNK;
  state.set_info(DMI_CONVENTION, DMI_CONV_GIVEN_NONE);
  DName text(kGnuThunkOpen);
  text += decimal_name(read_decimal_wrapping(call.state));
  text += kGnuThunkClose;
  // The one character between the offset and the function is skipped without being checked.
  state.take();  // one character, whatever it is
  DName function = gnu_function_name(call, GnuNameMode::kThunk);
  if (!state.at_end()) gnu_signature(call, function, true);
  // The function, as completed by its signature, must be non-empty and must use up the whole
  // input, or the call fails.
  if (function.isEmpty() || !state.at_end()) dm_fail(DM_ERR_INVALID);
  return text + function;
}

// static-member ::= "_" ( "Q" qualified | "t" template | class ) ("$" | ".") member
// Returns false, with the cursor unmoved, when the class does not start
// there or no "$" or "." follows anywhere.
bool static_member_name(GnuCall& call, DName& out) {
  DemangleState& state = call.state;
  // The separator is found before anything is read, so a name with no "$" or "." after its "_"
  // returns false with the cursor unmoved.
  char* separator = std::strpbrk(state.cursor + 1, "$.");
  if (separator == nullptr) return false;
  char c = state.cursor[1];
  DName class_name;
  if (c == 'Q') {
    state.cursor += 2;
    class_name = gnu_qualified_name(call, nullptr, true);
  } else if (c == 't') {
    state.cursor += 2;
    class_name = gnu_template_name(call, nullptr);
  } else if (is_digit(c)) {
    state.cursor += 1;
    class_name = gnu_class_name(call, nullptr);
  } else {
    return false;
  }
  // The class must end exactly at the first "$" or "." (for "_3F$o.x", the class reads "F$o" and
  // ends past the "$", so the call fails); everything after the separator is the member.
  if (state.cursor != separator) dm_fail(DM_ERR_INVALID);
  state.take();
  DName member;
  take_chars(member, state.left(UINT32_MAX));
  out = class_name + "::" + member;
  state.set_info(DMI_ACCESS, DMI_ACCESS_MEMBER);
  return true;
}

}  // namespace

bool gnu_special_name(GnuCall& call, DName& out) {
  DemangleState& state = call.state;
  const char* p = state.cursor;
  if (p[0] != '_') return false;
  // Destructors give an empty name here; gnu_signature supplies the class name later.
  if (starts_with(p, "_$_") || starts_with(p, "_._")) {
    state.cursor += 3;
    state.set_info(DMI_NAME_KIND, DMI_KIND_DESTRUCTOR);
    out = DName();
    return true;
  }
  if (starts_with(p, "_vt") && (p[3] == '$' || p[3] == '.')) {
    state.cursor += 4;
    out = virtual_table_parts(call);
    return true;
  }
  if (starts_with(p, "__vt_")) {
    state.cursor += 5;
    out = virtual_table_parts(call);
    return true;
  }
  if (starts_with(p, "__thunk_")) {
    state.cursor += 8;
    out = thunk_name(call);
    return true;
  }
  // Other names that begin with "__", such as constructors and operators, are left for
  // gnu_function_name.
  if (p[1] == '_') return false;
  return static_member_name(call, out);
}

bool gnu_alt_special_name(GnuCall& call, DName& out) {
  DemangleState& state = call.state;
  if (!starts_with(state.cursor, "__")) return false;
  const GnuAltSpecial* special = gnu_alt_special(state.cursor + 2);
  if (special == nullptr) return false;
  // Moves past the "__" and the letters that the table entry matched.
  state.cursor += 2 + std::strlen(special->letters);

  DName text;
  switch (special->follow) {
    case GnuAltFollow::kNumberThenF:
      read_decimal_wrapping(call.state);
      // Only the "__" is skipped, so the cursor stops at the "F" that opens the argument list; any
      // other ending is reported but still decoded.
      if (starts_with(state.cursor, "__F")) {
        state.cursor += 2;
      } else {
        gnu_report_unusual_name();
      }
      break;
    case GnuAltFollow::kMessage:
      gnu_report_unusual_name();
      break;
    case GnuAltFollow::kVirtualTable:
      state.set_info(DMI_ACCESS, DMI_ACCESS_VTABLE);
      break;
    case GnuAltFollow::kNameBefore:
      // An "L" and a length give a name placed before the special text; without "L" the text
      // stands alone.
      if (state.current() == 'L') {
        state.take();
        text = take_chars_marked(read_decimal_wrapping(call.state));
      }
      break;
  }
  text += special->text;
  state.result |= DMI_SPECIAL;
  out = text;
  return true;
}

}  // namespace zav::demangler
