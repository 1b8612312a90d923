// The entry of the GNU-style scheme and the search for the separator between
// a function's name and its signature.
#include <cstring>

#include "demangle/gnu/gnu_decoders.h"
#include "demangle/gnu/gnu_tables.h"
#include "demangle/schemes.h"

namespace zav::demangler {

namespace {

// The compiler cuts a long second-variant name and ends it with "__" and
// three digits: the name is read up to that "__", and running out of input
// is tolerated from then on.
void cut_long_name(GnuCall& call) {
  DemangleState& state = call.state;
  size_t length = std::strlen(state.cursor);
  if (length <= 9) return;
  char* tail = state.cursor + length - 5;
  if (tail[0] != '_' || tail[1] != '_' || !is_digit(tail[2]) || !is_digit(tail[3]) ||
      !is_digit(tail[4])) {
    return;
  }
  cut_input(tail);
  state.soft_errors = -1;
  state.result |= DMI_INCOMPLETE;
}

// The rest of the input as a name (dm_fail(-3) when nothing is left, unless
// the name tolerates running out).
DName rest_of_input(GnuCall& call) {
  DName name;
  take_chars(name, call.state.left(UINT32_MAX));
  return name;
}

// global ::= "_GLOBAL_" c ("D" | "I") c     c = "$" or "."
//          | "__st" ("d" | "i") "__"
// Skips a global constructor or destructor marker and records it. Returns
// the text of a special name that follows "_GLOBAL_", if any.
bool read_global_marker(GnuCall& call, DName& special) {
  DemangleState& state = call.state;
  char* p = state.cursor;
  if (starts_with(p, "_GLOBAL_") && (p[8] == '$' || p[8] == '.') && (p[9] == 'D' || p[9] == 'I') &&
      p[10] == p[8]) {
    call.global = p[9] == 'D' ? GlobalMarker::kDestructors : GlobalMarker::kConstructors;
    state.cursor += 11;
    return gnu_special_name(call, special);
  }
  if (starts_with(p, "__st") && (p[4] == 'd' || p[4] == 'i') && p[5] == '_' && p[6] == '_') {
    call.global = p[4] == 'd' ? GlobalMarker::kDestructors : GlobalMarker::kConstructors;
    state.cursor += 7;
  }
  return false;
}

// No separator where one is needed: some names are the rest of the input.
DName name_without_separator(GnuCall& call, GnuNameMode mode) {
  DemangleState& state = call.state;
  if (mode == GnuNameMode::kTemplateArgument) return rest_of_input(call);
  if (call.first()) {
    if (call.global == GlobalMarker::kNone) dm_fail(DM_ERR_INVALID);
    return rest_of_input(call);
  }
  if (state.soft_errors == 0) dm_fail(DM_ERR_INVALID);
  DName name = rest_of_input(call);
  state.soft_errors = 2;
  return name;
}

// groups ::= ( length chars ["__"] )+   up to the end of the input
bool is_class_group_list(const char* p) {
  bool any = false;
  while (*p != '\0') {
    if (!is_digit(*p)) return false;
    uint32_t length = read_decimal_wrapping(p);
    if (length == 0) return false;
    for (uint32_t i = 0; i < length; ++i) {
      if (*p++ == '\0') return false;
    }
    if (p[0] == '_' && p[1] == '_') p += 2;
    any = true;
  }
  return any;
}

// "__vtbl__" groups: "`vtbl'" inside each class in turn, the last outermost.
DName virtual_table_name(GnuCall& call) {
  DemangleState& state = call.state;
  DName name(kGnuVirtualTable);
  while (!state.at_end()) {
    DName class_name;
    take_chars(class_name, read_decimal_wrapping(call.state));
    scope_join(name, class_name);
    if (starts_with(state.cursor, "__")) state.cursor += 2;
  }
  state.set_info(DMI_ACCESS, DMI_ACCESS_VTABLE);
  return name;
}

// A name that begins with "__": constructors of the first variant ("__" and
// the class), "__vtbl__", the second variant's "__" number form, and
// operators ("__pl__", "__op...").
DName name_beginning_with_pair(GnuCall& call, char* separator_end, GnuNameMode mode) {
  DemangleState& state = call.state;
  char c = *separator_end;
  if (call.first()) {
    if (is_digit(c) || c == 't' || c == 'Q') {
      state.set_info(DMI_NAME_KIND, DMI_KIND_CONSTRUCTOR);
      state.cursor = separator_end;
      return DName();
    }
    if (starts_with(separator_end, "vtbl__") && is_class_group_list(separator_end + 6)) {
      state.cursor = separator_end + 6;
      return virtual_table_name(call);
    }
  } else if (is_digit(c)) {
    state.cursor = separator_end;
    read_decimal_wrapping(call.state);
    return rest_of_input(call);
  }
  char* next = gnu_find_pair(separator_end);
  if (next != nullptr) {
    char* after = gnu_skip_underscores(next);
    if (*after != '\0') return gnu_operator_name(call, after);
  }
  return name_without_separator(call, mode);
}

}  // namespace

DName gnu_function_name(GnuCall& call, GnuNameMode mode) {
  DemangleState& state = call.state;
  NestingGuard nesting(state, kGnuMaxNesting);  // a thunk's function may be another "_GLOBAL_" thunk
  if (call.first()) {
    DName special;
    if (read_global_marker(call, special)) return special;
  }

  char* start = state.cursor;
  char* separator = gnu_find_pair(start);
  if (separator == nullptr) return name_without_separator(call, mode);
  char* separator_end = gnu_skip_underscores(separator);
  if (mode == GnuNameMode::kTemplateArgument) return gnu_operator_name(call, separator_end);
  if (separator == start && separator_end == start + 2) return name_beginning_with_pair(call, separator_end, mode);

  if (call.first() && starts_with(separator_end, "pt")) {
    return gnu_pt_template_name(call, state.left(UINT32_MAX), nullptr);
  }
  if (*separator_end == '\0') return name_without_separator(call, mode);
  if (mode == GnuNameMode::kTopLevel) {
    // A signature starts with a class length or "F"; a "__" that is followed
    // by neither may belong to the name ("foo__bar__Fi"), but only when a
    // later "__" is.
    if (!is_digit(*separator_end) && *separator_end != 'F') {
      char* next = gnu_find_pair(separator_end);
      if (next != nullptr) {
        char* after = gnu_skip_underscores(next);
        if (is_digit(*after) || *after == 'F') separator_end = after;
      }
    }
    if (separator_end - start >= 3 && *start == '_') ++state.cursor;
  }
  return gnu_operator_name(call, separator_end);
}

DName gnu_name() {
  DemangleState& state = dm_state();
  GnuCall call(state, state.result == DM_SCHEME_GNU_ALT ? GnuVariant::kSecond : GnuVariant::kFirst);
  if (call.second()) cut_long_name(call);

  DName text;
  bool special = call.first() ? gnu_special_name(call, text) : gnu_alt_special_name(call, text);
  if (!special) text = gnu_function_name(call, GnuNameMode::kTopLevel);
  if (!state.at_end()) gnu_signature(call, text, true);

  if (call.second()) {
    if (static_cast<uint32_t>(state.soft_errors) > 1) truncation_mark(text);
  } else if (call.global != GlobalMarker::kNone) {
    state.result |= DMI_SPECIAL;
    text = prefix_text(
        call.global == GlobalMarker::kConstructors ? kGnuGlobalConstructors : kGnuGlobalDestructors, text);
  }
  return text;
}

}  // namespace zav::demangler
