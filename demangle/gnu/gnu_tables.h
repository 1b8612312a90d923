// The code tables of the GNU-style scheme: operators, the special names of
// the second variant, base types and the kinds of template values. Each
// mapping from codes to texts is one table in gnu_tables.cpp; the decoders
// only look codes up.
#pragma once

#include <cstdint>

#include "demangle/gnu/gnu_call.h"

namespace zav::demangler {

// Texts of the first variant's special names.
constexpr char kGnuVirtualTable[] = "`vtbl'";
constexpr char kGnuThunkOpen[] = "`[thunk(-";  // then the offset
constexpr char kGnuThunkClose[] = ")]'";
constexpr char kGnuGlobalConstructors[] = "`global conructors keyed to'";
constexpr char kGnuGlobalDestructors[] = "`global desructors keyed to'";

// How an operator code is read: which variants know it, and whether it may
// carry the assignment mark ("op$assign_" or a three-letter "a" code), which
// appends "=" to its symbol.
struct GnuOperatorLookup {
  const char* code;  // the code's characters (not terminated)
  uint32_t length;   // how many
  bool assignment;   // the assignment mark is set
  bool long_names;   // the long names of the "op$" form may match
};

// The symbol of an operator ("+", " new", "->*") or null when the code is
// unlisted, unknown to `variant`, or carries an assignment mark it may not
// have. Two letters: the two-letter table; three: "a" + a two-letter code
// (which sets code.assignment) or "max", "min", "new", "nop"; longer codes:
// the long names, first variant and "op$" form only. The symbol of a code
// with the mark still lacks the "=".
const char* gnu_operator_symbol(GnuOperatorLookup& code, GnuVariant variant);

// What follows the letters of a second-variant special name.
enum class GnuAltFollow : uint8_t {
  kNameBefore,      // an optional "L" + length + name, put before the text
  kNumberThenF,     // a number, then "__F" (the "__" skipped) or the message
  kMessage,         // the message "Unusual C++ mangled name for VA."
  kVirtualTable,    // nothing; DMI_ACCESS 5
};

struct GnuAltSpecial {
  const char* letters;  // after "__"
  const char* text;
  GnuAltFollow follow;
};

// The second-variant special name whose letters begin the text at `p`, or
// null.
const GnuAltSpecial* gnu_alt_special(const char* p);

// A base type letter: the code of base_type_name and the sign letters ("S",
// "U") it allows, as BT_SIGNED / BT_UNSIGNED bits.
struct GnuBaseLetter {
  uint8_t code;   // 0 for a letter that is not a base type
  uint8_t signs;
};
const GnuBaseLetter& gnu_base_letter(char c);

// The kind of a template value, chosen by the first decisive letter of the
// value's type.
enum class GnuValueForm : uint8_t {
  kNotDecisive,  // "C", "F", "M", "O", "S", "U", "V": look at the next letter
  kAddress,      // "P", "R", "p": the type, a blank, a name
  kBool,         // "b": "true" or "false"
  kChar,         // "c": a quoted character given by its code
  kReal,         // "d", "f", "r": digits with an optional fraction and exponent
  kForbidden,    // "T", "v": no value can have this type
  kInteger,      // anything else: digits
};
GnuValueForm gnu_value_form(char c);

}  // namespace zav::demangler
