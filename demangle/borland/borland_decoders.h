// The decoders of the Borland scheme. Each receives the scheme's context of
// the call (BorlandCall, borland_reader.h) by reference, reads at the cursor
// of its state and returns its text as a DName. A name that breaks the
// grammar either fails the whole call with dm_fail, or, where the text read
// so far is worth showing, raises a soft error and returns that text: the
// soft error then unwinds, decoder by decoder, to borland_name, which keeps
// the text marked "`...'" (DMI_INCOMPLETE) or fails with DM_ERR_INVALID.
//
// The soft-error count of the state has three values here:
//   0  no error;
//   1  the text is cut short at this point;
//   2  the same, and the mark "`...'" already stands in the text.
// A decoder returns at once when a callee leaves the count above 0.
//
// The entry, borland_name, is declared in demangle/schemes.h. It reads the
// whole name after its "@". A name without any lower-case letter is read in
// lower case from a copy in one arena block, so such a name of more than 506
// characters fails with DM_ERR_INTERNAL. Nesting of types is bounded
// (NestingGuard), so the stack a call needs is bounded whatever the input.
#pragma once

#include "demangle/borland/borland_reader.h"
#include "demangle/framework.h"

namespace zav::demangler {

// ---- Qualified names and special names ----

// What a qualified name is read for.
enum class ScopeMode {
  kTopLevel,       // the symbol's own name: "::" marks a member (DMI_ACCESS 4)
  kSizedName,      // the name inside a length-prefixed type
  kTemplateValue,  // the class of a member-pointer template argument
};

// scope     ::= component ( "@" suffix? component )*
// component ::= "@" identifier         "__linkproc__ " identifier
//             | "%" identifier "$" template-args
//             | identifier
// suffix    ::= digit ( "$vs" ( "f" | "n" ) )?
// Reads a qualified name, joined by "::". An identifier ends with "@" (more
// follows), "$" (a signature or special code follows; the "$" is consumed)
// or the end of the input. `holder`, when given, receives the last component
// that ended with "@" (the class a constructor, destructor or virtual table
// names); its DNAME_FLAG_1 is the thiscall mark. A name that ends after a
// class component is a virtual table ("`__vtable__'[Foo]") or an adjustor
// thunk ("Foo::{thunk}"). The result carries DNAME_FLAG_2 when a template
// component ended the whole name.
DName borland_scope(BorlandCall& call, DName* holder, ScopeMode mode);

// operator ::= code "$"   (after "$b")
// The operator's text ("operator+"), or the class name for "ctr" and "~" and
// the class name for "dtr" (these need a non-empty `holder`). Sets
// DMI_NAME_KIND. Anything else is a soft error with an empty result.
DName borland_operator(BorlandCall& call, const DName* holder);

// vcall-thunk ::= kind [two chars] identifier "$" identifier "$" identifier "$"
// (after "$vc" c1 "$"). The text "__cdecl `__vc1$thunk__'[B,a,b,c]"; sets
// DMI_CONVENTION. A kind or c1 outside the table is a soft error with an
// empty result; an identifier not ended by "$" a soft error with the text so
// far.
DName borland_vcall_thunk(BorlandCall& call, char c1);

// ---- Signatures ----

// convention ::= "q" ( "q" letter )*     (the cursor on the first "q")
// The keyword text of the convention codes, possibly empty. With `top` (the
// symbol's own signature) also ORs the code into DMI_CONVENTION (1 when
// there is none) and sets DMI_SAVEREGS for "qg". An unlisted letter is a soft
// error.
DName borland_calling_convention(BorlandCall& call, bool top);

// cv ::= ( "x" | "w" )*
// "const", "volatile", "const volatile" or nothing.
DName borland_cv(BorlandCall& call);

// arguments ::= "v" | argument+
// argument  ::= cv ( "t" index | type )
// "(void)" or "(int,char *)"; a list stops after "..." or before a character
// that is neither letter nor digit. "t" + index repeats an earlier argument
// of the same list ("1".."9", "a".."z" = 1..35); index 0 or one beyond the
// list fails with DM_ERR_INVALID. With `top`, stores the count in
// DMI_ARGCOUNT (also after a soft error).
DName borland_arguments(BorlandCall& call, bool top);

// ---- Types ----

// type ::= ( "x" | "w" | "u" | "z" )* code
// One type. `top` is set for the arguments of the symbol's own signature,
// where "..." sets DMI_VARARGS. Anything unreadable is a soft error.
DName borland_type(BorlandCall& call, bool top);

// function-type ::= "q" convention-letters arguments ( "$" type )?
// "void (*)(int)" (a function type is shown as a pointer to function); `cv`
// holds the cv words read before the "q".
DName borland_function_type(BorlandCall& call, const DName& cv);

// member-pointer ::= sized-name cv ( function-type | type )     (after "M")
// "void (Foo::*)(int)" or "int Foo::*".
DName borland_member_pointer(BorlandCall& call, const DName& cv);

// indirection ::= ( "p" | "n" | "r" | "m" | "ynp" ) cv ( function-type | type | array )
// Pointers ("p", far "n"), references ("r", far "m") and closures ("ynp");
// `model` is MODEL_HUGE after "u" (a huge pointer), otherwise 0.
DName borland_indirection(BorlandCall& call, const DName& cv, unsigned model);

// sized-name ::= decimal-length characters
// The qualified name in the next `length` characters, which must end exactly
// there (else DM_ERR_INVALID). A length beyond the input sets DMI_INCOMPLETE
// and a soft error, and reads what is there.
DName borland_sized_name(BorlandCall& call);

// array ::= ( "a" "0"? dimension "$" )+ type
// "int[3][4]"; `declarator` stands between the element type and the first
// "[" ("int * [3]").
DName borland_array(BorlandCall& call, const DName& declarator);

// ---- Template arguments ----

// How a template component ended.
enum class TemplateEnd {
  kSuffix,    // a final "@" was consumed, or the input ended (no holder): suffix rules follow
  kWholeName, // the component ends the whole name (the name carries DNAME_FLAG_2)
  kSoft,      // a soft error
};

// template-args ::= plain-args | kind-args       (after "%" name "$")
// Appends the arguments, ">" and, for a function template, its signature to
// `name`, which holds the qualified name up to and including "<". A function
// template puts its calling convention and return type in front of `name`.
TemplateEnd borland_template_args(BorlandCall& call, DName& name, bool has_holder, ScopeMode mode);

}  // namespace zav::demangler
