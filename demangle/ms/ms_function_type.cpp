// Function types of pointers to functions and to member functions.
//
//   function-type ::= ("6".."9" | "_" "Q".."T")
//                     ( scope "@" this-modifier )?   member function (code bit 2)
//                     based?                         based function (code bit 4)
//                     convention return-type argument-list throw-spec
#include "demangle/ms/ms_decoders.h"
#include "demangle/ms/ms_tables.h"

namespace zav::demangler {

// The holder goes to ms_return_type while still empty and receives the finished declarator only at
// the end. This keeps the input order (return type, then arguments, then throw spec), while the
// text the holder stands for is complete only after the arguments are read.
DName ms_function_type(const DName& declarator) {
  DemangleState& state = dm_state();
  NestingGuard nesting(state, kMsMaxNesting);
  const char c = state.take();
  // Codes "6" to "9" give 0 to 3, and "_Q" to "_T" give 4 to 7. For example, "8" is 2 (member
  // only), and "_R" is 5 (based and far).
  const int code = c == '_' ? ms_underscore_function_type_code(state.take()) : ms_function_type_code(c);
  if (code < 0) dm_fail(DM_ERR_INVALID);

  DName text = declarator;
  DName this_qualifier;
  if (code & MS_FUNCTION_MEMBER) {
    text = ms_scope(true) + "::" + text;
    // The this-qualifier is always read, so the cursor moves past it even when DMF_NO_POSTFIX_CV
    // drops its text.
    const DName qualifier = ms_modifiers(DName(), '\0', DName(), true);
    if (!state.has_flag(DMF_NO_POSTFIX_CV)) this_qualifier = qualifier;
  }
  if (code & MS_FUNCTION_BASED) {
    DName based = ms_based();
    if (!state.has_flag(DMF_NO_TYPE_CONVENTIONS)) {
      if (code & MS_FUNCTION_MEMBER) space_if_nonempty(based);
      text = based + text;
    }
  }
  text = ms_calling_convention(0, !state.has_flag(DMF_NO_TYPE_CONVENTIONS)) + text;
  // Parentheses bind the convention and the pointer declarator together before the argument list.
  // A bare function type gets none.
  if (!declarator.isEmpty()) text = '(' + text + ')';

  DName* holder = arena_new<DName>();
  const DName return_type = ms_return_type(holder);
  text += '(';
  text += ms_argument_list(false);
  text += ')';
  text += this_qualifier;
  // The throw spec is consumed whatever the flag says. Only its text is dropped.
  const DName throw_spec = ms_throw_spec();
  if (!state.has_flag(DMF_NO_THROW)) text += throw_spec;
  *holder = text;
  return return_type;
}

}  // namespace zav::demangler
