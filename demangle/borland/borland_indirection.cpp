// Types of the Borland scheme that are built around a declarator: function
// types, pointers, references, closures and pointers to members.
#include "demangle/borland/borland_decoders.h"

namespace {

// The cv words followed by a blank, or nothing.
DName lead(const DName& cv) { return cv.isEmpty() ? cv : cv + ' '; }

// return-type ::= type     (after "$"); marked when cut short.
DName return_type() {
  dm_state().take();  // "$"
  DName type = borland_type(false);
  mark_incomplete(type);
  return type;
}

// function-parts ::= convention-letters arguments     (the cursor on "q")
// Appends the convention keyword, `declarator` and the argument list to
// `text`. False, with the text marked, after a soft error.
bool function_parts(DName& text, const DName& declarator) {
  text += borland_calling_convention(false);
  if (!soft_error_set()) {
    text += declarator;
    text += borland_arguments(false);
  }
  mark_incomplete(text);
  return !soft_error_set();
}

// The word of a memory model and a blank, or nothing for the default model.
DName model_word(unsigned model) {
  DName word;
  model_keyword(word, model | MODEL_BLANK_AFTER);
  return word;
}

// A function type that has no return type in front (none follows, or a soft
// error cut it short) keeps a blank where the return type would stand:
// "const  (*)(int)", " (*)(`...'".
DName without_return_type(const DName& cv, const DName& function) { return lead(cv) + ' ' + function; }

}  // namespace

DName borland_function_type(const DName& cv) {
  DemangleState& state = dm_state();
  DName function;
  if (!function_parts(function, DName("(*)")) || state.current() != '$') {
    return without_return_type(cv, function);
  }
  return return_type() + ' ' + lead(cv) + function;
}

DName borland_member_pointer(const DName& cv) {
  DemangleState& state = dm_state();
  DName member_of = borland_sized_name();
  if (soft_error_set()) return lead(cv) + member_of;
  DName qualifiers = borland_cv();

  if (state.current() != 'q') {
    // A pointer to a data member: the cv letters after the class say nothing.
    DName member = borland_type(false);
    mark_incomplete(member);
    return lead(cv) + member + ' ' + member_of + "::*";
  }

  DName declarator(" (");
  if (!function_parts(declarator, member_of + "::*)")) return lead(cv) + declarator;
  declarator += qualifiers;
  DName result = state.current() == '$' ? return_type() : DName();
  return lead(cv) + result + declarator;
}

DName borland_indirection(const DName& cv, unsigned model) {
  DemangleState& state = dm_state();
  char kind = state.take();
  bool reference = kind == 'r' || kind == 'm';
  bool closure = kind == 'y';
  if (kind == 'n' || kind == 'm') model = MODEL_FAR;
  if (closure) {
    if (state.current() != 'n' || state.peek(1) != 'p') {
      soft_error();
      return cv;
    }
    state.skip(2);
  }
  DName qualifiers = borland_cv();

  if (state.current() == 'q') {
    // A pointer or reference to a function.
    DName declarator('(');
    declarator += model_word(model);
    if (closure && !state.has_flag(DMF_NO_CLOSURE)) declarator += "__closure ";
    declarator += "*)";  // also for a reference
    DName function;
    if (!function_parts(function, declarator)) return without_return_type(cv, function);
    function += qualifiers;
    // A pointer to a function always names the return type.
    if (state.current() != '$') dm_fail(DM_ERR_INTERNAL);
    return return_type() + ' ' + lead(cv) + function;
  }

  if (closure) {
    soft_error();  // only a function can be a closure
    return cv;
  }
  DName declarator = qualifiers;
  if (!model_keyword(declarator, model | MODEL_BLANK_AFTER)) space_if_nonempty(declarator);
  declarator += reference ? '&' : '*';
  if (!cv.isEmpty()) declarator += ' ' + cv;
  declarator = ' ' + declarator;
  if (state.current() == 'a') return borland_array(declarator + ' ');
  return borland_type(false) + declarator;
}
