// The code tables of the Watcom scheme. Codes are stored in lower case; the
// lookups take the characters as read and accept either case.
#pragma once

#include <cstdint>

namespace zav::demangler {

// A name code after "$" (two letters; the special names after "$w" are apart).
struct WatcomOperator {
  char code[2];
  // The name's text; null for the constructor, whose name is empty until its
  // class name arrives.
  const char* text;
  // The text follows "operator" without a blank.
  bool operator_word;
  // The code must be followed by "$" ("te$", the anonymous enum).
  bool closed_by_dollar;
  // DNAME_FLAG_* the name carries.
  uint16_t status;
  // DMI_* bits OR-ed into the result word.
  uint32_t result_bits;
};

// The entry for the code `first` `second`, or null when there is none.
const WatcomOperator* find_watcom_operator(char first, char second);

// A special-name code after "$w".
struct WatcomSpecial {
  char code[2];
  const char* text;
  uint32_t result_bits;  // besides DMI_SPECIAL
};

// The entry for the code `first` `second`; every unknown code gives the entry
// of "`__internal'".
const WatcomSpecial& find_watcom_special(char first, char second);

// What a modifier letter does to the modifier text.
enum class WatcomModifierKind : uint8_t {
  kModel,     // model_keyword(value)
  kCv,        // cv_qualify(value)
  kUnsigned,  // the unsigned mark for the next fundamental type
  kBased,     // a "__based" part follows
};

struct WatcomModifier {
  char code;  // lower case
  WatcomModifierKind kind;
  uint8_t value;
};

// The entry for a modifier letter, or null when `letter` is none.
const WatcomModifier* find_watcom_modifier(char letter);

// What follows the kind letter of a "__based" part.
enum class WatcomBasedKind : uint8_t {
  kClass,   // "$" and a class name: its name
  kLength,  // a base-36 length and that many characters: them in double quotes
  kFixed,   // nothing: the entry's text
};

struct WatcomBased {
  char code;  // lower case
  WatcomBasedKind kind;
  const char* text;  // FIXED only
};

// The entry for a "__based" kind letter, or null when `letter` is none.
const WatcomBased* find_watcom_based(char letter);

// A fundamental type letter: its BaseTypeCode without and after "U".
struct WatcomBaseType {
  char code;  // lower case
  uint8_t type;
  uint8_t unsigned_type;  // kNoUnsignedForm when "U" may not precede it
};
constexpr uint8_t kNoUnsignedForm = 0xFF;

// The entry for a type letter, or null when `letter` is none.
const WatcomBaseType* find_watcom_base_type(char letter);

// A declarator operator letter: pointer, reference, member pointer.
struct WatcomDeclaratorOp {
  char code;  // lower case
  const char* text;
  bool class_name;  // a "$"-introduced class name may stand in front of the text
};

// The entry for a declarator letter, or null when `letter` is none.
const WatcomDeclaratorOp* find_watcom_declarator_op(char letter);

}  // namespace zav::demangler
