// The decoders of the GNU-style scheme. Each receives the context of the
// call (GnuCall, gnu_call.h) by reference, reads at the cursor of its state,
// builds its text with DName and fails the whole call with
// dm_fail(DM_ERR_INVALID) on anything that breaks the grammar; none returns
// an error value. The entry, gnu_name, is declared in demangle/schemes.h.
//
// A name is a function name followed by its signature:
//
//   name      ::= special-name [signature]
//               | function-name [signature]
//   signature ::= ( class | "Q" qualified | "t" template | "C" | "V" | "S"
//                 | "F" arguments )*      (the arguments follow a class)
//   arguments ::= ( "N" count index | "T" index | "e" | type )* ["_"]
//
// Soft errors belong to the second variant: a name that the compiler cut
// ("...__123") starts with the soft-error count at -1, so lengths and
// numbers that run past its end are tolerated; the text read so far is kept
// and marked "`...'" where the input ran out (count 1), and at the end of
// the whole name (count 2 and above, and -1).
#pragma once

#include <cstdint>

#include "demangle/framework.h"
#include "demangle/gnu/gnu_call.h"

namespace zav::demangler {

// ---- Names (gnu_name.cpp, gnu_generated_names.cpp, gnu_operator.cpp) ----

// Where gnu_function_name reads a name.
enum class GnuNameMode : int8_t {
  kTemplateArgument = -1,  // an "A" argument of the second variant, cut to its length
  kThunk = 0,              // the function of a "__thunk_"
  kTopLevel = 1,           // the whole name
};

// First-variant special names:
//   "_$_" | "_._"                                 destructor (class from the signature)
//   ("_vt" ("$" | ".") | "__vt_") part*           "part::part::`vtbl'"
//   "__thunk_" number char function [signature]  "`[thunk(-N)]'function"
//   "_" class ("$" | ".") member                  "class::member"
// Returns false, with the cursor unmoved, for any other name.
bool gnu_special_name(GnuCall& call, DName& out);

// Second-variant special names: "__" letters ... (the table in gnu_tables.cpp).
// Returns false, with the cursor unmoved, for any other name.
bool gnu_alt_special_name(GnuCall& call, DName& out);

// function-name ::= ["_GLOBAL_" c ("D" | "I") c | "__st" ("d" | "i") "__"]
//                   name-part "__"+ ...
// Finds the separator between the name and its signature, decodes the name
// part (operators, constructors, destructors, "__vtbl__" and "__pt__" forms)
// and leaves the cursor at the start of the signature.
DName gnu_function_name(GnuCall& call, GnuNameMode mode);

// Decodes the name part from the cursor up to `separator_end` (the position
// after the "__" that ends it): constructor and destructor markers "__ct" and
// "__dt", operator codes ("__pl", "__apl", "op$pl", "op$assign_pl",
// "op$plus"), and conversion operators ("__op" type, "type$" type). Leaves
// the cursor at separator_end.
DName gnu_operator_name(GnuCall& call, char* separator_end);

// signature ::= ( digit class | "Q" qualified | "t" template
//               | "C" | "V" | "S" | "F" arguments | arguments )*
// Completes `name` in place: class qualification (with the constructor and
// destructor names), the argument list, the member function's const and
// volatile qualifiers and "static ". `top` for the symbol's own signature,
// whose classes and arguments set the result bits.
void gnu_signature(GnuCall& call, DName& name, bool top);

// ---- Types (gnu_arguments.cpp, gnu_types.cpp) ----

// arguments ::= ( "N" count index | "T" index | "e" | type )*  up to "_" or the end
// "(" ... ")"; "(void)" at the end of the input. With `top` the arguments are
// remembered and counted into the result word.
DName gnu_arguments(GnuCall& call, bool top);

// type ::= prefix* base
// prefix ::= "P" | "p" | "R" | "C" | "A" dimension "_" ("A" dimension "_")*
//          | "F" arguments "_" | "M" length class ["C"] ["V"] "F" arguments "_"
//          | "O" length class | "G"
// base   ::= "T" index | "Q" qualified | modifiers base-letter | modifiers class
DName gnu_type(GnuCall& call);

// base ::= ("C" | "V" | "S" | "U")* ( digit class | "G" class | "t" template
//                                   | base-letter | <nothing at "_" or the end> )
DName gnu_base_type(GnuCall& call);

// ---- Class and template names (gnu_class_names.cpp, gnu_templates.cpp) ----

// class ::= length chars [ "X" template-args ]   (second variant)
//         | length chars                        (first variant, with "__pt__")
// `holder`, when given, receives the plain class name (for constructors and
// destructors).
DName gnu_class_name(GnuCall& call, DName* holder);

// The next `length` characters as a class name that may carry a template
// part: name "__pt__" m "_" type* with exactly m characters after m, giving
// "name<type,type>". Without a well-formed template part the characters are
// the plain class name.
DName gnu_pt_template_name(GnuCall& call, uint32_t length, DName* holder);

// qualified ::= ["_"] digit ["_"] ( ["_"] ( "t" template | length chars ["X" args] ) )^digit
// (after the "Q"). The components joined by "::"; `holder` receives the last.
DName gnu_qualified_name(GnuCall& call, DName* holder, bool top);

// template ::= length chars count ( "Z" type | type value )^count   (after the "t")
DName gnu_template_name(GnuCall& call, DName* holder);

// template-args ::= "X" ( ( "A" length function | "SM" | "SN" number | "SP" number
//                         | "T" base | "U" length chars ) )+ "_"
// Second variant; "<" ... ">".
DName gnu_alt_template_args(GnuCall& call);

}  // namespace zav::demangler
