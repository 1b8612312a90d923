// The symbol encoding after the qualified name: kind, storage, thunk data,
// this-qualifier, convention, return type, arguments and throw clause of a
// function, or the type of a variable.
//
//   encoding ::= "_"? kind-letter function          (based with "_")
//              | "$" ("0".."5") function              vtordisp thunks
//              | "$A" declared-type modifier          local static destructor helper
//              | "$B" number "A" convention?          vcall thunk
//              | "$C" | "$D"                          template static data member helpers
//              | ("0".."4") declared-type modifier    variables
//              | "5" number                           guard variable
//              | ("6" | "7") vtable-suffix            virtual function and base tables
//              | "8"                                  a descriptor known by its name
//   function ::= based? thunk-numbers? this-modifier? convention return-type
//                argument-list throw-spec
#include "demangle/ms/ms_decoders.h"
#include "demangle/ms/ms_tables.h"

namespace zav::demangler {

namespace {

// kind ::= "_"? letter | "_"? "$" code | digit
// An "_" marks a based function; a digit replaces it.
uint16_t read_kind() {
  DemangleState& state = dm_state();
  uint16_t kind = 0;
  char c = state.take();
  if (c == '_') {
    kind = MS_KIND_BASED;
    c = state.take();
  }
  const MsKindCode code = c == '$' ? ms_dollar_kind_code(state.take()) : ms_kind_code(c);
  if (!code.valid) dm_fail(DM_ERR_INVALID);
  return is_digit(c) ? code.kind : static_cast<uint16_t>(kind | code.kind);
}

// A static data member: a data kind that is neither global nor printed
// like a global one.
bool is_static_data_member(uint16_t kind) {
  return (kind & (MS_KIND_FUNCTION | MS_DATA_GLOBAL | MS_DATA_LIKE_GLOBAL)) == 0;
}

// A member function: no support function.
bool is_member_function(uint16_t kind) {
  return (kind & (MS_KIND_FUNCTION | MS_KIND_SUPPORT | MS_KIND_MEMBER)) == (MS_KIND_FUNCTION | MS_KIND_MEMBER);
}

// A member (MS_KIND_MEMBER) whose member-kind bits under `mask` are `value`.
bool is_member_kind(uint16_t kind, uint16_t mask, uint16_t value) {
  return (kind & (MS_KIND_MEMBER | mask)) == (MS_KIND_MEMBER | value);
}

bool omit_symbol_based() { return dm_state().has_flag(DMF_OMIT_SYMBOL_BASED); }
bool print_symbol_convention() { return !dm_state().has_flag(DMF_OMIT_SYMBOL_CONVENTION); }

// A variable: its type around the declarator, then its own qualifiers.
DName variable(const DName& declarator) {
  DName* holder = arena_new<DName>();
  const DName type = ms_declared_type(holder);
  *holder = ms_modifiers(DName(), '\0', DName(), false);
  space_if_nonempty(*holder);
  *holder += declarator;
  return type;
}

// "$B": "{" number ",{flat}}" "A" convention?
DName vcall_thunk(const DName& name, uint16_t kind) {
  DemangleState& state = dm_state();
  DName text = name;
  if (kind & MS_KIND_BASED) {
    const DName based = ms_based();
    // A based vcall thunk shows its based part in place of the class and
    // "`vcall'": the number and convention that follow still read right.
    if (!omit_symbol_based()) text = ' ' + based;
  }
  text += '{';
  text += ms_number();
  text += ",{flat}}";
  state.expect('A');
  if (!state.at_end()) text = ms_calling_convention(MS_KIND_OWN_CONVENTION, print_symbol_convention()) + text;
  return ' ' + text;
}

// A function's declaration around `name`.
DName function(const DName& name, uint16_t kind) {
  DemangleState& state = dm_state();
  DName text;
  if (kind & MS_KIND_BASED) {
    const DName based = ms_based();
    if (!omit_symbol_based()) text = ' ' + based;
  }

  DName vtordisp_offset;
  DName adjustment;
  DName this_qualifier;
  const uint16_t member_kind = kind & MS_MEMBER_KIND_MASK;
  if (kind & MS_KIND_MEMBER) {
    if (kind & MS_MEMBER_THUNK) {
      if (member_kind == MS_MEMBER_VTORDISP) vtordisp_offset = ms_number();
      adjustment = ms_number();
    }
    if (member_kind != MS_MEMBER_STATIC) {
      const DName qualifier = ms_modifiers(DName(), '\0', DName(), true);
      if (!state.has_flag(DMF_NO_POSTFIX_CV)) this_qualifier = qualifier;
    }
  }

  // The convention goes in front of the based part.
  const bool based_part = !text.isEmpty();
  text = ms_calling_convention(kind | MS_KIND_OWN_CONVENTION, print_symbol_convention()) + text;
  if (!name.isEmpty()) {
    if (state.has_flag(DMF_NAME_ONLY)) {
      text = name;
    } else {
      if (based_part) space_if_nonempty(text);
      text += name;
    }
  }

  DName* holder = nullptr;
  DName return_type;
  if (name.has_flag(DNAME_FLAG_2)) {
    // A conversion operator: its return type is its name's target type.
    space_if_nonempty(text);
    text += ms_return_type(nullptr);
    if (state.has_flag(DMF_NAME_ONLY)) return text;  // no prefixes either (ms_encoding)
  } else {
    holder = arena_new<DName>();
    return_type = ms_return_type(holder);
  }

  if (is_member_kind(kind, MS_MEMBER_THUNK, MS_MEMBER_THUNK)) {
    state.result |= DMI_SPECIAL;
    if (is_member_kind(kind, MS_MEMBER_KIND_MASK, MS_MEMBER_VTORDISP)) {
      text += "`vtordisp{";
      text += vtordisp_offset;
      list_separator(text);
    } else {
      text += "`adjustor{";
    }
    text += adjustment;
    text += "}' ";
  }

  text += '(';
  text += ms_argument_list(true);
  text += ')';
  if (!is_member_kind(kind, MS_MEMBER_KIND_MASK, MS_MEMBER_STATIC)) text += this_qualifier;
  const DName throw_spec = ms_throw_spec();
  if (!state.has_flag(DMF_NO_THROW)) text += throw_spec;

  if (holder == nullptr || state.has_flag(DMF_NO_RETURN_TYPE)) return text;
  *holder = text;
  return return_type;
}

// "static ", "virtual ", the access and "[thunk]:", by the kind.
DName with_prefixes(DName text, uint16_t kind) {
  DemangleState& state = dm_state();
  if (is_static_data_member(kind) || is_member_function(kind)) {
    if (!(kind & MS_KIND_FUNCTION) || (is_member_function(kind) && is_member_kind(kind, MS_MEMBER_KIND_MASK, MS_MEMBER_STATIC))) {
      add_static(text);
    }
    const uint16_t member_kind = kind & MS_MEMBER_KIND_MASK;
    if (is_member_function(kind) && (member_kind == MS_MEMBER_VIRTUAL || member_kind == MS_MEMBER_ADJUSTOR ||
                                     member_kind == MS_MEMBER_VTORDISP)) {
      state.result |= DMI_VIRTUAL;
      if (!state.has_flag(DMF_NO_STATIC_VIRTUAL)) text = prefix_text("virtual ", text);
    }
    const MsAccess access = ms_access(kind);
    if (access.text != nullptr) {
      state.set_info(DMI_ACCESS, access.value);
      if (!state.has_flag(DMF_NO_ACCESS)) text = prefix_text(access.text, text);
    }
  }
  if ((kind & MS_KIND_FUNCTION) &&
      ((kind & MS_KIND_SUPPORT) || is_member_kind(kind, MS_MEMBER_THUNK, MS_MEMBER_THUNK))) {
    state.result |= DMI_THUNK;
    text = prefix_text("[thunk]:", text);
  }
  return text;
}

}  // namespace

DName ms_encoding(const DName& name) {
  DemangleState& state = dm_state();
  const uint16_t kind = read_kind();

  if (!(kind & MS_KIND_FUNCTION)) {
    switch (kind & MS_DATA_KIND_MASK) {
      case MS_DATA_GUARD:
        return name + '{' + ms_number() + "}'";
      case MS_DATA_VFTABLE:
      case MS_DATA_VBTABLE:
        return ms_vtable_suffix(name);
      case MS_DATA_NAME_ONLY:
        return name;
      default:
        return with_prefixes(variable(name), kind);
    }
  }

  if (kind & MS_KIND_SUPPORT) {
    state.result |= DMI_SPECIAL;
    switch (kind & MS_SUPPORT_KIND_MASK) {
      case MS_SUPPORT_DESTRUCTOR_HELPER:
        return with_prefixes(variable(name + "`local static destructor helper'"), kind);
      case MS_SUPPORT_TSDM_CONSTRUCTOR:
        return with_prefixes(name + "`template static data member constructor helper'", kind);
      case MS_SUPPORT_TSDM_DESTRUCTOR:
        return with_prefixes(name + "`template static data member destructor helper'", kind);
      default:  // MS_SUPPORT_VCALL_THUNK
        return with_prefixes(vcall_thunk(name, kind), kind);
    }
  }
  // Only the name is wanted: a conversion operator, whose name is complete
  // with its target type.
  if (state.has_flag(DMF_NAME_ONLY) && name.has_flag(DNAME_FLAG_2)) return function(name, kind);
  return with_prefixes(function(name, kind), kind);
}

}  // namespace zav::demangler
