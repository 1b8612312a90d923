/*
 * Maps each code character of the Microsoft scheme to its entry by direct indexing. A character
 * becomes a row position through digit_letter_index, letter_index or an explicit range, and
 * code_at checks that the row there carries that same code. Each public lookup turns a missing row
 * into its own unknown result: a shared invalid entry, a null pointer, 0, -1 or an invalid kind.
 * Kind descriptors are built from the header's bit fields by small constexpr helpers. Access is
 * the one lookup that searches rows by a masked key instead of indexing.
 */
#include "demangle/ms/ms_tables.h"

#include <iterator>

#include "demangle/char_class.h"
#include "demangle/code_table.h"
#include "demangle/demangle.h"
#include "demangle/name_text.h"

namespace zav::demangler {

namespace {

// Rows are kept in the order of their code characters, so that a lookup is
// an index (code_at); each row repeats its code, and a lookup whose row does
// not carry the code it was asked for reports the code as unknown.

// Index of "0" to "9" followed by "A" to "Z"; anything else is out of range.
size_t digit_letter_index(char c) {
  // Digits come first, so letters start at index 10. For example, '7' gives 7 and 'C' gives 12.
  // Lowercase and punctuation give SIZE_MAX, which no table reaches.
  if (is_digit(c)) return static_cast<size_t>(c - '0');
  if (is_upper(c)) return static_cast<size_t>(c - 'A') + 10;
  return SIZE_MAX;
}

// For example, letter_index('E', 'C') is 2. A letter before `first` or past 'Z' gives SIZE_MAX.
size_t letter_index(char c, char first) {
  return c >= first && c <= 'Z' ? static_cast<size_t>(c - first) : SIZE_MAX;
}

// Result bits for compiler-generated names. The vftable also records a vtable access value in its
// access field.
constexpr uint32_t kSpecial = DMI_SPECIAL;
constexpr uint32_t kVftable = DMI_SPECIAL | (DMI_ACCESS_VTABLE << DMI_ACCESS_SHIFT);

// The code is repeated beside the entry so that a lookup can confirm the row it indexed.
struct OperatorRow {
  char code;
  MsOperatorCode entry;
};

using K = MsOperatorKind;

// Codes after "?".
const OperatorRow kOperators[] = {
    {'0', {K::kConstructor, nullptr, 0}},
    {'1', {K::kDestructor, nullptr, 0}},
    {'2', {K::kOperator, " new", 0}},
    {'3', {K::kOperator, " delete", 0}},
    {'4', {K::kOperator, "=", 0}},
    {'5', {K::kOperator, ">>", 0}},
    {'6', {K::kOperator, "<<", 0}},
    {'7', {K::kOperator, "!", 0}},
    {'8', {K::kOperator, "==", 0}},
    {'9', {K::kOperator, "!=", 0}},
    {'A', {K::kOperator, "[]", 0}},
    {'B', {K::kConversion, "operator", 0}},
    {'C', {K::kOperator, "->", 0}},
    {'D', {K::kOperator, "*", 0}},
    {'E', {K::kOperator, "++", 0}},
    {'F', {K::kOperator, "--", 0}},
    {'G', {K::kOperator, "-", 0}},
    {'H', {K::kOperator, "+", 0}},
    {'I', {K::kOperator, "&", 0}},
    {'J', {K::kOperator, "->*", 0}},
    {'K', {K::kOperator, "/", 0}},
    {'L', {K::kOperator, "%", 0}},
    {'M', {K::kOperator, "<", 0}},
    {'N', {K::kOperator, "<=", 0}},
    {'O', {K::kOperator, ">", 0}},
    {'P', {K::kOperator, ">=", 0}},
    {'Q', {K::kOperator, ",", 0}},
    {'R', {K::kOperator, "()", 0}},
    {'S', {K::kOperator, "~", 0}},
    {'T', {K::kOperator, "^", 0}},
    {'U', {K::kOperator, "|", 0}},
    {'V', {K::kOperator, "&&", 0}},
    {'W', {K::kOperator, "||", 0}},
    {'X', {K::kOperator, "*=", 0}},
    {'Y', {K::kOperator, "+=", 0}},
    {'Z', {K::kOperator, "-=", 0}},
};

// Codes after "?_". "`vbase destructor" has no closing apostrophe: that is
// the text this scheme prints.
const OperatorRow kUnderscoreOperators[] = {
    {'0', {K::kOperator, "/=", 0}},
    {'1', {K::kOperator, "%=", 0}},
    {'2', {K::kOperator, ">>=", 0}},
    {'3', {K::kOperator, "<<=", 0}},
    {'4', {K::kOperator, "&=", 0}},
    {'5', {K::kOperator, "|=", 0}},
    {'6', {K::kOperator, "^=", 0}},
    {'7', {K::kSpecial, "`vftable'", kVftable}},
    {'8', {K::kSpecial, "`vbtable'", kSpecial}},
    {'9', {K::kSpecial, "`vcall'", kSpecial}},
    {'A', {K::kSpecial, "`typeof'", kSpecial}},
    {'B', {K::kSpecial, "`local static guard'", kSpecial}},
    {'C', {K::kSpecial, "`string'", kSpecial}},
    {'D', {K::kSpecial, "`vbase destructor", kSpecial}},
    {'E', {K::kSpecial, "`vector deleting destructor'", kSpecial}},
    {'F', {K::kSpecial, "`default constructor closure'", kSpecial}},
    {'G', {K::kSpecial, "`scalar deleting destructor'", kSpecial}},
    {'H', {K::kSpecial, "`vector constructor iterator'", kSpecial}},
    {'I', {K::kSpecial, "`vector destructor iterator'", kSpecial}},
    {'J', {K::kSpecial, "`vector vbase constructor iterator'", kSpecial}},
    {'K', {K::kInvalid, nullptr, 0}},
    {'L', {K::kSpecial, "`eh vector constructor iterator'", kSpecial}},
    {'M', {K::kSpecial, "`eh vector destructor iterator'", kSpecial}},
    {'N', {K::kSpecial, "`eh vector vbase constructor iterator'", kSpecial}},
    {'O', {K::kSpecial, "`copy constructor closure'", kSpecial}},
    {'P', {K::kUdtReturning, "`udt returning'", 0}},
    {'Q', {K::kEmpty, nullptr, 0}},
    {'R', {K::kRtti, "`RTTI ", kSpecial}},
};

// Lookups return references, so the unknown result must be an object that outlives every call.
const MsOperatorCode kInvalidOperator = {K::kInvalid, nullptr, 0};

struct RttiRow {
  char code;
  MsRttiCode entry;
};

// '0' to '4' sit at indices 0 to 4 through digit_letter_index. Any letter indexes past the five
// rows.
const RttiRow kRtti[] = {
    {'0', {MsRttiTail::kType, "Type Descriptor'"}},
    {'1', {MsRttiTail::kThreeNumbers, "Base Class Descriptor at ("}},
    {'2', {MsRttiTail::kNothing, "Base Class Array'"}},
    {'3', {MsRttiTail::kNothing, "Class Hierarchy Descriptor'"}},
    {'4', {MsRttiTail::kNothing, "Complete Object Locator'"}},
};

// Returned by reference for an unknown descriptor code, like kInvalidOperator.
const MsRttiCode kInvalidRtti = {MsRttiTail::kInvalid, nullptr};

struct KindRow {
  char code;
  uint16_t kind;
};

// A sentinel is needed because 0 is a real kind (MS_DATA_PUBLIC_STATIC), so 0 cannot mean "no
// kind".
constexpr uint16_t kNoKind = 0xFFFF;

// A member function of `access` and `member_kind`.
constexpr uint16_t member_function(uint16_t access, uint16_t member_kind) {
  // For example, member_function(kProtected, MS_MEMBER_VIRTUAL) is 0x8000 | 0x0800 | 0x0100 |
  // 0x0080 = 0x8980.
  return MS_KIND_FUNCTION | MS_KIND_MEMBER | member_kind | access;
}
// Adds bit 13, so far(0x8980) is 0xA980.
constexpr uint16_t far(uint16_t kind) { return kind | MS_KIND_FAR; }

// Short names keep the kind rows on one line each.
constexpr uint16_t kPrivate = MS_ACCESS_PRIVATE;
constexpr uint16_t kProtected = MS_ACCESS_PROTECTED;
constexpr uint16_t kPublic = MS_ACCESS_PUBLIC;

// Letters: functions. Digits: data.
const KindRow kKinds[] = {
    {'0', MS_DATA_PRIVATE_STATIC},
    {'1', MS_DATA_PROTECTED_STATIC},
    {'2', MS_DATA_PUBLIC_STATIC},
    {'3', MS_DATA_GLOBAL},
    {'4', MS_DATA_LIKE_GLOBAL},
    {'5', MS_DATA_GUARD},
    {'6', MS_DATA_VFTABLE},
    {'7', MS_DATA_VBTABLE},
    {'8', MS_DATA_NAME_ONLY},
    {'9', kNoKind},
    {'A', member_function(kPrivate, MS_MEMBER_PLAIN)},
    {'B', far(member_function(kPrivate, MS_MEMBER_PLAIN))},
    {'C', member_function(kPrivate, MS_MEMBER_STATIC)},
    {'D', far(member_function(kPrivate, MS_MEMBER_STATIC))},
    {'E', member_function(kPrivate, MS_MEMBER_VIRTUAL)},
    {'F', far(member_function(kPrivate, MS_MEMBER_VIRTUAL))},
    {'G', member_function(kPrivate, MS_MEMBER_ADJUSTOR)},
    {'H', far(member_function(kPrivate, MS_MEMBER_ADJUSTOR))},
    {'I', member_function(kProtected, MS_MEMBER_PLAIN)},
    {'J', far(member_function(kProtected, MS_MEMBER_PLAIN))},
    {'K', member_function(kProtected, MS_MEMBER_STATIC)},
    {'L', far(member_function(kProtected, MS_MEMBER_STATIC))},
    {'M', member_function(kProtected, MS_MEMBER_VIRTUAL)},
    {'N', far(member_function(kProtected, MS_MEMBER_VIRTUAL))},
    {'O', member_function(kProtected, MS_MEMBER_ADJUSTOR)},
    {'P', far(member_function(kProtected, MS_MEMBER_ADJUSTOR))},
    {'Q', member_function(kPublic, MS_MEMBER_PLAIN)},
    {'R', far(member_function(kPublic, MS_MEMBER_PLAIN))},
    {'S', member_function(kPublic, MS_MEMBER_STATIC)},
    {'T', far(member_function(kPublic, MS_MEMBER_STATIC))},
    {'U', member_function(kPublic, MS_MEMBER_VIRTUAL)},
    {'V', far(member_function(kPublic, MS_MEMBER_VIRTUAL))},
    {'W', member_function(kPublic, MS_MEMBER_ADJUSTOR)},
    {'X', far(member_function(kPublic, MS_MEMBER_ADJUSTOR))},
    {'Y', MS_KIND_FUNCTION},  // global function
    {'Z', far(MS_KIND_FUNCTION)},
};

// After "$": thunks with a vtordisp displacement, and support functions.
const KindRow kDollarKinds[] = {
    {'0', member_function(kPrivate, MS_MEMBER_VTORDISP)},
    {'1', far(member_function(kPrivate, MS_MEMBER_VTORDISP))},
    {'2', member_function(kProtected, MS_MEMBER_VTORDISP)},
    {'3', far(member_function(kProtected, MS_MEMBER_VTORDISP))},
    {'4', member_function(kPublic, MS_MEMBER_VTORDISP)},
    {'5', far(member_function(kPublic, MS_MEMBER_VTORDISP))},
    {'6', kNoKind}, {'7', kNoKind}, {'8', kNoKind}, {'9', kNoKind},
    {'A', MS_KIND_FUNCTION | MS_SUPPORT_DESTRUCTOR_HELPER},
    {'B', MS_KIND_FUNCTION | MS_SUPPORT_VCALL_THUNK},
    {'C', MS_KIND_FUNCTION | MS_SUPPORT_TSDM_CONSTRUCTOR},
    {'D', MS_KIND_FUNCTION | MS_SUPPORT_TSDM_DESTRUCTOR},
};


// Both a missing row and a placeholder row yield valid == false. Callers see no difference between
// the two.
MsKindCode kind_from(const KindRow* row) {
  if (row == nullptr || row->kind == kNoKind) return {false, 0};
  return {true, row->kind};
}

// A table searched by key: the access field of a kind is not a code character, so it cannot be
// indexed.
struct AccessRow {
  uint16_t key;  // kind AND MS_ACCESS_KEY_MASK
  MsAccess access;
};

// Member rows are built with member kind 0, and MS_ACCESS_KEY_MASK strips the member-kind bits. So
// every member kind of one access shares a key. For example, 'I' (0x8880) and the private vtordisp
// thunk (0x8D40 & mask = 0x8840) find their rows. A support function keeps bit 12 in its key: "$B"
// gives 0x9800, which matches no row.
const AccessRow kAccess[] = {
    {MS_DATA_PRIVATE_STATIC, {"private: ", DMI_ACCESS_PRIVATE}},
    {member_function(kPrivate, 0), {"private: ", DMI_ACCESS_PRIVATE}},
    {MS_DATA_PROTECTED_STATIC, {"protected: ", DMI_ACCESS_PROTECTED}},
    {member_function(kProtected, 0), {"protected: ", DMI_ACCESS_PROTECTED}},
    {MS_DATA_PUBLIC_STATIC, {"public: ", DMI_ACCESS_PUBLIC}},
    {member_function(kPublic, 0), {"public: ", DMI_ACCESS_PUBLIC}},
};

// Wraps an MsConvention with its code so that code_at can check it.
struct ConventionRow {
  char code;
  MsConvention convention;
};

// Each pair of letters shares a keyword, and the second letter of the pair adds "__saveregs ". "K"
// has keyword -1 and prints no word. "L" would index 11, past the eleven rows.
const ConventionRow kConventions[] = {
    {'A', {KW_CDECL, DMI_CONV_CDECL, false}},
    {'B', {KW_CDECL, DMI_CONV_CDECL, true}},
    {'C', {KW_PASCAL, DMI_CONV_PASCAL, false}},
    {'D', {KW_PASCAL, DMI_CONV_PASCAL, true}},
    {'E', {KW_THISCALL, DMI_CONV_THISCALL, false}},
    {'F', {KW_THISCALL, DMI_CONV_THISCALL, true}},
    {'G', {KW_STDCALL, DMI_CONV_STDCALL, false}},
    {'H', {KW_STDCALL, DMI_CONV_STDCALL, true}},
    {'I', {KW_FASTCALL, DMI_CONV_FASTCALL, false}},
    {'J', {KW_FASTCALL, DMI_CONV_FASTCALL, true}},
    {'K', {-1, DMI_CONV_GIVEN_NONE, false}},
};

// type holds the base_type_name bits, and 0 means no type.
struct TypeRow {
  char code;
  uint8_t type;
};

// Indexed from 'C', so 'A' and 'B' fall below the range. For example, 'H' is index 5, BT_INT.
const TypeRow kBasicTypes[] = {
    {'C', BT_SIGNED | BT_CHAR},
    {'D', BT_CHAR},
    {'E', BT_UNSIGNED | BT_CHAR},
    {'F', BT_SHORT},
    {'G', BT_UNSIGNED | BT_SHORT},
    {'H', BT_INT},
    {'I', BT_UNSIGNED | BT_INT},
    {'J', BT_LONG},
    {'K', BT_UNSIGNED | BT_LONG},
    {'L', BT_SEGMENT},
    {'M', BT_FLOAT},
    {'N', BT_DOUBLE},
    {'O', BT_LONG_DOUBLE},
};

// After "_"; "O" to "V" are no types.
const TypeRow kUnderscoreTypes[] = {
    {'D', BT_INT8},
    {'E', BT_UNSIGNED | BT_INT8},
    {'F', BT_INT16},
    {'G', BT_UNSIGNED | BT_INT16},
    {'H', BT_INT32},
    {'I', BT_UNSIGNED | BT_INT32},
    {'J', BT_INT64},
    {'K', BT_UNSIGNED | BT_INT64},
    {'L', BT_INT128},
    {'M', BT_UNSIGNED | BT_INT128},
    {'N', BT_BOOL},
    {'O', 0}, {'P', 0}, {'Q', 0}, {'R', 0}, {'S', 0}, {'T', 0}, {'U', 0}, {'V', 0},
    {'W', BT_WCHAR},
};

// Underlying types of enums after "W"; "4" is int, the default, which prints
// no word.
const TypeRow kEnumTypes[] = {
    {'0', BT_CHAR},
    {'1', BT_UNSIGNED | BT_CHAR},
    {'2', BT_SHORT},
    {'3', BT_UNSIGNED | BT_SHORT},
    {'4', 0},
    {'5', BT_UNSIGNED | BT_INT},
    {'6', BT_LONG},
    {'7', BT_UNSIGNED | BT_LONG},
};

// Pairs a class-type code with the keyword printed before the name.
struct KeywordRow {
  char code;
  const char* keyword;
};

// Indexed from 'T': 'T' 0, 'U' 1, 'V' 2. 'W' indexes past the table.
const KeywordRow kClassKeywords[] = {{'T', "union"}, {'U', "struct"}, {'V', "class"}};

// value is the code's bit set of MS_FUNCTION_FAR, MS_FUNCTION_MEMBER and MS_FUNCTION_BASED.
struct FunctionTypeRow {
  char code;
  int value;
};

// The value equals the offset from '6', so "6" is a near non-member function and "9" (3) is far
// and member.
const FunctionTypeRow kFunctionTypes[] = {{'6', 0}, {'7', 1}, {'8', 2}, {'9', 3}};
// The same bits plus MS_FUNCTION_BASED: "_Q" 4 through "_T" 7 (based, member and far).
const FunctionTypeRow kUnderscoreFunctionTypes[] = {{'Q', 4}, {'R', 5}, {'S', 6}, {'T', 7}};

}  // namespace

// For example, 'B' indexes 11, the conversion row. Lowercase letters index SIZE_MAX and return
// kInvalidOperator.
const MsOperatorCode& ms_operator_code(char c) {
  const OperatorRow* row = code_at(kOperators, c, digit_letter_index(c));
  return row != nullptr ? row->entry : kInvalidOperator;
}

// The table's 28 rows end at 'R' (index 27), so 'S' is unknown. The row for 'K' exists but is
// itself kInvalid, so callers must check kind, not just the lookup.
const MsOperatorCode& ms_underscore_operator_code(char c) {
  const OperatorRow* row = code_at(kUnderscoreOperators, c, digit_letter_index(c));
  return row != nullptr ? row->entry : kInvalidOperator;
}

// '0' to '4' only. Anything else returns kInvalidRtti, whose tail makes rtti_descriptor fail.
const MsRttiCode& ms_rtti_code(char c) {
  const RttiRow* row = code_at(kRtti, c, digit_letter_index(c));
  return row != nullptr ? row->entry : kInvalidRtti;
}

// '9' holds kNoKind and comes back invalid, like any character outside the 36 rows.
MsKindCode ms_kind_code(char c) { return kind_from(code_at(kKinds, c, digit_letter_index(c))); }

// The placeholder rows '6' to '9' keep 'A' at index 10, where digit_letter_index puts it.
MsKindCode ms_dollar_kind_code(char c) {
  return kind_from(code_at(kDollarKinds, c, digit_letter_index(c)));
}

// Returns a null text and value 0 when no row matches.
MsAccess ms_access(uint16_t kind) {
  const uint16_t key = kind & MS_ACCESS_KEY_MASK;
  const AccessRow* row = find_row(kAccess, [key](const AccessRow& r) { return r.key == key; });
  return row != nullptr ? row->access : MsAccess{nullptr, 0};
}

// Kept outside kConventions because it has no letter of its own.
const MsConvention kMsInterruptConvention = {KW_INTERRUPT, DMI_CONV_INTERRUPT, false};

// Returns a pointer into the table, which stays valid for the program's life, or null for an
// unknown letter.
const MsConvention* ms_convention(char c) {
  const ConventionRow* row = code_at(kConventions, c, letter_index(c, 'A'));
  return row != nullptr ? &row->convention : nullptr;
}

// 0 serves as "not a basic type", so callers cannot tell an unknown code from a row with type 0.
uint8_t ms_basic_type_code(char c) {
  const TypeRow* row = code_at(kBasicTypes, c, letter_index(c, 'C'));
  return row != nullptr ? row->type : 0;
}

// The rows 'O' to 'V' hold 0 so that 'W' stays at index 19 (from 'D'). They read as unknown, the
// same as any other character.
uint8_t ms_underscore_type_code(char c) {
  const TypeRow* row = code_at(kUnderscoreTypes, c, letter_index(c, 'D'));
  return row != nullptr ? row->type : 0;
}

// Returns int, not uint8_t: '4' is a real row of type 0 (plain int), so unknown needs -1 to stay
// apart.
int ms_enum_type_code(char c) {
  const TypeRow* row = code_at(kEnumTypes, c, digit_letter_index(c));
  return row != nullptr ? row->type : -1;
}

// Null for any character without a row.
const char* ms_class_keyword(char c) {
  const KeywordRow* row = code_at(kClassKeywords, c, letter_index(c, 'T'));
  return row != nullptr ? row->keyword : nullptr;
}

// The range is explicit because neither digit_letter_index nor letter_index starts at '6'. For
// example, '8' gives index 2, value 2.
int ms_function_type_code(char c) {
  const size_t index = c >= '6' && c <= '9' ? static_cast<size_t>(c - '6') : SIZE_MAX;
  const FunctionTypeRow* row = code_at(kFunctionTypes, c, index);
  return row != nullptr ? row->value : -1;
}

// 'Q' to 'T' index 0 to 3. Letters from 'U' on index past the table and give -1.
int ms_underscore_function_type_code(char c) {
  const FunctionTypeRow* row = code_at(kUnderscoreFunctionTypes, c, letter_index(c, 'Q'));
  return row != nullptr ? row->value : -1;
}

}  // namespace zav::demangler
