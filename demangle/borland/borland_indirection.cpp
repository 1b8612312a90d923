// Types of the Borland scheme that are built around a declarator: function
// types, pointers, references, closures and pointers to members.
#include "demangle/borland/borland_decoders.h"

namespace zav::demangler {

namespace {


// return-type ::= type     (after "$"); marked when cut short.
DName return_type(BorlandCall& call) {
  call.state.take();  // "$"
  DName type = borland_type(call, false);
  mark_incomplete(call, type);
  return type;
}

// function-parts ::= convention-letters arguments     (the cursor on "q")
// Appends the convention keyword, `declarator` and the argument list to
// `text`. False, with the text marked, after a soft error.
bool function_parts(BorlandCall& call, DName& text, const DName& declarator) {
  text += borland_calling_convention(call, false);
  if (!soft_error_set(call)) {
    text += declarator;
    text += borland_arguments(call, false);
  }
  mark_incomplete(call, text);
  return !soft_error_set(call);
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

DName borland_function_type(BorlandCall& call, const DName& cv) {
  DemangleState& state = call.state;
  DName function;
  if (!function_parts(call, function, DName("(*)")) || state.current() != '$') {
    return without_return_type(cv, function);
  }
  return return_type(call) + ' ' + lead(cv) + function;
}

DName borland_member_pointer(BorlandCall& call, const DName& cv) {
  DemangleState& state = call.state;
  DName member_of = borland_sized_name(call);
  if (soft_error_set(call)) return lead(cv) + member_of;
  DName qualifiers = borland_cv(call);

  if (state.current() != 'q') {
    // A pointer to a data member: the cv letters after the class say nothing.
    DName member = borland_type(call, false);
    mark_incomplete(call, member);
    return lead(cv) + member + ' ' + member_of + "::*";
  }

  DName declarator(" (");
  if (!function_parts(call, declarator, member_of + "::*)")) return lead(cv) + declarator;
  declarator += qualifiers;
  DName result = state.current() == '$' ? return_type(call) : DName();
  return lead(cv) + result + declarator;
}

DName borland_indirection(BorlandCall& call, const DName& cv, unsigned model) {
  DemangleState& state = call.state;
  char kind = state.take();
  bool reference = kind == 'r' || kind == 'm';
  bool closure = kind == 'y';
  if (kind == 'n' || kind == 'm') model = MODEL_FAR;
  if (closure) {
    if (state.current() != 'n' || state.peek(1) != 'p') {
      soft_error(call);
      return cv;
    }
    state.skip(2);
  }
  DName qualifiers = borland_cv(call);

  if (state.current() == 'q') {
    // A pointer or reference to a function.
    DName declarator('(');
    declarator += model_word(model);
    if (closure && !state.has_flag(DMF_NO_CLOSURE)) declarator += "__closure ";
    declarator += "*)";  // also for a reference
    DName function;
    if (!function_parts(call, function, declarator)) return without_return_type(cv, function);
    function += qualifiers;
    // A pointer to a function always names the return type.
    if (state.current() != '$') dm_fail(DM_ERR_INTERNAL);
    return return_type(call) + ' ' + lead(cv) + function;
  }

  if (closure) {
    soft_error(call);  // only a function can be a closure
    return cv;
  }
  DName declarator = qualifiers;
  if (!model_keyword(declarator, model | MODEL_BLANK_AFTER)) space_if_nonempty(declarator);
  declarator += reference ? '&' : '*';
  if (!cv.isEmpty()) declarator += ' ' + cv;
  declarator = ' ' + declarator;
  if (state.current() == 'a') return borland_array(call, declarator + ' ');
  return borland_type(call, false) + declarator;
}

}  // namespace zav::demangler
