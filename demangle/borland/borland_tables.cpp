/*
 * Maps the letters of Borland-mangled names to output text and result bits through five constant
 * tables, each searched linearly by the generic lookups of code_table.h. Every public function
 * returns a pointer into its table, or null for an unknown code, so the caller decides how an
 * unrecognised letter is reported. The tables are read-only and shared by all decoders. Only the
 * thunk lookup reads beyond its own letter.
 */
#include "demangle/borland/borland_tables.h"

#include "demangle/code_table.h"
#include "demangle/demangle.h"

namespace zav::demangler {

namespace {

// Each code holds two letters and its terminator, and only those two letters are compared. Every
// prefix ends with a blank so that it joins the name printed after it.
constexpr BorlandExceptionTable kExceptionTables[] = {
    {"EC", "__ectbl__ "}, {"DC", "__odtbl__ "}, {"CH", "__chtbl__ "},
    {"FL", "__frndl__ "}, {"TL", "__thrwl__ "},
};

// The four memory operators keep a blank after "operator".
constexpr BorlandOperator kOperators[] = {
    {"add", "+", OperatorKind::kOperator},      {"adr", "&", OperatorKind::kOperator},
    {"and", "&", OperatorKind::kOperator},      {"arow", "->", OperatorKind::kOperator},
    {"asg", "=", OperatorKind::kOperator},      {"call", "()", OperatorKind::kOperator},
    {"cmp", "~", OperatorKind::kOperator},      {"dec", "--", OperatorKind::kOperator},
    {"dele", " delete", OperatorKind::kOperator}, {"div", "/", OperatorKind::kOperator},
    {"dla", " delete[]", OperatorKind::kOperator}, {"eql", "==", OperatorKind::kOperator},
    {"fnc", "()", OperatorKind::kOperator},     {"geq", ">=", OperatorKind::kOperator},
    {"gtr", ">", OperatorKind::kOperator},      {"inc", "++", OperatorKind::kOperator},
    {"ind", "*", OperatorKind::kOperator},      {"land", "&&", OperatorKind::kOperator},
    {"leq", "<=", OperatorKind::kOperator},     {"lor", "||", OperatorKind::kOperator},
    {"lsh", "<<", OperatorKind::kOperator},     {"lss", "<", OperatorKind::kOperator},
    {"mod", "%", OperatorKind::kOperator},      {"mul", "*", OperatorKind::kOperator},
    {"neq", "!=", OperatorKind::kOperator},     {"new", " new", OperatorKind::kOperator},
    {"not", "!", OperatorKind::kOperator},      {"nwa", " new[]", OperatorKind::kOperator},
    {"or", "|", OperatorKind::kOperator},       {"rand", "&=", OperatorKind::kOperator},
    {"rdiv", "/=", OperatorKind::kOperator},    {"rlsh", "<<=", OperatorKind::kOperator},
    {"rmin", "-=", OperatorKind::kOperator},    {"rmod", "%=", OperatorKind::kOperator},
    {"rmul", "*=", OperatorKind::kOperator},    {"ror", "|=", OperatorKind::kOperator},
    {"rplu", "+=", OperatorKind::kOperator},    {"rrsh", ">>=", OperatorKind::kOperator},
    {"rsh", ">>", OperatorKind::kOperator},     {"rxor", "^=", OperatorKind::kOperator},
    {"sub", "-", OperatorKind::kOperator},      {"subs", "[]", OperatorKind::kOperator},
    {"xor", "^", OperatorKind::kOperator},      {"?", "_?_", OperatorKind::kOperator},
    {"ctr", nullptr, OperatorKind::kConstructor}, {"dtr", nullptr, OperatorKind::kDestructor},
};

// "f" prints its own keyword but reports the pascal result code. "g" carries result code 0 because
// it adds DMI_SAVEREGS beside whatever convention is given, rather than choosing one.
constexpr BorlandConvention kConventions[] = {
    {'c', KW_CDECL, DMI_CONV_CDECL},         {'p', KW_PASCAL, DMI_CONV_PASCAL},
    {'f', KW_FORTRAN, DMI_CONV_PASCAL},      {'s', KW_STDCALL, DMI_CONV_STDCALL},
    {'r', KW_FASTCALL, DMI_CONV_FASTCALL},   {'y', KW_SYSCALL, DMI_CONV_SYSCALL},
    {'i', KW_INTERRUPT, DMI_CONV_INTERRUPT}, {'m', KW_MSFASTCALL, DMI_CONV_MSFASTCALL},
    {'g', KW_SAVEREGS, 0},
};

// Only "N" is a member kind. No input letter is "N": borland_thunk_kind reaches this row only by
// rewriting "F" followed by "FF".
constexpr BorlandThunkKind kThunkKinds[] = {
    {'B', KW_CDECL, DMI_CONV_CDECL, false},
    {'C', KW_PASCAL, DMI_CONV_PASCAL, false},
    {'D', KW_FASTCALL, DMI_CONV_FASTCALL, false},
    {'F', KW_STDCALL, DMI_CONV_STDCALL, false},
    {'N', KW_THISCALL, DMI_CONV_THISCALL, true},
};

// sign_allowed marks the letters that borland_type accepts after a "u" or "z". For example, "uc"
// is unsigned char, while "ud" is a soft error.
constexpr BorlandBaseType kBaseTypes[] = {
    {'b', BT_WCHAR, false}, {'c', BT_CHAR, true},         {'d', BT_DOUBLE, false},
    {'e', BT_ELLIPSIS, false}, {'f', BT_FLOAT, false},    {'g', BT_LONG_DOUBLE, false},
    {'i', BT_INT, true},    {'j', BT_INT64, true},        {'l', BT_LONG, true},
    {'o', BT_BOOL, false},  {'s', BT_SHORT, true},        {'v', BT_VOID, false},
};

}  // namespace

const BorlandExceptionTable* borland_exception_table(char first, char second) {
  return find_row(kExceptionTables, [&](const BorlandExceptionTable& e) {
    return e.code[0] == first && e.code[1] == second;
  });
}

// The code need not be terminated, so the length alone decides which row can match. At "subs",
// length 4 finds "[]" and length 3 finds "-", because a row matches only when its code has exactly
// that length.
const BorlandOperator* borland_operator_code(const char* code, size_t length) {
  return find_text_code(kOperators, code, length);
}

const BorlandConvention* borland_convention(char letter) {
  return find_code(kConventions, letter);
}

const BorlandThunkKind* borland_thunk_kind(char letter, const char* next) {
  // next[1] is read only after next[0] is 'F', so a terminator right after the letter stops the
  // test without reading further.
  if (letter == 'F' && next[0] == 'F' && next[1] == 'F') letter = 'N';
  return find_code(kThunkKinds, letter);
}

const BorlandBaseType* borland_base_type(char letter) {
  return find_code(kBaseTypes, letter);
}

}  // namespace zav::demangler
