// Template arguments of the Borland scheme, in both of their forms, and the
// signature of a function template.
//
// plain-args ::= plain-arg* ( "%" | "%" end | "%$" function-signature )
// plain-arg  ::= ( "t" index | type ) ( "$" kind ( "&" | "@" )? )? "%"? value?
// kind-args  ::= ( kind type ( "$" | "%" ) value? )+
// value      ::= identifier                  kinds "i", "g"
//              | scope "$" identifier        kind "m"
// An argument that is not the last ends with "$", or, in the plain form, is a
// type without kind or "%". The list ends with "%", then "@" (the name goes
// on) or, without a class holder, the end of the input.
//
// The first argument chooses the form: a digit or a lower-case letter other
// than the kind letters "t", "m", "g", "i" (or "i" directly before "$" or
// "%") starts the plain form, anything else the kind form. A first argument
// that cannot be read in the kind form is read again in the plain form.
#include "demangle/borland/borland_decoders.h"

namespace zav::demangler {

namespace {

// How one argument ended.
enum class ArgumentEnd {
  kNext,      // another argument follows
  kClose,     // "%": the list ends here
  kWholeName, // "%" and the end of the input: the component ends the name
  kFunction,  // "%$": a function template's signature follows
  kBroken,    // a soft error: the list is abandoned
  kRetry,     // the first argument is no kind-form argument
};

bool starts_plain_form(const char* first) {
  char c = first[0];
  if (is_digit(c)) return true;
  if (c == 'i') return first[1] == '$' || first[1] == '%';
  return is_lower(c) && c != 't' && c != 'm' && c != 'g';
}

// The end of an argument that read a value or a kind-form type.
ArgumentEnd end_by_last_consumed(BorlandCall& call) {
  switch (last_consumed(call)) {
    case '$':
      return ArgumentEnd::kNext;
    case '%':
      return ArgumentEnd::kClose;
    default:
      soft_error(call);
      return ArgumentEnd::kBroken;
  }
}

// value ::= identifier | scope "$" identifier   (by kind), then one "%" is
// skipped as well. False after a soft error.
bool template_value(BorlandCall& call, DName& text, char kind) {
  DemangleState& state = call.state;
  if (kind == 'm') {
    text += borland_scope(call, nullptr, ScopeMode::kTemplateValue);
    if (soft_error_set(call)) return false;
    if (last_consumed(call) != '$') {
      soft_error(call);
      return false;
    }
    text += "::";
  } else if (kind != 'i' && kind != 'g') {
    soft_error(call);
    return false;
  }
  text += read_part(call, IDENT_BORLAND_PERCENT).text;
  if (soft_error_set(call)) return false;
  if (state.current() == '%') state.take();
  return true;
}

// kind-arg ::= kind type ( "$" | "%" ) value?
ArgumentEnd kind_argument(BorlandCall& call, DName& text, bool first) {
  DemangleState& state = call.state;
  auto failed = [&] {
    if (first) return ArgumentEnd::kRetry;
    soft_error(call);
    return ArgumentEnd::kBroken;
  };
  char kind = state.take();
  DName type = borland_type(call, false);
  text = type;
  if (soft_error_set(call)) return failed();
  char after = state.current();
  if (after != '$' && after != '%') return failed();
  state.take();
  if (kind == 't') return end_by_last_consumed(call);
  if (after == '%') return failed();  // a value must follow
  text = '(' + type + ')';
  if (kind == 'g' || kind == 'm') text += '&';
  if (!template_value(call, text, kind)) return failed();
  ArgumentEnd end = end_by_last_consumed(call);
  return end == ArgumentEnd::kBroken ? failed() : end;
}

// plain-arg ::= ( "t" index | type ) ( "$" kind ( "&" | "@" )? )? "%"? value?
ArgumentEnd plain_argument(BorlandCall& call, DName& text, BackReferences& list) {
  DemangleState& state = call.state;
  DName type;
  if (state.current() == 't') {
    state.take();
    type = list.read_reference();
  } else {
    type = borland_type(call, false);
  }
  text = type;
  if (soft_error_set(call)) return ArgumentEnd::kBroken;

  char kind = '\0';
  if (state.current() == '$') {
    state.take();
    kind = state.current();
    if (kind == '\0' || kind == '$' || kind == '%') {
      soft_error(call);
      return ArgumentEnd::kBroken;
    }
    state.take();
    text = '(' + type + ')';
    if (kind == 'e' && state.current() == '&') {
      state.take();
      list.add(type);
    }
    if (kind == 'e' && state.current() == '@') {
      state.take();
      text += '&';
      kind = 'i';
    }
  }

  if (state.current() == '%') {
    state.take();
    if (state.at_end()) return ArgumentEnd::kWholeName;
    if (state.current() == '$') {
      state.take();
      return ArgumentEnd::kFunction;
    }
    if (kind == '\0') return ArgumentEnd::kClose;
  } else if (kind == '\0') {
    return ArgumentEnd::kNext;
  }

  if (kind != 't') {
    if (!template_value(call, text, kind)) return ArgumentEnd::kBroken;
    if (last_consumed(call) == '$' && state.current() == 'g' && state.peek(1) == 'e' && state.peek(2) == '$') {
      state.skip(3);
    }
  }
  return end_by_last_consumed(call);
}

// function-signature ::= cv "q" convention arguments ( "$" type )?
// (after "%$"). `name` holds the template name up to ">"; its convention and
// return type go in front of it, its arguments and cv words behind.
TemplateEnd function_template(BorlandCall& call, DName& name, ScopeMode mode) {
  DemangleState& state = call.state;
  bool top = mode == ScopeMode::kTopLevel;
  bool full = !state.has_flag(DMF_NAME_ONLY);
  DName qualifiers = borland_cv(call);
  if (state.current() != 'q') {
    soft_error(call);
    mark_incomplete(call, name);
    return TemplateEnd::kSoft;
  }
  DName prefix = borland_calling_convention(call, top);
  if (soft_error_set(call)) {
    mark_incomplete(call, name);
    return TemplateEnd::kSoft;
  }
  if (!full) {
    prefix = DName();
  } else if ((state.result & DMI_MARK_27) != 0 && !omit_convention(call, true)) {
    prefix = prefix_text("__pascal ", prefix);
  }

  DName arguments = borland_arguments(call, top);
  if (full) {
    name += arguments;
    mark_incomplete(call, name);
    if (!soft_error_set(call)) name += qualifiers;
  } else {
    mark_dropped(call);
  }
  if (!soft_error_set(call) && state.current() == '$') {
    state.take();
    DName result = borland_type(call, false);
    if (full && !state.has_flag(DMF_NO_RETURN_TYPE)) {
      mark_incomplete(call, result);
      prefix = result + ' ' + prefix;
    } else {
      mark_dropped(call);
    }
  }
  // Nothing may follow the signature.
  if (!soft_error_set(call) && !state.at_end()) soft_error(call);
  name = prefix + name;
  return soft_error_set(call) ? TemplateEnd::kSoft : TemplateEnd::kWholeName;
}

}  // namespace

TemplateEnd borland_template_args(BorlandCall& call, DName& name, bool has_holder, ScopeMode mode) {
  DemangleState& state = call.state;
  BackReferences list(call);
  bool kind_form = !state.at_end() && !starts_plain_form(state.cursor);
  for (bool first = true;; first = false) {
    DName argument;
    ArgumentEnd end;
    if (state.at_end()) {
      soft_error(call);  // no argument where one should start
      end = ArgumentEnd::kBroken;
    } else if (kind_form) {
      ReadPosition start = save_position(call);
      end = kind_argument(call, argument, first);
      if (end == ArgumentEnd::kRetry) {
        restore_position(call, start);
        kind_form = false;
        argument = DName();
        end = plain_argument(call, argument, list);
      }
    } else {
      end = plain_argument(call, argument, list);
    }

    name += argument;
    switch (end) {
      case ArgumentEnd::kNext:
        list.add(argument);
        list_separator(name);
        continue;
      case ArgumentEnd::kClose:
        name += '>';
        if (state.current() == '@') {
          state.take();
          return TemplateEnd::kSuffix;
        }
        if (state.at_end() && !has_holder) return TemplateEnd::kSuffix;
        soft_error(call);
        return TemplateEnd::kSoft;
      case ArgumentEnd::kWholeName:
        name += '>';
        return TemplateEnd::kWholeName;
      case ArgumentEnd::kFunction:
        name += '>';
        return function_template(call, name, mode);
      case ArgumentEnd::kBroken:
      case ArgumentEnd::kRetry:
        mark_incomplete(call, name);
        name += '>';
        return TemplateEnd::kSoft;
    }
  }
}

}  // namespace zav::demangler
