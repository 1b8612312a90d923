// The decoders of the Microsoft scheme. Each reads at the cursor of the
// current call (dm_state()), builds its text with DName and fails the whole
// call with dm_fail(DM_ERR_INVALID) on anything that breaks the grammar; none
// returns an error value. The entry, ms_demangle, is declared in
// demangle/schemes.h.
//
// Back-references: three tables of 10 names each, reached through the state
// (`names`, `args`, `template_args`). The entry sets up the name and argument
// tables; a template name sets up three fresh tables for its own name and
// arguments and restores the enclosing ones when it is done.
#pragma once

#include <cstdint>

#include "demangle/framework.h"

namespace zav::demangler {

// Deepest nesting of the decoders that can be reached again from within
// themselves (NestingGuard): real names stay below a few dozen levels.
constexpr uint32_t kMsMaxNesting = 256;

// ---- Names, scopes and templates ----

// name ::= "?" operator-code scope* "@" encoding
//        | fragment scope* "@" encoding
// The qualified name followed, unless only the name is wanted, by its
// encoding; a conversion operator always reads its encoding, which supplies
// the target type.
DName ms_decorated_name();

// fragment ::= digit                  back-reference into the name table
//            | "?$" template "@"
//            | identifier "@"
// Template names and identifiers are entered into the name table.
DName ms_name_fragment();

// The same fragment, read ahead without entering it into the name table
// (constructors and destructors read their class name twice).
DName ms_name_fragment_unrecorded();

// operator-code ::= code | "_" code | "_P" operator-code | "_R" rtti
// (after the "?"). Sets DMI_NAME_KIND and the DMI_* bits of special names;
// the text carries DNAME_FLAG_2 for a conversion operator.
DName ms_operator_name();

// scope ::= ( fragment | "?%" chars "@" | "??" name | "?" number )* "@"
// The scopes, outermost first, joined by "::". The final "@" is consumed
// only when `consume_end` is true.
DName ms_scope(bool consume_end);

// scoped-name ::= fragment scope* "@"
DName ms_scoped_name();

// number ::= digit | hex-letter* "@"    ("0".."9" = 1..10, "A".."P" = 0..15)
DName ms_number();
// signed-number ::= "?"? number
DName ms_signed_number();
// The value of a number, leniently: the end of the input gives 0 and any
// other character -1, neither consumed.
int64_t ms_number_value();

// template ::= fragment template-arg* (after "?$"), with fresh tables.
DName ms_template_name();
// template-arg ::= digit | "$" constant | "?" signed-number | "X" | data-type
DName ms_template_args();
// constant ::= "0" signed-number | "1" ("@" | "?" name) | "2" signed-number signed-number
// (after the "$").
DName ms_template_constant();

// vtable-suffix ::= modifier ( "@" | ( scope-with-end )+ "@" )
DName ms_vtable_suffix(const DName& name);

// ---- Symbol encodings ----

// encoding ::= kind-code ... (see ms_encoding.cpp): the declaration built
// around `name`, with the access, storage and thunk prefixes.
DName ms_encoding(const DName& name);

// One convention letter "A" to "K". `kind` is the symbol's kind OR 1 for the
// symbol's own convention, whose result bits it records; 0 inside types.
DName ms_calling_convention(uint32_t kind, bool print);

// return-type ::= "@" | declared-type
// A late reference to `holder` stands for the declaration inside the type.
DName ms_return_type(DName* holder);

// argument-list ::= "X" | "Z" | argument-types ( "@" | "Z" | end )
// Records DMI_ARGCOUNT and DMI_VARARGS when `is_symbol`.
DName ms_argument_list(bool is_symbol);

// argument-types ::= ( digit | data-type )* up to "@" or "Z"
DName ms_argument_types(uint32_t& count);

// throw-spec ::= "Z" | argument-list
DName ms_throw_spec();

// ---- Types ----

// declared-type ::= "?" modifier data-type | "X" | data-type
// Around a late reference to `holder` (nothing when holder is null).
DName ms_declared_type(DName* holder);

// data-type ::= "$$A" function-type | "$$B" ... | "$$C" modifier basic-type
//             | ("A" | "B") indirection | basic-type
DName ms_data_type(const DName& declarator);

// array ::= count dimension{count} data-type    (after the "Y")
// The element type around "(declarator)" and the dimensions "[n]".
DName ms_array_type(const DName& declarator);

// basic-type ::= ("P" | "Q" | "R" | "S") indirection | code | "_" code | complex-type
DName ms_basic_type(const DName& declarator);

// complex-type ::= "W" digit scoped-name | ("T" | "U" | "V") scoped-name | scoped-name
// `c` is the type's first character, already consumed.
DName ms_complex_type(char c);

// What follows a pointer or reference code: a function type, or modifiers
// and the pointed-to type ("X" void, "Y" array, or a basic type).
DName ms_indirection(const DName& cv, const DName& declarator, bool is_pointer);

// One modifier letter and its member scope or based part, applied to the
// pointer symbol `sym` ('\0' for none), its qualifiers `cv` and the
// declarator. In this-mode only the qualifier text is produced. The result
// carries DNAME_FLAG_1.
DName ms_modifiers(const DName& declarator, char sym, const DName& cv, bool this_mode);

// function-type ::= code scope? this-modifier? based? convention return-type
//                   argument-list throw-spec
DName ms_function_type(const DName& declarator);

// based ::= "0" | "1" | "2" scoped-name | "7" identifier? | other
// "__based(" + the base + ") ".
DName ms_based();

}  // namespace zav::demangler
