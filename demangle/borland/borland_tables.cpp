#include "demangle/borland/borland_tables.h"

#include "demangle/code_table.h"
#include "demangle/demangle.h"

namespace {

constexpr BorlandExceptionTable kExceptionTables[] = {
    {"EC", "__ectbl__ "}, {"DC", "__odtbl__ "}, {"CH", "__chtbl__ "},
    {"FL", "__frndl__ "}, {"TL", "__thrwl__ "},
};

// The four memory operators keep a blank after "operator".
constexpr BorlandOperator kOperators[] = {
    {"add", "+", OperatorKind::Operator},      {"adr", "&", OperatorKind::Operator},
    {"and", "&", OperatorKind::Operator},      {"arow", "->", OperatorKind::Operator},
    {"asg", "=", OperatorKind::Operator},      {"call", "()", OperatorKind::Operator},
    {"cmp", "~", OperatorKind::Operator},      {"dec", "--", OperatorKind::Operator},
    {"dele", " delete", OperatorKind::Operator}, {"div", "/", OperatorKind::Operator},
    {"dla", " delete[]", OperatorKind::Operator}, {"eql", "==", OperatorKind::Operator},
    {"fnc", "()", OperatorKind::Operator},     {"geq", ">=", OperatorKind::Operator},
    {"gtr", ">", OperatorKind::Operator},      {"inc", "++", OperatorKind::Operator},
    {"ind", "*", OperatorKind::Operator},      {"land", "&&", OperatorKind::Operator},
    {"leq", "<=", OperatorKind::Operator},     {"lor", "||", OperatorKind::Operator},
    {"lsh", "<<", OperatorKind::Operator},     {"lss", "<", OperatorKind::Operator},
    {"mod", "%", OperatorKind::Operator},      {"mul", "*", OperatorKind::Operator},
    {"neq", "!=", OperatorKind::Operator},     {"new", " new", OperatorKind::Operator},
    {"not", "!", OperatorKind::Operator},      {"nwa", " new[]", OperatorKind::Operator},
    {"or", "|", OperatorKind::Operator},       {"rand", "&=", OperatorKind::Operator},
    {"rdiv", "/=", OperatorKind::Operator},    {"rlsh", "<<=", OperatorKind::Operator},
    {"rmin", "-=", OperatorKind::Operator},    {"rmod", "%=", OperatorKind::Operator},
    {"rmul", "*=", OperatorKind::Operator},    {"ror", "|=", OperatorKind::Operator},
    {"rplu", "+=", OperatorKind::Operator},    {"rrsh", ">>=", OperatorKind::Operator},
    {"rsh", ">>", OperatorKind::Operator},     {"rxor", "^=", OperatorKind::Operator},
    {"sub", "-", OperatorKind::Operator},      {"subs", "[]", OperatorKind::Operator},
    {"xor", "^", OperatorKind::Operator},      {"?", "_?_", OperatorKind::Operator},
    {"ctr", nullptr, OperatorKind::Constructor}, {"dtr", nullptr, OperatorKind::Destructor},
};

constexpr BorlandConvention kConventions[] = {
    {'c', KW_CDECL, DMI_CONV_CDECL},         {'p', KW_PASCAL, DMI_CONV_PASCAL},
    {'f', KW_FORTRAN, DMI_CONV_PASCAL},      {'s', KW_STDCALL, DMI_CONV_STDCALL},
    {'r', KW_FASTCALL, DMI_CONV_FASTCALL},   {'y', KW_SYSCALL, DMI_CONV_SYSCALL},
    {'i', KW_INTERRUPT, DMI_CONV_INTERRUPT}, {'m', KW_MSFASTCALL, DMI_CONV_MSFASTCALL},
    {'g', KW_SAVEREGS, 0},
};

constexpr BorlandThunkKind kThunkKinds[] = {
    {'B', KW_CDECL, DMI_CONV_CDECL, false},
    {'C', KW_PASCAL, DMI_CONV_PASCAL, false},
    {'D', KW_FASTCALL, DMI_CONV_FASTCALL, false},
    {'F', KW_STDCALL, DMI_CONV_STDCALL, false},
    {'N', KW_THISCALL, DMI_CONV_THISCALL, true},
};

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

const BorlandOperator* borland_operator_code(const char* code, size_t length) {
  return find_text_code(kOperators, code, length);
}

const BorlandConvention* borland_convention(char letter) {
  return find_code(kConventions, letter);
}

const BorlandThunkKind* borland_thunk_kind(char letter, const char* next) {
  if (letter == 'F' && next[0] == 'F' && next[1] == 'F') letter = 'N';
  return find_code(kThunkKinds, letter);
}

const BorlandBaseType* borland_base_type(char letter) {
  return find_code(kBaseTypes, letter);
}
