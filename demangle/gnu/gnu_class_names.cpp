// Length-prefixed class names, their "__pt__" template form, and qualified
// ("Q") names.
#include "demangle/gnu/gnu_decoders.h"

namespace zav::demangler {

namespace {

constexpr char kTemplateMarker[] = "__pt__";
constexpr uint32_t kTemplateMarkerLength = sizeof(kTemplateMarker) - 1;

// The rest of a name that the compiler cut, marked: what a class name that
// claims more than is left reads.
DName cut_class_name(GnuCall& call) {
  DemangleState& state = call.state;
  DName text;
  uint32_t left = state.left(UINT32_MAX);
  if (left != 0) take_chars(text, left);
  state.soft_errors = 1;
  truncation_mark(text);
  return text;
}

// The first "__pt__" in [p, end), or null.
const char* find_template_marker(const char* p, const char* end) {
  for (; end - p >= static_cast<ptrdiff_t>(kTemplateMarkerLength); ++p) {
    if (starts_with(p, kTemplateMarker)) return p;
  }
  return nullptr;
}

// Where the argument types of a template part begin ("_" type*), or null
// when the part after "__pt__" is not a length m followed by exactly m
// characters that begin with "_".
const char* template_arguments(const char* after_marker, const char* end) {
  const char* p = after_marker;
  uint32_t m = 0;
  while (p < end && is_digit(*p)) m = m * 10 + static_cast<uint32_t>(*p++ - '0');
  if (p == after_marker || m == 0 || static_cast<uint64_t>(end - p) != m || *p != '_') return nullptr;
  return p + 1;
}

}  // namespace

DName gnu_class_name(GnuCall& call, DName* holder) {
  DemangleState& state = call.state;
  uint32_t length = read_decimal_wrapping(call.state);
  if (length == 0 || state.left(length) < length) {
    if (state.soft_errors == 0) dm_fail(DM_ERR_INVALID);
    return cut_class_name(call);
  }
  if (call.first()) return gnu_pt_template_name(call, length, holder);
  DName text = take_chars_marked(length);
  if (!gnu_soft_error_set(call)) {
    if (holder != nullptr) *holder = text;
    if (state.current() == 'X') text += gnu_alt_template_args(call);
  }
  return text;
}

// pt-name ::= chars "__pt__" m "_" type*     (m characters from the "_" on)
DName gnu_pt_template_name(GnuCall& call, uint32_t length, DName* holder) {
  DemangleState& state = call.state;
  char* start = state.cursor;
  DName plain = take_chars_marked(length);
  char* end = state.cursor;
  const char* marker = find_template_marker(start, end);
  const char* arguments = marker == nullptr ? nullptr : template_arguments(marker + kTemplateMarkerLength, end);
  if (arguments == nullptr) {
    if (holder != nullptr) *holder = plain;
    return plain;
  }

  DName text;
  if (marker != start) text.append(start, static_cast<int32_t>(marker - start));
  if (holder != nullptr) *holder = text;
  text += '<';
  state.cursor = const_cast<char*>(arguments);
  while (state.cursor < end) {
    if (state.cursor != arguments) list_separator(text);
    char* before = state.cursor;
    text += gnu_type(call);
    // A type that reads nothing would never reach the end.
    if (state.cursor == before || state.cursor > end) dm_fail(DM_ERR_INVALID);
  }
  text += '>';
  return text;
}

DName gnu_qualified_name(GnuCall& call, DName* holder, bool top) {
  DemangleState& state = call.state;
  bool underscores = state.current() == '_';
  if (underscores) state.take();
  char count = state.current();
  if (count < '1' || count > '9' || (underscores && state.cursor[1] != '_')) {
    gnu_tolerate_end(call);
    return DName();
  }
  state.cursor += underscores ? 2 : 1;
  uint32_t components = static_cast<uint32_t>(count - '0');
  if (top && components >= 3) state.set_info(DMI_ACCESS, DMI_ACCESS_MEMBER);

  DName name;
  for (uint32_t i = 0; i < components; ++i) {
    if (state.current() == '_') state.take();
    DName component;
    if (state.current() == 't') {
      if (call.second()) dm_fail(DM_ERR_INVALID);
      state.take();
      component = gnu_template_name(call, holder);
    } else {
      component = take_chars_marked(read_decimal_wrapping(call.state));
      if (gnu_soft_error_set(call)) break;
      if (holder != nullptr) *holder = component;
      if (call.second() && state.current() == 'X') component += gnu_alt_template_args(call);
    }
    if (i != 0) name += "::";
    name += component;
  }
  return name;
}

}  // namespace zav::demangler
