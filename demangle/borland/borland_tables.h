// The code tables of the Borland scheme. Each mapping from the letters of a
// mangled name to text and result bits lives in exactly one table here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "demangle/name_text.h"

namespace zav::demangler {

// Exception-table prefixes: "_$" letters "$@" name. Only the first two
// characters after "_$" are compared.
struct BorlandExceptionTable {
  char code[3];
  const char* prefix;  // "__ectbl__ "
};
// The entry for the two characters, or null ("__unkXX__ ").
const BorlandExceptionTable* borland_exception_table(char first, char second);

// What an operator code after "$b" names.
enum class OperatorKind : uint8_t { kOperator, kConstructor, kDestructor };
struct BorlandOperator {
  const char* code;    // "add"
  const char* symbol;  // "+": the text is "operator" + symbol; null for ctr/dtr
  OperatorKind kind;
};
// The entry whose code is the `length` characters at `code`, or null.
const BorlandOperator* borland_operator_code(const char* code, size_t length);

// Calling-convention letters after "q".
struct BorlandConvention {
  char code;
  Keyword keyword;
  uint8_t result_code;  // DMI_CONVENTION; 0 for "g", which sets DMI_SAVEREGS beside any code
};
const BorlandConvention* borland_convention(char letter);

// Kinds of virtual-call thunks ("$vc" c1 "$" kind ...).
struct BorlandThunkKind {
  char code;
  Keyword keyword;      // the convention (for a member thunk: with c1 "2")
  uint8_t result_code;  // DMI_CONVENTION (for a member thunk: with c1 "2")
  bool member;          // c1 "1" (no convention, DMI_CONVENTION 1) or "2"; two
                        // more characters follow the kind. Others need c1 "1".
};
// The entry for the kind letter, or null. `next` points at the characters
// after the letter: "F" followed by "FF" is a member thunk.
const BorlandThunkKind* borland_thunk_kind(char letter, const char* next);

// Base type letters.
struct BorlandBaseType {
  char code;
  BaseTypeCode type;
  bool sign_allowed;  // "u" (unsigned) or "z" (signed) may come before it
};
const BorlandBaseType* borland_base_type(char letter);

// Bits of a virtual-table digit's value plus one.
enum VirtualTableBits : unsigned {
  VT_FAR = 1,       // ",`far'", a far adjustor thunk
  VT_THISCALL = 2,  // the thiscall mark of the class
  VT_RTTI = 4,      // ",`RTTI'"; with more input an adjustor thunk follows
};

}  // namespace zav::demangler
