// Data types: declared types, fundamental, class, struct, union and enum
// types, references and arrays.
#include "demangle/ms/ms_decoders.h"
#include "demangle/ms/ms_tables.h"

namespace zav::demangler {

DName ms_declared_type(DName* holder) {
  DemangleState& state = dm_state();
  DName declarator(holder);
  state.require_more();
  switch (state.current()) {
    case '?':
      state.take();
      return ms_data_type(ms_modifiers(declarator, '\0', DName(), false));
    case 'X':
      state.take();
      void_prefix(declarator);
      return declarator;
    default:
      return ms_data_type(declarator);
  }
}

DName ms_data_type(const DName& declarator) {
  DemangleState& state = dm_state();
  NestingGuard nesting(state, kMsMaxNesting);
  const char c = state.take();
  switch (c) {
    case '\0':
      dm_fail(DM_ERR_INVALID);
    case '$': {
      state.expect('$');
      switch (state.take()) {
        case 'A':
          return ms_function_type(declarator);
        case 'B':
          state.require_more();
          if (state.current() == 'X') {
            state.take();
            DName text = declarator;
            void_prefix(text);
            return text;
          }
          if (state.current() == 'Y') {
            state.take();
            return ms_array_type(declarator);
          }
          return ms_basic_type(declarator);
        case 'C':
          return ms_basic_type(ms_modifiers(declarator, '\0', DName(), false));
        default:
          dm_fail(DM_ERR_INVALID);
      }
    }
    case 'A':
    case 'B': {
      // A reference; "B" is a volatile one. The reference's declarator is
      // marked indirect, so its own qualifiers do not repeat the volatile.
      DName cv;
      if (c == 'B') {
        cv_qualify(cv, CV_VOLATILE | CV_BLANK_BEFORE);
        if (!cv.isEmpty() && !declarator.isEmpty()) cv += ' ';
      }
      DName marked = declarator;
      marked.set_flag(DNAME_FLAG_1);
      return ms_indirection(cv, marked, false);
    }
    default:
      --state.cursor;
      return ms_basic_type(declarator);
  }
}

DName ms_array_type(const DName& declarator) {
  dm_state().require_more();
  // A count of 0 is no array; a count that is no number (-1) would fail at
  // its first dimension anyway.
  const int64_t count = ms_number_value();
  if (count <= 0) dm_fail(DM_ERR_INVALID);
  DName dimensions;
  // Each dimension consumes input or fails, so the loop ends with the input.
  for (int64_t i = 0; i < count; ++i) {
    dimensions += '[';
    dimensions += ms_number();
    dimensions += ']';
  }
  if (!declarator.isEmpty()) dimensions = '(' + declarator + ')' + dimensions;
  return ms_data_type(dimensions);
}

DName ms_basic_type(const DName& declarator) {
  DemangleState& state = dm_state();
  NestingGuard nesting(dm_state(), kMsMaxNesting);
  const char c = state.take();
  DName type;
  if (c >= 'P' && c <= 'S') {
    // A pointer; "Q", "R" and "S" qualify the pointer itself, which shows
    // only when nothing is declared through it.
    if (declarator.isEmpty()) cv_qualify(type, static_cast<unsigned>(c & 3) | CV_BLANK_BEFORE);
    return ms_indirection(type, declarator, true);
  }
  if (const uint8_t code = ms_basic_type_code(c)) {
    base_type_name(type, code);
  } else if (c == '_') {
    const uint8_t underscore_code = ms_underscore_type_code(state.take());
    if (underscore_code == 0) dm_fail(DM_ERR_INVALID);
    base_type_name(type, underscore_code);
  } else {
    type = ms_complex_type(c);
  }
  if (!declarator.isEmpty()) type = type + ' ' + declarator;
  return type;
}

DName ms_complex_type(char c) {
  DemangleState& state = dm_state();
  DName type;
  switch (c) {
    case '\0':
      dm_fail(DM_ERR_INVALID);
    case 'W': {
      const int underlying = ms_enum_type_code(state.take());
      if (underlying < 0) dm_fail(DM_ERR_INVALID);
      if (!state.has_flag(DMF_NO_TYPE_KEYWORDS)) {
        type = DName("enum ");
        base_type_name(type, static_cast<unsigned>(underlying));
      }
      break;
    }
    default:
      if (const char* keyword = ms_class_keyword(c)) {
        if (!state.has_flag(DMF_NAME_ONLY | DMF_NO_TYPE_KEYWORDS)) type = DName(keyword);
      } else {
        --state.cursor;  // the first character of the name
      }
      break;
  }
  space_if_nonempty(type);
  type += ms_scoped_name();
  return type;
}

}  // namespace zav::demangler
