// The signature that follows a function name: its class, the member
// function's qualifiers and the argument list.
#include "demangle/gnu/gnu_decoders.h"

namespace zav::demangler {

namespace {

// What a signature has read so far.
struct SignatureState {
  DName& name;
  bool top;
  bool arguments_read = false;
  bool is_static = false;
  unsigned qualifiers = 0;  // CV_CONST, CV_VOLATILE
};

// Remembers a class of the signature; after a soft error an empty class is
// marked instead.
void remember_class(GnuCall& call, DName& class_name) {
  if (gnu_soft_error_set(call)) {
    if (class_name.isEmpty()) truncation_mark(class_name);
    return;
  }
  call.remembered.add(class_name);
}

// Qualifies the name by its class. A constructor or destructor of the
// symbol itself takes its name from the class (`holder`).
void join_class(GnuCall& call, SignatureState& s, const DName& class_name, const DName* holder, bool top) {
  DemangleState& state = call.state;
  if (top) {
    uint32_t kind = state.info(DMI_NAME_KIND);
    if (holder != nullptr && (kind == DMI_KIND_CONSTRUCTOR || kind == DMI_KIND_DESTRUCTOR)) {
      s.name = kind == DMI_KIND_DESTRUCTOR ? '~' + *holder : *holder;
    } else {
      state.set_info(DMI_ACCESS, DMI_ACCESS_MEMBER);
    }
  }
  scope_join(s.name, class_name);
}

// Reads the argument list. Returns false when the signature stops here.
bool read_arguments(GnuCall& call, SignatureState& s) {
  if (s.arguments_read) dm_fail(DM_ERR_INVALID);  // a second list
  s.arguments_read = true;
  if (gnu_soft_error_set(call)) return false;
  DName arguments = gnu_arguments(call, s.top);
  if (!call.state.has_flag(DMF_NAME_ONLY)) s.name += arguments;
  return !gnu_soft_error_set(call);
}

void set_qualifier(SignatureState& s, unsigned bit) {
  if (s.qualifiers & bit) dm_fail(DM_ERR_INVALID);
  s.qualifiers |= bit;
}

// One element of the signature. Returns false when the signature stops.
bool read_signature_element(GnuCall& call, SignatureState& s) {
  DemangleState& state = call.state;
  char c = state.current();
  if (is_digit(c)) {
    DName* holder = s.name.isEmpty() ? arena_new<DName>() : nullptr;
    DName class_name = gnu_class_name(call, holder);
    remember_class(call, class_name);
    join_class(call, s, class_name, holder, s.top);
    return call.second() || read_arguments(call, s);
  }
  switch (c) {
    case 'Q': {
      state.take();
      DName* holder = arena_new<DName>();
      DName class_name = gnu_qualified_name(call, holder, s.top);
      if (gnu_soft_error_set(call)) return false;
      call.remembered.add(class_name);
      join_class(call, s, class_name, holder, true);
      return call.second() || read_arguments(call, s);
    }
    case 't': {
      if (call.second()) dm_fail(DM_ERR_INVALID);
      state.take();
      DName* holder = arena_new<DName>();
      DName class_name = gnu_template_name(call, holder);
      call.remembered.add(class_name);
      state.set_info(DMI_ACCESS, DMI_ACCESS_MEMBER);
      scope_join(s.name, class_name);
      uint32_t kind = state.info(DMI_NAME_KIND);
      if (kind == DMI_KIND_DESTRUCTOR) s.name += '~';
      if (kind == DMI_KIND_CONSTRUCTOR || kind == DMI_KIND_DESTRUCTOR) s.name += *holder;
      return read_arguments(call, s);
    }
    case 'C':
      state.take();
      set_qualifier(s, CV_CONST);
      return true;
    case 'V':
      state.take();
      set_qualifier(s, CV_VOLATILE);
      return true;
    case 'S':
      state.take();
      if (s.is_static) dm_fail(DM_ERR_INVALID);
      s.is_static = true;
      state.result |= DMI_STATIC;
      return true;
    case 'F':
      state.take();
      if (call.second()) call.remembered.clear();
      // A lone "v" at the end is an empty list, not an argument of type void.
      if (state.current() == 'v' && state.cursor[1] == '\0') state.take();
      return read_arguments(call, s);
    case '_':
      dm_fail(DM_ERR_INVALID);
    default:
      // The first variant may leave out the "F": the arguments start here.
      if (call.second()) dm_fail(DM_ERR_INVALID);
      return read_arguments(call, s);
  }
}

}  // namespace

void gnu_signature(GnuCall& call, DName& name, bool top) {
  DemangleState& state = call.state;
  SignatureState s{name, top};
  while (!state.at_end() && read_signature_element(call, s)) {
  }
  if (state.has_flag(DMF_NAME_ONLY)) return;
  if (call.first() && !s.arguments_read) name += gnu_arguments(call, top);
  if (s.qualifiers != 0) cv_qualify(name, s.qualifiers);
  if (s.is_static) add_static(name);
}

}  // namespace zav::demangler
