/*
 * Constant code tables of the Watcom scheme and their lookups: operator and constructor codes,
 * special names, modifier letters, "__based" kinds, fundamental types and declarator letters. Rows
 * store lower-case codes, and each lookup lower-cases what it reads, so either case matches.
 * Two-character tables go through find_pair and one-letter tables through find_code. An unknown
 * special code falls back to the "`__internal'" row, while every other lookup returns null and
 * leaves the failure to its caller.
 */
#include "demangle/watcom/watcom_tables.h"

#include <cstddef>

#include "demangle/demangle.h"
#include "demangle/char_class.h"
#include "demangle/code_table.h"
#include "demangle/dname.h"
#include "demangle/name_text.h"

namespace zav::demangler {

namespace {

// Name-kind values already shifted into place, so that watcom_operator can OR a row's result_bits
// straight into the result word.
constexpr uint32_t kOperator = DMI_KIND_OPERATOR << DMI_NAME_KIND_SHIFT;
constexpr uint32_t kConstructor = DMI_KIND_CONSTRUCTOR << DMI_NAME_KIND_SHIFT;
constexpr uint32_t kDestructor = DMI_KIND_DESTRUCTOR << DMI_NAME_KIND_SHIFT;
constexpr uint32_t kConversion = DMI_KIND_CONVERSION << DMI_NAME_KIND_SHIFT;

// Rows "a" (assignment), "o" (other) and "r" (relational) run through the
// second letter in alphabetical order.
constexpr WatcomOperator kOperators[] = {
    {{'a', 'a'}, "=", true, false, 0, kOperator},
    {{'a', 'b'}, "*=", true, false, 0, kOperator},
    {{'a', 'c'}, "+=", true, false, 0, kOperator},
    {{'a', 'd'}, "-=", true, false, 0, kOperator},
    {{'a', 'e'}, "/=", true, false, 0, kOperator},
    {{'a', 'f'}, "%=", true, false, 0, kOperator},
    {{'a', 'g'}, ">>=", true, false, 0, kOperator},
    {{'a', 'h'}, "<<=", true, false, 0, kOperator},
    {{'a', 'i'}, "&=", true, false, 0, kOperator},
    {{'a', 'j'}, "|=", true, false, 0, kOperator},
    {{'a', 'k'}, "^=", true, false, 0, kOperator},
    {{'o', 'a'}, ">>", true, false, 0, kOperator},
    {{'o', 'b'}, "<<", true, false, 0, kOperator},
    {{'o', 'c'}, "!", true, false, 0, kOperator},
    {{'o', 'd'}, "[]", true, false, 0, kOperator},
    {{'o', 'e'}, "->", true, false, 0, kOperator},
    {{'o', 'f'}, "*", true, false, 0, kOperator},
    {{'o', 'g'}, "++", true, false, 0, kOperator},
    {{'o', 'h'}, "--", true, false, 0, kOperator},
    {{'o', 'i'}, "-", true, false, 0, kOperator},
    {{'o', 'j'}, "+", true, false, 0, kOperator},
    {{'o', 'k'}, "&", true, false, 0, kOperator},
    {{'o', 'l'}, "->*", true, false, 0, kOperator},
    {{'o', 'm'}, "/", true, false, 0, kOperator},
    {{'o', 'n'}, "%", true, false, 0, kOperator},
    {{'o', 'o'}, ",", true, false, 0, kOperator},
    {{'o', 'p'}, "()", true, false, 0, kOperator},
    {{'o', 'q'}, "~", true, false, 0, kOperator},
    {{'o', 'r'}, "^", true, false, 0, kOperator},
    {{'o', 's'}, "|", true, false, 0, kOperator},
    {{'o', 't'}, "&&", true, false, 0, kOperator},
    {{'o', 'u'}, "||", true, false, 0, kOperator},
    {{'r', 'a'}, "==", true, false, 0, kOperator},
    {{'r', 'b'}, "!=", true, false, 0, kOperator},
    {{'r', 'c'}, "<", true, false, 0, kOperator},
    {{'r', 'd'}, "<=", true, false, 0, kOperator},
    {{'r', 'e'}, ">", true, false, 0, kOperator},
    {{'r', 'f'}, ">=", true, false, 0, kOperator},
    {{'n', 'w'}, " new", true, false, 0, kOperator},
    {{'n', 'a'}, " new []", true, false, 0, kOperator},
    {{'d', 'l'}, " delete", true, false, 0, kOperator},
    {{'d', 'a'}, " delete []", true, false, 0, kOperator},
    {{'c', 't'}, nullptr, false, false, DNAME_FLAG_4, kConstructor},
    {{'d', 't'}, "~", false, false, DNAME_FLAG_4, kDestructor},
    // The blank waits for the target type, which the type decoder appends.
    {{'c', 'v'}, " ", true, false, DNAME_FLAG_2, kConversion},
    {{'t', 'e'}, "`__anonymous_enum'", false, true, 0, DMI_MARK_25},
};

// Looked up after "$w". A row's result_bits are added to DMI_SPECIAL, so "vf" also marks vtable
// access and "mp" marks a thunk with no given convention.
constexpr WatcomSpecial kSpecials[] = {
    {{'b', 'i'}, "`__onceonly'", 0},
    {{'c', 'm'}, "`__stattabcmd'", 0},
    {{'d', 'a'}, "`__arrdtorblk'", 0},
    {{'d', 'f'}, "`__defarg'", 0},
    {{'d', 'o'}, "`__dtorbjblk'", 0},
    {{'m', 'p'}, "`__mbrptrthunk'", DMI_THUNK | DMI_CONV_GIVEN_NONE},
    {{'s', 'i'}, "`__staticinit'", 0},
    {{'s', 't'}, "`__typstattab'", 0},
    {{'t', 'h'}, "`__throwblk'", 0},
    {{'t', 't'}, "`__typesig'", 0},
    {{'v', 'b'}, "`__vbtbl'", 0},
    {{'v', 'f'}, "`__vftbl'", DMI_ACCESS_VTABLE << DMI_ACCESS_SHIFT},
    {{'v', 'm'}, "`__vmtbl'", 0},
    {{'v', 't'}, "`__vfthunk'", DMI_THUNK},
};

// Returned by reference for every code missing from kSpecials, so watcom_special never fails on an
// unknown code. Its own code is never searched.
constexpr WatcomSpecial kInternalSpecial = {{'?', '?'}, "`__internal'", 0};

// watcom_modifiers keeps taking letters while one matches here. For example, "XY" applies const
// and then volatile through cv_qualify, "N" to "H" go through model_keyword, "U" sets the unsigned
// mark and "J" starts a based part.
constexpr WatcomModifier kModifiers[] = {
    {'n', WatcomModifierKind::kModel, MODEL_NEAR},
    {'f', WatcomModifierKind::kModel, MODEL_FAR},
    {'g', WatcomModifierKind::kModel, MODEL_FAR16},
    {'h', WatcomModifierKind::kModel, MODEL_HUGE},
    {'x', WatcomModifierKind::kCv, CV_CONST | CV_BLANK_BEFORE},
    {'y', WatcomModifierKind::kCv, CV_VOLATILE | CV_BLANK_BEFORE},
    {'u', WatcomModifierKind::kUnsigned, 0},
    {'j', WatcomModifierKind::kBased, 0},
};

// "A" and "F" both lead to a class name read by based_part; "L" to a two-digit base-36 length of
// quoted characters; "S" and "V" to fixed text.
constexpr WatcomBased kBasedKinds[] = {
    {'a', WatcomBasedKind::kClass, nullptr},
    {'f', WatcomBasedKind::kClass, nullptr},
    {'l', WatcomBasedKind::kLength, nullptr},
    {'s', WatcomBasedKind::kFixed, "__self"},
    {'v', WatcomBasedKind::kFixed, "void"},
};

// The second column is the type after "U". "Uc" gives BT_CHAR, the same as a plain "a", and a row
// with kNoUnsignedForm makes a preceding "U" invalid. An "e" at depth 1 also sets DMI_VARARGS in
// watcom_base_type.
constexpr WatcomBaseType kBaseTypes[] = {
    {'a', BT_CHAR, BT_CHAR | BT_UNSIGNED},
    {'c', BT_CHAR | BT_SIGNED, BT_CHAR},
    {'s', BT_SHORT, BT_SHORT | BT_UNSIGNED},
    {'i', BT_INT, BT_INT | BT_UNSIGNED},
    {'l', BT_LONG, BT_LONG | BT_UNSIGNED},
    {'b', BT_FLOAT, kNoUnsignedForm},
    {'d', BT_DOUBLE, kNoUnsignedForm},
    {'t', BT_LONG_DOUBLE, kNoUnsignedForm},
    {'w', BT_WCHAR, kNoUnsignedForm},
    {'q', BT_BOOL, kNoUnsignedForm},
    {'v', BT_VOID, kNoUnsignedForm},
    {'z', BT_INT64, kNoUnsignedForm},
    {'e', BT_ELLIPSIS, kNoUnsignedForm},
    // A type without text (the "return type" of constructors and destructors).
    {'_', 0, 0},
};

// "m" is the only row with class_name set, so only a member pointer may read a "$"-introduced
// class name, which is written in front of its "::*".
constexpr WatcomDeclaratorOp kDeclaratorOps[] = {
    {'p', "*", false},
    {'r', "&", false},
    {'m', "::*", true},
};

// The row of `rows` whose two-character code is `first` `second` in either
// case, or null.
template <class Row, std::size_t N>
const Row* find_pair(const Row (&rows)[N], char first, char second) {
  // Both characters are lowered once, before the scan, so stored lower-case codes match either
  // case. For example, "OD" finds the row {'o','d'} and gives "[]".
  const char lower_first = to_lower_ascii(first);
  const char lower_second = to_lower_ascii(second);
  return find_row(rows, [&](const Row& row) { return row.code[0] == lower_first && row.code[1] == lower_second; });
}

}  // namespace

// A null result makes watcom_operator end the call with dm_fail.
const WatcomOperator* find_watcom_operator(char first, char second) { return find_pair(kOperators, first, second); }

// Unlike the other lookups, this one never yields null.
const WatcomSpecial& find_watcom_special(char first, char second) {
  const WatcomSpecial* special = find_pair(kSpecials, first, second);
  return special != nullptr ? *special : kInternalSpecial;
}

// A null result ends watcom_modifiers' loop, and the letter stays unread for the type decoder.
const WatcomModifier* find_watcom_modifier(char letter) { return find_code(kModifiers, to_lower_ascii(letter)); }

// based_part fails on null.
const WatcomBased* find_watcom_based(char letter) { return find_code(kBasedKinds, to_lower_ascii(letter)); }

// watcom_base_type fails on null.
const WatcomBaseType* find_watcom_base_type(char letter) { return find_code(kBaseTypes, to_lower_ascii(letter)); }

// A null result tells watcom_type that the letter is a fundamental type, not a declarator.
const WatcomDeclaratorOp* find_watcom_declarator_op(char letter) {
  return find_code(kDeclaratorOps, to_lower_ascii(letter));
}

}  // namespace zav::demangler
