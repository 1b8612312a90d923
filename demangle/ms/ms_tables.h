// The code tables of the Microsoft scheme: every mapping from a code
// character to a text, a kind or a value is one table here, looked up by the
// decoders and never spelled out as a chain of branches.
#pragma once

#include <cstdint>

namespace zav::demangler {

// What an operator or special-name code stands for.
enum class MsOperatorKind : uint8_t {
  kInvalid,      // no such code: the name is invalid
  kOperator,     // "operator" + text ("operator+", "operator new")
  kConstructor,  // the class name
  kDestructor,   // "~" + the class name
  kConversion,   // "operator", completed by the target type of the encoding
  kSpecial,      // a compiler-generated name, text as it stands ("`vftable'")
  kUdtReturning, // text + the operator name that follows
  kEmpty,        // no name at all
  kRtti,         // "`RTTI " + a run-time type descriptor
};

struct MsOperatorCode {
  MsOperatorKind kind;
  const char* text;
  uint32_t info;  // result bits (DMI_*) that the code sets
};

// The operator codes after "?" ("0" to "9", "A" to "Z") and after "?_"
// ("0" to "9", "A" to "R"); any other character is kInvalid.
const MsOperatorCode& ms_operator_code(char c);
const MsOperatorCode& ms_underscore_operator_code(char c);

// A run-time type descriptor after "?_R": its text after "`RTTI " and what
// follows the code in the name.
enum class MsRttiTail : uint8_t { kInvalid, kType, kThreeNumbers, kNothing };
struct MsRttiCode {
  MsRttiTail tail;
  const char* text;
};
const MsRttiCode& ms_rtti_code(char c);

// Symbol kinds of the encoding: a 16-bit descriptor per kind code.
//
//   bit    15        14     13    12       11      10-8         7-6     0
//          function  based  far   support  member  member kind  access  own convention
//
// A function kind has bit 15 set. Bits 10-8 of a member function hold its
// member kind, bits 7-6 its access; a support function (bit 12) uses bits
// 11-8 for which support it gives. A data kind has bit 15 clear and its kind
// in the field 14-11.
constexpr uint16_t MS_KIND_FUNCTION = 0x8000;
constexpr uint16_t MS_KIND_BASED = 0x4000;
constexpr uint16_t MS_KIND_FAR = 0x2000;
constexpr uint16_t MS_KIND_SUPPORT = 0x1000;  // compiler-made support function
constexpr uint16_t MS_KIND_MEMBER = 0x0800;
// Bit 0 is never part of a kind code: ms_calling_convention takes a kind
// with this bit for the symbol's own convention, whose result bits it sets.
constexpr uint16_t MS_KIND_OWN_CONVENTION = 0x0001;

// The member kind of a member function.
constexpr uint16_t MS_MEMBER_KIND_MASK = 0x0700;
constexpr uint16_t MS_MEMBER_PLAIN = 0x0000;
constexpr uint16_t MS_MEMBER_VIRTUAL = 0x0100;
constexpr uint16_t MS_MEMBER_STATIC = 0x0200;
constexpr uint16_t MS_MEMBER_ADJUSTOR = 0x0400;  // an adjustor thunk: its this-adjustment follows
constexpr uint16_t MS_MEMBER_VTORDISP = 0x0500;  // a vtordisp thunk: a displacement, then the adjustment
// The bit that the thunk kinds share.
constexpr uint16_t MS_MEMBER_THUNK = 0x0400;

// The access of a member function.
constexpr uint16_t MS_ACCESS_MASK = 0x00C0;
constexpr uint16_t MS_ACCESS_PUBLIC = 0x0000;
constexpr uint16_t MS_ACCESS_PRIVATE = 0x0040;
constexpr uint16_t MS_ACCESS_PROTECTED = 0x0080;

// What a support function gives (MS_KIND_SUPPORT with bits 11-8).
constexpr uint16_t MS_SUPPORT_KIND_MASK = MS_KIND_SUPPORT | MS_KIND_MEMBER | MS_MEMBER_STATIC | MS_MEMBER_VIRTUAL;
constexpr uint16_t MS_SUPPORT_DESTRUCTOR_HELPER = MS_KIND_SUPPORT;  // "$A": a local static's destructor
constexpr uint16_t MS_SUPPORT_VCALL_THUNK = MS_KIND_SUPPORT | MS_KIND_MEMBER;                 // "$B"
constexpr uint16_t MS_SUPPORT_TSDM_CONSTRUCTOR = MS_KIND_SUPPORT | MS_MEMBER_VIRTUAL;         // "$C"
constexpr uint16_t MS_SUPPORT_TSDM_DESTRUCTOR = MS_KIND_SUPPORT | MS_MEMBER_STATIC;           // "$D"

// The kind of a data symbol.
constexpr uint16_t MS_DATA_KIND_MASK = 0x7800;
constexpr uint16_t MS_DATA_PUBLIC_STATIC = 0x0000;     // "2": public static data member
constexpr uint16_t MS_DATA_PRIVATE_STATIC = 0x0800;    // "0"
constexpr uint16_t MS_DATA_PROTECTED_STATIC = 0x1000;  // "1"
constexpr uint16_t MS_DATA_LIKE_GLOBAL = 0x2000;       // "4": a variable printed like a global one
constexpr uint16_t MS_DATA_GLOBAL = 0x4000;            // "3": global variable
constexpr uint16_t MS_DATA_GUARD = 0x6000;             // "5": guard variable with a number
constexpr uint16_t MS_DATA_VFTABLE = 0x6800;           // "6"
constexpr uint16_t MS_DATA_VBTABLE = 0x7000;           // "7"
constexpr uint16_t MS_DATA_NAME_ONLY = 0x7800;         // "8": a descriptor known by its name

// The kind of a code letter "A" to "Z" or digit "0" to "8", and the kind of
// "$" + c for the thunk and support codes; `valid` is false for a character
// that is no kind code.
struct MsKindCode {
  bool valid;
  uint16_t kind;
};
MsKindCode ms_kind_code(char c);
MsKindCode ms_dollar_kind_code(char c);

// Access of a kind: a member function's access, or a static data member's
// (its data kind), told apart by the bits of MS_ACCESS_KEY_MASK.
constexpr uint16_t MS_ACCESS_KEY_MASK = MS_KIND_FUNCTION | MS_KIND_SUPPORT | MS_KIND_MEMBER | MS_ACCESS_MASK;
struct MsAccess {
  const char* text;  // "public: ", ... ; null: no access
  uint32_t value;    // DMI_ACCESS value
};
MsAccess ms_access(uint16_t kind);

// Calling conventions "A" to "K": keyword index (-1: none), result value and
// whether the letter adds "__saveregs ".
struct MsConvention {
  int keyword;
  uint32_t info;
  bool saveregs;
};
// c - 'A' must be 0 to 10; other letters give null.
const MsConvention* ms_convention(char c);
// The exception: "A" for a far global function.
extern const MsConvention kMsInterruptConvention;

// Fundamental types: the base_type_name code of "C" to "O" and of "_" + "D"
// to "N" and "W"; 0 for any other character.
uint8_t ms_basic_type_code(char c);
uint8_t ms_underscore_type_code(char c);
// The underlying type of an enum, "0" to "7" (0: int, which prints no word);
// -1 for any other character.
int ms_enum_type_code(char c);

// The keyword of a class type "T" union, "U" struct, "V" class; null for
// any other character.
const char* ms_class_keyword(char c);

// Function type codes "6" to "9" and "_Q" to "_T": bit 1 far, bit 2 member,
// bit 4 based; -1 for any other character.
constexpr int MS_FUNCTION_FAR = 1;
constexpr int MS_FUNCTION_MEMBER = 2;
constexpr int MS_FUNCTION_BASED = 4;
int ms_function_type_code(char c);
int ms_underscore_function_type_code(char c);

}  // namespace zav::demangler
