// The Watcom scheme: linker names that begin "W?" (or "T?" with a four-character
// tag). The decoders read strictly left to right from the cursor of the current
// demangle call. The scheme knows no soft errors: every departure from the
// grammar ends the call with dm_fail(-3).
//
// A whole name, in the order it is read:
//
//   name       := ["T?" tag4] symbol                 ("W?" or "T?" already read)
//   symbol     := ("$" operator | identifier) {":" scope-item} [type]
//   identifier := digit                               back-reference to the name table
//               | {letter | digit | "_" | "."} "$"
//   scope-item := ":" template-args                   appended to the item before it
//               | "?" symbol | identifier             the next scope outwards
//   class-name := "$" identifier {":" scope-item}    (closed by "$" inside types)
//   type       := see watcom_type (watcom_type.cpp)
//
// Scopes are written innermost first: "bar$:foo$:ns$" reads "ns::foo::bar".
#pragma once

#include <cstdint>

#include "demangle/framework.h"
#include "demangle/watcom/watcom_tables.h"

namespace zav::demangler {

// Per-call items of the scheme. One lives in watcom_name's frame for the
// whole decoding; every decoder below receives it.
struct WatcomContext {
  DemangleState& state;
  // Identifiers in reading order, for the digit back-references (10 entries).
  DNameList10* names;
  // Nesting depth of types: -1 before the symbol, so that the symbol's own
  // type is decoded at depth 0 and its parameters at depth 1 (watcom_type).
  int32_t depth;
};

// Deepest nesting of types and nested symbols that is decoded (watcom_type
// and watcom_symbol each hold a NestingGuard): far beyond any name a compiler
// writes, and little enough stack on every platform. A name nested deeper is
// invalid.
constexpr uint32_t kWatcomMaxNesting = 256;

// Moves the type depth two levels further in while a name (a symbol's name and
// scopes, a class name) is read. Types inside names (template arguments,
// nested symbols) are then never taken for the symbol's own function, whose
// convention, argument count and "..." the result word describes.
class WatcomInsideName {
 public:
  explicit WatcomInsideName(WatcomContext& ctx);
  ~WatcomInsideName();
  WatcomInsideName(const WatcomInsideName&) = delete;
  WatcomInsideName& operator=(const WatcomInsideName&) = delete;

 private:
  WatcomContext& ctx_;
};

// --- names (watcom_name.cpp) ---

// Reads one symbol: its name, its scopes and, unless the name is empty, its
// type. Under DMF_NAME_ONLY the text is the name alone (a conversion operator
// keeps its type, which is part of its name); a top-level symbol then leaves
// its type unread, while a nested one (`nested`) still reads it, so that what
// follows the nested symbol is read at its proper place. Sets DMI_ACCESS 4
// when the first scope item is a scope name.
DName watcom_symbol(WatcomContext& ctx, bool nested);

// A back-reference digit (the stored name; a digit at or above the number of
// stored names is invalid), or an identifier ended by "$", which is consumed
// and stored in the name table (empty identifiers and those beyond the tenth
// are not stored).
DName watcom_identifier(WatcomContext& ctx);

// With the cursor on ":", reads the scope items after `name` and qualifies it
// with them. A constructor or destructor name (DNAME_FLAG_4) receives the
// first scope's text. Returns whether the first item was a scope name rather
// than a template argument list.
bool watcom_scopes(WatcomContext& ctx, DName& name);

// With the cursor on the class name's lead character ("$", or the ":" of a
// special-name payload), which is consumed unseen: reads the identifier and
// its scopes, then the closing "$" when `closing` (missing: invalid).
DName watcom_class_name(WatcomContext& ctx, bool closing);

// --- operators and special names (watcom_operator.cpp) ---

// After "$" in the name position: an operator, constructor ("" with
// DNAME_FLAG_4), destructor ("~" with DNAME_FLAG_4), conversion operator
// ("operator " with DNAME_FLAG_2), the anonymous enum ("te$") or a special
// name ("w"). Sets the name's DMI_* bits. An unknown code is invalid.
DName watcom_operator(WatcomContext& ctx);

// After "$w": two code characters, a base-36 payload length, the payload and
// its "$". A payload "O2:class$" or "O4:class$" qualifies the text with the
// class. Sets DMI_SPECIAL and the bits of the code.
DName watcom_special(WatcomContext& ctx);

// --- template arguments and numbers (watcom_template.cpp) ---

// After "::": the items "0" number, "1" type and "?" nested symbol, up to the
// first other character (not consumed). Returns "<...>", "<>" when empty.
DName watcom_template_args(WatcomContext& ctx);

// Two base-36 digits, 0 to 1295; each must be below 36. When `held`, a value
// above the number of characters after the two digits is invalid.
uint32_t watcom_number36(WatcomContext& ctx, bool held);

// Consumes one character and returns its digit value: "0" to "9" give 0 to 9,
// any other character the code of its ASCII upper-case form minus 55 modulo
// 2^32 ("A" to "Z" give 10 to 35, ":" to "@" give 3 to 9, everything else 36
// or more). At the end of the input nothing is consumed and the value is 36
// or more.
uint32_t watcom_digit(WatcomContext& ctx);

// --- types (watcom_type.cpp, watcom_modifiers.cpp) ---

// Reads one type around the declarator `declarator` (empty for none) and
// returns the declaration. `member` is 1 for the type after "." (a member
// function, whose modifiers qualify the object), else 0.
DName watcom_type(WatcomContext& ctx, DName declarator, int member);

// Reads modifier letters into a text: memory models, const, volatile and
// "__based" parts. Sets `*unsigned_mark` for "U", which is invalid when
// `member` is 1 or when the mark is already set.
DName watcom_modifiers(WatcomContext& ctx, int member, bool* unsigned_mark);

// After "(": the parameter types up to ")". Returns "(...)" ("(void)" when
// empty); at depth 0 records the argument count.
DName watcom_arguments(WatcomContext& ctx);

// After "[": one or more bounds "N]" or "]", each following "[" consumed.
DName watcom_array(WatcomContext& ctx);

// A pointer "P", reference "R" or member pointer "M" letter: "*", "&" or
// "class::*". Any other character is left unread and gives the empty name.
DName watcom_declarator_op(WatcomContext& ctx);

// A fundamental type letter, unsigned when `unsigned_mark`.
DName watcom_base_type(WatcomContext& ctx, bool unsigned_mark);

}  // namespace zav::demangler
