/*
 * Holds the read-only code tables of the GNU-style scheme and the lookups the decoders call to map
 * a code to its text. gnu_operator_symbol picks one of three operator tables by the code's length
 * and a leading "a", then usable filters the row by variant and assignment mark. gnu_alt_special
 * matches second-variant special names by prefix, gnu_base_letter indexes a 26-row array by
 * letter, and gnu_value_form searches a short letter list with a default. No table is written
 * after start-up; the only state a lookup changes is the caller's assignment flag.
 */
#include "demangle/gnu/gnu_tables.h"

#include <cstring>

namespace zav::demangler {

namespace {

// Which variants know a code and whether the assignment mark may go with it.
enum class OperatorUse : uint8_t {
  kPlain,       // both variants, never with the mark
  kAssignable,  // both variants, with or without the mark
  kMarkedOnly,  // both variants, only with the mark
  kFirstOnly,   // first variant only, never with the mark
};

// A row of the operator tables: the code's letters, the symbol handed back for it, and which
// variants and marks accept it.
struct OperatorCode {
  const char* code;
  const char* symbol;
  OperatorUse use;
};

// Two-letter codes, after "__" or in the "op$" form.
constexpr OperatorCode kTwoLetterCodes[] = {
    {"aa", "&&", OperatorUse::kPlain},        {"ad", "&", OperatorUse::kAssignable},
    {"as", "=", OperatorUse::kPlain},         {"cl", "()", OperatorUse::kPlain},
    {"cm", ", ", OperatorUse::kPlain},        {"cn", "?:", OperatorUse::kPlain},
    {"co", "~", OperatorUse::kPlain},         {"dl", " delete", OperatorUse::kPlain},
    {"dv", "/", OperatorUse::kAssignable},    {"eq", "==", OperatorUse::kPlain},
    {"er", "^", OperatorUse::kAssignable},    {"ge", ">=", OperatorUse::kPlain},
    {"gt", ">", OperatorUse::kPlain},         {"le", "<=", OperatorUse::kPlain},
    {"ls", "<<", OperatorUse::kAssignable},   {"lt", "<", OperatorUse::kPlain},
    {"md", "%", OperatorUse::kAssignable},    {"mi", "-", OperatorUse::kAssignable},
    {"ml", "*", OperatorUse::kAssignable},    {"mm", "--", OperatorUse::kPlain},
    {"mn", "<?", OperatorUse::kFirstOnly},    {"mu", "*", OperatorUse::kMarkedOnly},
    {"mx", ">?", OperatorUse::kFirstOnly},    {"ne", "!=", OperatorUse::kPlain},
    {"nt", "!", OperatorUse::kPlain},         {"nw", " new", OperatorUse::kPlain},
    {"oo", "||", OperatorUse::kPlain},        {"or", "|", OperatorUse::kAssignable},
    {"pl", "+", OperatorUse::kAssignable},    {"pp", "++", OperatorUse::kPlain},
    {"pt", "->", OperatorUse::kFirstOnly},    {"rf", "->", OperatorUse::kPlain},
    {"rm", "->*", OperatorUse::kPlain},       {"rs", ">>", OperatorUse::kAssignable},
    {"vc", "[]", OperatorUse::kPlain},        {"vd", " delete[]", OperatorUse::kPlain},
    {"vn", " new[]", OperatorUse::kPlain},
};

// Three-letter codes other than "a" + a two-letter code.
constexpr OperatorCode kThreeLetterCodes[] = {
    {"max", ">?", OperatorUse::kFirstOnly},
    {"min", "<?", OperatorUse::kFirstOnly},
    {"new", " new", OperatorUse::kFirstOnly},
    {"nop", "=", OperatorUse::kFirstOnly},
};

// Long names of the "op$" form (first variant, never with the mark); a code
// matches the entry of exactly its length.
constexpr OperatorCode kLongNames[] = {
    {"postincrement", "++", OperatorUse::kFirstOnly}, {"truth_andif", "&&", OperatorUse::kFirstOnly},
    {"method_call", "->()", OperatorUse::kFirstOnly}, {"truth_orif", "||", OperatorUse::kFirstOnly},
    {"component", "->", OperatorUse::kFirstOnly},     {"trunc_mod", "%", OperatorUse::kFirstOnly},
    {"trunc_div", "/", OperatorUse::kFirstOnly},      {"truth_not", "!", OperatorUse::kFirstOnly},
    {"indirect", "*", OperatorUse::kFirstOnly},       {"compound", ", ", OperatorUse::kFirstOnly},
    {"bit_ior", "|", OperatorUse::kFirstOnly},        {"bit_xor", "^", OperatorUse::kFirstOnly},
    {"bit_and", "&", OperatorUse::kFirstOnly},        {"bit_not", "~", OperatorUse::kFirstOnly},
    {"alshift", "<<", OperatorUse::kFirstOnly},       {"arshift", ">>", OperatorUse::kFirstOnly},
    {"convert", "+", OperatorUse::kFirstOnly},        {"delete", " delete", OperatorUse::kFirstOnly},
    {"negate", "-", OperatorUse::kFirstOnly},         {"minus", "-", OperatorUse::kFirstOnly},
    {"array", "[]", OperatorUse::kFirstOnly},         {"plus", "+", OperatorUse::kFirstOnly},
    {"mult", "*", OperatorUse::kFirstOnly},           {"call", "()", OperatorUse::kFirstOnly},
    {"addr", "&", OperatorUse::kFirstOnly},           {"cond", "?:", OperatorUse::kFirstOnly},
};

// Decides whether a found row fits the mark and variant; a null row, meaning no table matched, is
// never usable.
bool usable(const OperatorCode* entry, bool assignment, GnuVariant variant) {
  if (entry == nullptr) return false;
  // For example "ad" with the mark (from "aad") is kAssignable and passes, "mu" without the mark
  // fails as kMarkedOnly, and "mn" fails in the second variant as kFirstOnly.
  switch (entry->use) {
    case OperatorUse::kPlain: return !assignment;
    case OperatorUse::kAssignable: return true;
    case OperatorUse::kMarkedOnly: return assignment;
    case OperatorUse::kFirstOnly: return !assignment && variant == GnuVariant::kFirst;
  }
  return false;  // every OperatorUse is handled above
}

// Rows are tested with starts_with against the text after "__", so a row whose letters begin
// another row's letters also matches that longer name.
constexpr GnuAltSpecial kAltSpecials[] = {
    {"base", "`base-instance'", GnuAltFollow::kNameBefore},
    {"copy", "`copy-region-'", GnuAltFollow::kMessage},
    {"sinit", "`static-initialization-fun'", GnuAltFollow::kNumberThenF},
    {"sterm", "`static-termination-fun'", GnuAltFollow::kNumberThenF},
    {"temp", "`temp-'", GnuAltFollow::kMessage},
    {"vft", "`virtual-fn-table-ptr'", GnuAltFollow::kVirtualTable},
    {"vtt", "`virtual-fn-table-ptr-table'", GnuAltFollow::kNameBefore},
    {"vbase", "`virtual-base-instance'", GnuAltFollow::kNameBefore},
    // Before "vbp", which it begins with.
    {"vbpcf", "::`base-conversion-fun::'", GnuAltFollow::kMessage},
    {"vbp", "`virtual-base-ptr'", GnuAltFollow::kNameBefore},
};

// Only "c" takes both sign letters; the other integer letters take just "U", so gnu_base_type
// rejects "Si" because BT_SIGNED is outside the row's signs.
constexpr uint8_t kBothSigns = BT_SIGNED | BT_UNSIGNED;

// Indexed by the letter - 'a'.
constexpr GnuBaseLetter kBaseLetters[26] = {
    /* a */ {0, 0},
    /* b */ {BT_BOOL, 0},
    /* c */ {BT_CHAR, kBothSigns},
    /* d */ {BT_DOUBLE, 0},
    /* e */ {0, 0},
    /* f */ {BT_FLOAT, 0},
    /* g */ {0, 0},
    /* h */ {0, 0},
    /* i */ {BT_INT, BT_UNSIGNED},
    /* j */ {0, 0},
    /* k */ {0, 0},
    /* l */ {BT_LONG, BT_UNSIGNED},
    /* m */ {0, 0},
    /* n */ {0, 0},
    /* o */ {0, 0},
    /* p */ {0, 0},
    /* q */ {0, 0},
    /* r */ {BT_LONG_DOUBLE, 0},
    /* s */ {BT_SHORT, BT_UNSIGNED},
    /* t */ {0, 0},
    /* u */ {0, 0},
    /* v */ {BT_VOID, 0},
    /* w */ {BT_WCHAR, 0},
    /* x */ {BT_LONG_LONG, BT_UNSIGNED},
    /* y */ {0, 0},
    /* z */ {0, 0},
};

// Handed back by reference for any non-lowercase letter, so it needs static storage; its zero code
// tells the caller the letter is no base type.
constexpr GnuBaseLetter kNoBaseLetter = {0, 0};

struct ValueFormLetter {
  char code;
  GnuValueForm form;
};

// Letters absent here, such as "i", "l" or "s", fall through to kInteger in gnu_value_form.
constexpr ValueFormLetter kValueForms[] = {
    {'C', GnuValueForm::kNotDecisive}, {'F', GnuValueForm::kNotDecisive}, {'M', GnuValueForm::kNotDecisive},
    {'O', GnuValueForm::kNotDecisive}, {'S', GnuValueForm::kNotDecisive}, {'U', GnuValueForm::kNotDecisive},
    {'V', GnuValueForm::kNotDecisive}, {'P', GnuValueForm::kAddress},     {'R', GnuValueForm::kAddress},
    {'p', GnuValueForm::kAddress},     {'b', GnuValueForm::kBool},        {'c', GnuValueForm::kChar},
    {'d', GnuValueForm::kReal},        {'f', GnuValueForm::kReal},        {'r', GnuValueForm::kReal},
    {'T', GnuValueForm::kForbidden},   {'v', GnuValueForm::kForbidden},
};

}  // namespace

// For example "apl" has length 3 and starts with "a", so the mark is set and "pl" is looked up,
// giving "+"; the caller then appends the "=".
const char* gnu_operator_symbol(GnuOperatorLookup& code, GnuVariant variant) {
  const OperatorCode* entry = nullptr;
  if (code.length == 2) {
    entry = find_text_code(kTwoLetterCodes, code.code, 2);
  } else if (code.length == 3 && code.code[0] == 'a') {
    // The "op$assign_" form already set the mark, and a second mark from the "a" prefix is
    // rejected.
    if (code.assignment) return nullptr;  // one mark only
    // Set before the lookup, so the caller sees the mark even when the two-letter code then turns
    // out unknown.
    code.assignment = true;
    entry = find_text_code(kTwoLetterCodes, code.code + 1, 2);
  } else if (code.length == 3) {
    entry = find_text_code(kThreeLetterCodes, code.code, 3);
  } else if (code.long_names) {
    entry = find_text_code(kLongNames, code.code, code.length);
  }
  return usable(entry, code.assignment, variant) ? entry->symbol : nullptr;
}

// `p` must be zero-terminated; starts_with stops there, so a name shorter than a row's letters
// simply fails to match.
const GnuAltSpecial* gnu_alt_special(const char* p) {
  return find_row(kAltSpecials, [p](const GnuAltSpecial& entry) { return starts_with(p, entry.letters); });
}

const GnuBaseLetter& gnu_base_letter(char c) {
  // The is_lower guard keeps the index within 0 to 25; for example 'x' gives index 23, the long
  // long row.
  return is_lower(c) ? kBaseLetters[c - 'a'] : kNoBaseLetter;
}

GnuValueForm gnu_value_form(char c) {
  const ValueFormLetter* entry = find_code(kValueForms, c);
  return entry != nullptr ? entry->form : GnuValueForm::kInteger;
}

}  // namespace zav::demangler
