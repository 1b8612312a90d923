// Types of the Borland scheme: prefixes, base types, length-prefixed names
// and arrays; pointers and function types are in borland_indirection.cpp.
#include <algorithm>
#include <cstdint>

#include "demangle/borland/borland_decoders.h"
#include "demangle/borland/borland_tables.h"

namespace zav::demangler {

namespace {


}  // namespace

// Reads "x"/"w" cv prefixes, at most one "u"/"z" sign and the "up" huge mark, then dispatches on
// the first letter that is none of these. On a soft error it returns the cv text read so far.
DName borland_type(BorlandCall& call, bool top) {
  DemangleState& state = call.state;
  // Arrays call back into borland_type, so the guard bounds how deeply such types can nest.
  NestingGuard nesting(state, kBorlandMaxNesting);
  spend_work(call, 1);
  DName cv;
  unsigned sign = 0;
  unsigned model = 0;
  for (;; state.take()) {
    char c = state.current();
    if (c == 'x') {
      cv_qualify(cv, CV_CONST | CV_BLANK_BEFORE);
    } else if (c == 'w') {
      cv_qualify(cv, CV_VOLATILE | CV_BLANK_BEFORE);
    } else if (c == 'u' && state.peek(1) == 'p') {
      model = MODEL_HUGE;  // "up": a huge pointer
    } else if (c == 'u' || c == 'z') {
      // A second sign, as in "uzi", is rejected.
      if (sign != 0) {
        soft_error(call);
        return cv;
      }
      sign = c == 'u' ? BT_UNSIGNED : BT_SIGNED;
    } else {
      break;
    }
  }

  char c = state.current();
  if (const BorlandBaseType* base = borland_base_type(c)) {
    state.take();
    if (sign != 0 && !base->sign_allowed) {
      soft_error(call);
      return cv;
    }
    if (top && base->type == BT_ELLIPSIS) state.result |= DMI_VARARGS;
    DName text = lead(cv);
    // The sign bit is OR-ed into the base code, so "zc" names signed char.
    base_type_name(text, base->type | sign);
    return text;
  }
  // A sign before a letter that is not a base type, such as "ua", is an error.
  if (sign != 0) {
    soft_error(call);
    return cv;
  }
  if (is_digit(c)) return lead(cv) + borland_sized_name(call);
  switch (c) {
    case 'a':
      return lead(cv) + borland_array(call, DName());
    case 'q':
      // The cv text is passed on rather than led, because function, member-pointer and indirection
      // types place it themselves.
      return borland_function_type(call, cv);
    case 'M':
      state.take();
      return borland_member_pointer(call, cv);
    case 'p':
    case 'n':
    case 'r':
    case 'm':
    case 'y':
      return borland_indirection(call, cv, model);
    default:
      soft_error(call);
      return cv;
  }
}

DName borland_sized_name(BorlandCall& call) {
  DemangleState& state = call.state;
  // For example, "5Foo" with only three characters left gives left 3: the name is marked
  // incomplete, and after decoding a soft error is raised and the cursor moves to the end.
  const uint32_t length = read_decimal_saturating(state);
  // Only as far as the name claims: the input may go on much further.
  const size_t left = state.left(length);
  spend_work(call, left);
  bool cut_short = left < length;
  if (cut_short) state.result |= DMI_INCOMPLETE;
  if (left == 0) {
    soft_error(call);  // a name of no characters
    return DName();
  }
  char* end = state.cursor + left;
  // The cut keeps the scope reader within the claimed length. restore_cuts(1) lifts exactly this
  // one cut before reading goes on.
  cut_input(end);
  DName name = borland_scope(call, nullptr, ScopeMode::kSizedName);
  restore_cuts(1);
  forget_end_reached(call);
  if (cut_short) {
    soft_error(call);
    state.cursor = end;
  }
  return name;
}

DName borland_array(BorlandCall& call, const DName& declarator) {
  DemangleState& state = call.state;
  DName dimensions = declarator;
  do {
    state.take();  // "a"
    dimensions += '[';
    // A single leading "0" of a dimension is dropped.
    if (state.current() == '0') state.take();
    if (!append_dollar_part(call, dimensions)) return dimensions;
    dimensions += ']';
  } while (state.current() == 'a');
  // All dimensions are read before the element type, then appended behind its text.
  return borland_type(call, false) + dimensions;
}

}  // namespace zav::demangler
