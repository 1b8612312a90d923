// Small text operations and the keyword tables that every scheme shares. They
// read the flags of the current call and change the name they are given.
#pragma once

#include <cstdint>

#include "demangle/dname.h"

namespace zav::demangler {

// Entries of the keyword table (convention_keyword). Every entry but
// KW_BASED ("__based(") ends in one blank.
enum Keyword : int {
  KW_BASED = 0,       // "__based("
  KW_CDECL = 1,       // "__cdecl "
  KW_PASCAL = 2,      // "__pascal "
  KW_THISCALL = 3,    // "__thiscall "
  KW_STDCALL = 4,     // "__stdcall "
  KW_FASTCALL = 5,    // "__fastcall "
  KW_FORTRAN = 6,     // "__fortran "
  KW_SYSCALL = 7,     // "__syscall "
  KW_INTERRUPT = 8,   // "__interrupt "
  KW_SAVEREGS = 9,    // "__saveregs "
  KW_MSFASTCALL = 10, // "__msfastcall "
};

// Type codes of base_type_name: the low 5 bits name a fundamental type
// (0 = none), and two bits ask for a sign word.
enum BaseTypeCode : uint8_t {
  BT_CHAR = 1,
  BT_SHORT = 2,
  BT_INT = 3,
  BT_LONG = 4,
  BT_LONG_LONG = 5,
  BT_INT8 = 6,
  BT_INT16 = 7,
  BT_INT32 = 8,
  BT_INT64 = 9,
  BT_INT128 = 10,
  BT_FLOAT = 11,
  BT_DOUBLE = 12,
  BT_LONG_DOUBLE = 13,
  BT_WCHAR = 14,
  BT_BOOL = 15,
  BT_VOID = 16,
  BT_ELLIPSIS = 17,
  BT_SEGMENT = 18,
  BT_TYPE_MASK = 0x1F,
  BT_UNSIGNED = 0x20,  // "unsigned " ("u" under DMF_SHORT_UNSIGNED for char to long long)
  BT_SIGNED = 0x40,    // "signed " ("s" under DMF_SHORT_SIGNED)
};

// Codes of model_keyword: a model index in the low 3 bits, and a bit asking
// for a blank after the word.
enum ModelCode : uint8_t {
  MODEL_NEAR = 0,   // "near"
  MODEL_SEG = 1,    // "_seg"
  MODEL_FAR = 2,    // "far"
  MODEL_FAR16 = 3,  // "far16"
  MODEL_HUGE = 4,   // "huge"
  MODEL_INDEX_MASK = 0x07,
  MODEL_BLANK_AFTER = 0x10,
};

// Bits of cv_qualify.
enum CvCode : uint8_t {
  CV_CONST = 1,
  CV_VOLATILE = 2,
  CV_IN_FRONT = 4,     // the qualifiers go in front of the name
  CV_BLANK_BEFORE = 8, // a blank before qualifiers that go behind a non-empty name
};

// Appends " " when d is not empty.
void space_if_nonempty(DName& d);
// Appends ", " under DMF_COMMA_BLANK, otherwise ",".
void list_separator(DName& d);
// Appends "`...'", the mark of text cut short by a soft error.
void truncation_mark(DName& d);
// Sets DMI_STATIC; unless DMF_NO_STATIC_VIRTUAL, d becomes "static " + d.
void add_static(DName& d);
// d becomes scope + "::" + d ("::" + d for an empty scope).
void scope_join(DName& d, const DName& scope);
// d becomes "operator" + d, without a blank.
void operator_prefix(DName& d);
// d becomes "void" when empty, otherwise "void " + d.
void void_prefix(DName& d);

// Entry `index` of the keyword table, without its two leading underscores
// under DMF_NO_UNDERSCORES. An index outside the table is dm_fail(-1).
DName convention_keyword(int index);

// Appends the text of a base type `code` (BaseTypeCode): nothing when the type
// bits are 0; otherwise the sign words asked for, then the type's name, without
// blanks between ("unsigned int", "uchar" under DMF_SHORT_UNSIGNED). A type
// code above BT_SEGMENT is dm_fail(-1).
void base_type_name(DName& d, unsigned code);

// Appends the word of memory model `code` (ModelCode; callers pass indexes 0
// to 4), after a blank when d is not empty and followed by one when
// MODEL_BLANK_AFTER is set. Appends nothing, and returns false, under
// DMF_NO_MODEL or when the index is the flags' default model.
bool model_keyword(DName& d, unsigned code);

// Qualifies d with q (CvCode bits): "const", "volatile" or "const volatile",
// in front of d ("const volatile d") with CV_IN_FRONT, otherwise behind it,
// after a blank with CV_BLANK_BEFORE when d is not empty. Nothing under
// DMF_NO_CV, nor under DMF_NO_POSTFIX_CV when q has neither placement bit.
void cv_qualify(DName& d, unsigned q);

}  // namespace zav::demangler
