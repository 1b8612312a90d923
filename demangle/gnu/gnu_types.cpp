// Single types: the declarator prefixes and the base type.
#include "demangle/gnu/gnu_decoders.h"
#include "demangle/gnu/gnu_tables.h"

namespace zav::demangler {

namespace {

// The declarator of a type as its prefixes build it, around the name that
// is left out ("*", "(*)[3]", "(Foo::*)(int)const").
class Declarator {
 public:
  const DName& text() const { return text_; }

  void pointer() {
    text_ = '*' + text_;
    ++pointers_;
  }
  void reference() {
    text_ = '&' + text_;
    pointers_ = 0;
  }
  void constant() {
    cv_qualify(text_, CV_CONST | CV_IN_FRONT);
    pointers_ = 0;
  }
  // Pointers to an array or a function need parentheses: "(*)[3]".
  void close_pointers() {
    if (pointers_ != 0) text_ = '(' + text_ + ')';
    pointers_ = 0;
  }
  void append(const DName& suffix) { text_ += suffix; }
  void member_of(const DName& class_name) {
    text_ = '(' + class_name + "::" + text_ + ')';
    pointers_ = 0;
  }
  void qualify(unsigned qualifiers) { cv_qualify(text_, qualifiers); }

 private:
  DName text_;
  unsigned pointers_ = 0;  // "P" prefixes since the last other prefix
};

// dimensions ::= chars "_" ( "A" chars "_" )*   (after the "A")
// Returns false when the input ran out in a name that tolerates it.
bool read_dimensions(GnuCall& call, Declarator& d) {
  DemangleState& state = call.state;
  d.close_pointers();
  for (;;) {
    const char* start = state.cursor;
    const char* end = start;
    while (*end != '\0' && *end != '_') ++end;
    if (*end == '\0') {
      state.cursor = const_cast<char*>(end);
      gnu_tolerate_end(call);
      return false;
    }
    DName dimension('[');
    if (end != start) dimension.append(start, static_cast<int32_t>(end - start));
    dimension += ']';
    d.append(dimension);
    state.cursor = const_cast<char*>(end) + 1;
    if (state.current() != 'A') return true;
    state.take();
  }
}

// function ::= arguments "_"   (after the "F"); the return type follows.
// Returns false when the prefixes stop here.
bool read_function(GnuCall& call, Declarator& d) {
  DemangleState& state = call.state;
  d.close_pointers();
  d.append(gnu_arguments(call, false));
  if (gnu_soft_error_set(call)) return false;
  if (state.current() == '_') {
    state.take();
  } else if (!state.at_end()) {
    dm_fail(DM_ERR_INVALID);
  }
  return true;
}

// member ::= length class ( "O" | "M" ["C"] ["V"] "F" arguments "_" )
// (after the "M" or "O"). Returns false when the prefixes stop here.
bool read_member_pointer(GnuCall& call, Declarator& d, bool function) {
  DemangleState& state = call.state;
  d.member_of(take_chars_marked(read_decimal_wrapping(call.state)));
  if (gnu_soft_error_set(call)) {
    ++state.soft_errors;
    return false;
  }
  if (!function) return true;
  unsigned qualifiers = 0;
  if (state.current() == 'C') {
    qualifiers |= CV_CONST;
    state.take();
  }
  if (state.current() == 'V') {
    qualifiers |= CV_VOLATILE;
    state.take();
  }
  if (state.current() != 'F') {
    gnu_tolerate_end(call);
    return false;
  }
  state.take();
  d.append(gnu_arguments(call, false));
  if (gnu_soft_error_set(call)) return false;
  if (state.current() != '_') {
    gnu_tolerate_end(call);
    return false;
  }
  state.take();
  d.qualify(qualifiers);
  return true;
}

// Marks a base that a soft error left empty and counts the mark.
void mark_cut_base(GnuCall& call, DName& base) {
  if (base.isEmpty()) truncation_mark(base);
  ++call.state.soft_errors;
}

}  // namespace

DName gnu_type(GnuCall& call) {
  DemangleState& state = call.state;
  NestingGuard nesting(call.state, kGnuMaxNesting);
  Declarator d;
  DName base;
  bool base_read = false;
  bool reading = true;
  while (reading) {
    switch (state.current()) {
      case 'P':
      case 'p':
        state.take();
        d.pointer();
        break;
      case 'R':
        state.take();
        d.reference();
        break;
      case 'C':
        state.take();
        d.constant();
        break;
      case 'A':
        state.take();
        reading = read_dimensions(call, d);
        break;
      case 'T':
        // A remembered type is the base: "RT0" is a reference to it, with
        // the declarator after the type as for any base ("foo &").
        state.take();
        base = gnu_type_ref(call, 0);
        base_read = true;
        reading = false;
        break;
      case 'F':
        state.take();
        reading = read_function(call, d);
        break;
      case 'M':
      case 'O': {
        bool function = state.current() == 'M';
        state.take();
        reading = read_member_pointer(call, d, function);
        break;
      }
      case 'G':
        state.take();
        break;
      default:
        reading = false;
        break;
    }
  }
  if (!base_read && !gnu_soft_error_set(call)) {
    if (state.current() == 'Q') {
      state.take();
      base = gnu_qualified_name(call, nullptr, false);
    } else {
      base = gnu_base_type(call);
    }
  }
  if (d.text().isEmpty()) return base;
  if (gnu_soft_error_set(call)) mark_cut_base(call, base);
  space_if_nonempty(base);
  base += d.text();
  return base;
}

DName gnu_base_type(GnuCall& call) {
  DemangleState& state = call.state;
  DName text;
  unsigned sign = 0;
  for (bool modifiers = true; modifiers;) {
    switch (state.current()) {
      case 'C':
        cv_qualify(text, CV_CONST | CV_BLANK_BEFORE);
        break;
      case 'V':
        cv_qualify(text, CV_VOLATILE | CV_BLANK_BEFORE);
        break;
      case 'S':
      case 'U':
        if (sign != 0) dm_fail(DM_ERR_INVALID);
        sign = state.current() == 'S' ? BT_SIGNED : BT_UNSIGNED;
        break;
      default:
        modifiers = false;
        continue;
    }
    state.take();
  }
  space_if_nonempty(text);

  char c = state.current();
  if (is_digit(c) || (c == 'G' && is_digit(state.cursor[1]))) {
    if (sign != 0) dm_fail(DM_ERR_INVALID);
    if (c == 'G') state.take();
    DName class_name = gnu_class_name(call, nullptr);
    if (gnu_soft_error_set(call)) mark_cut_base(call, class_name);
    text += class_name;
  } else if (c == '\0' || c == '_') {
    if (sign != 0) dm_fail(DM_ERR_INVALID);
  } else if (c == 't') {
    if (sign != 0 || call.second()) dm_fail(DM_ERR_INVALID);
    state.take();
    DName template_name = gnu_template_name(call, nullptr);
    if (gnu_soft_error_set(call)) mark_cut_base(call, template_name);
    text += template_name;
  } else {
    const GnuBaseLetter& letter = gnu_base_letter(c);
    if (letter.code == 0 || (sign & ~letter.signs) != 0) dm_fail(DM_ERR_INVALID);
    state.take();
    base_type_name(text, letter.code | sign);
  }
  return text;
}

}  // namespace zav::demangler
