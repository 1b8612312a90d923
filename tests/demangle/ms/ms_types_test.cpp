// Types and declarators: each type code decoded around a variable's name
// ("?x@@3<type>A") and as a function's argument ("?f@@YAX<type>@Z").
#include <gtest/gtest.h>

#include <string>

#include "tests/demangle/ms/ms_cases.h"

namespace zav::test {
namespace {

// One row of a type table: expect_type splices the code into a mangled function name and, when
// as_variable is set, into a mangled variable name, then compares the decoded texts with the two
// strings.
struct TypeCase {
  // The mangled type exactly as it sits between the name's prefix and suffix; it must be one whole
  // type, because expect_type appends fixed characters after it that the decoder reads next.
  const char* code;
  const char* as_variable;  // the declaration of x; null where no such variable is written
  // Printed between the parentheses of "void __cdecl f(...)"; unlike as_variable it keeps the
  // pointer's own qualifiers, as in "int * const" for "QAH".
  const char* as_argument;  // the argument text
};

// Streams a row as its code alone, so any message that prints a row names just the type code.
std::ostream& operator<<(std::ostream& os, const TypeCase& c) { return os << c.code; }

// One-letter codes and "_"-prefixed two-letter codes; each variable text is the argument text
// followed by " x".
const TypeCase kFundamentalTypes[] = {
    {"C", "signed char x", "signed char"},
    {"D", "char x", "char"},
    {"E", "unsigned char x", "unsigned char"},
    {"F", "short x", "short"},
    {"G", "unsigned short x", "unsigned short"},
    {"H", "int x", "int"},
    {"I", "unsigned int x", "unsigned int"},
    {"J", "long x", "long"},
    {"K", "unsigned long x", "unsigned long"},
    {"L", "__segment x", "__segment"},
    {"M", "float x", "float"},
    {"N", "double x", "double"},
    {"O", "long double x", "long double"},
    {"_D", "__int8 x", "__int8"},
    {"_E", "unsigned __int8 x", "unsigned __int8"},
    {"_F", "__int16 x", "__int16"},
    {"_G", "unsigned __int16 x", "unsigned __int16"},
    {"_H", "__int32 x", "__int32"},
    {"_I", "unsigned __int32 x", "unsigned __int32"},
    {"_J", "__int64 x", "__int64"},
    {"_K", "unsigned __int64 x", "unsigned __int64"},
    {"_L", "__int128 x", "__int128"},
    {"_M", "unsigned __int128 x", "unsigned __int128"},
    {"_N", "bool x", "bool"},
    {"_W", "wchar_t x", "wchar_t"},
};

// A class keyword letter, then the name's parts innermost first up to "@@": "VFoo@Bar@@" gives
// "class Bar::Foo". After "W" the digit picks the word printed between "enum" and the name.
const TypeCase kClassTypes[] = {
    {"VFoo@@", "class Foo x", "class Foo"},
    {"UFoo@@", "struct Foo x", "struct Foo"},
    {"TFoo@@", "union Foo x", "union Foo"},
    {"VFoo@Bar@@", "class Bar::Foo x", "class Bar::Foo"},
    // The int default of an enum prints no word, but keeps its blank.
    {"W4Foo@@", "enum  Foo x", "enum  Foo"},
    {"W0Foo@@", "enum char Foo x", "enum char Foo"},
    {"W1Foo@@", "enum unsigned char Foo x", "enum unsigned char Foo"},
    {"W2Foo@@", "enum short Foo x", "enum short Foo"},
    {"W3Foo@@", "enum unsigned short Foo x", "enum unsigned short Foo"},
    {"W5Foo@@", "enum unsigned int Foo x", "enum unsigned int Foo"},
    {"W6Foo@@", "enum long Foo x", "enum long Foo"},
    {"W7Foo@@", "enum unsigned long Foo x", "enum unsigned long Foo"},
    // Without a class keyword the code is the name's first character.
    {"Yed@@", "Yed x", "Yed"},
};

// Pointers and references: the pointer's own qualifiers show only when
// nothing is declared through it.
const TypeCase kIndirections[] = {
    {"PAH", "int * x", "int *"},
    {"PBD", "char const * x", "char const *"},
    {"PCH", "int volatile * x", "int volatile *"},
    {"PDH", "int const volatile * x", "int const volatile *"},
    {"QAH", "int * x", "int * const"},
    {"RAH", "int * x", "int * volatile"},
    {"SAH", "int * x", "int * const volatile"},
    {"QBH", "int const * x", "int const * const"},
    {"PAPAH", "int * * x", "int * *"},
    {"PBQAH", "int * const * x", "int * const *"},
    {"PAX", "void * x", "void *"},
    {"PBX", "void const * x", "void const *"},
    {"PEH", "int far * x", "int far *"},
    {"PIH", "int huge * x", "int huge *"},
    {"PFH", "int const far * x", "int const far *"},
    {"AAH", "int & x", "int &"},
    {"ABH", "int const & x", "int const &"},
    {"AAPAH", "int * & x", "int * &"},
    // A volatile reference: its declarator is marked, so the "volatile"
    // shows only without one.
    {"BAH", "int & x", "int & volatile"},
    {"PQFoo@@H", "int Foo::* x", "int Foo::*"},
    {"PRFoo@@H", "int const Foo::* x", "int const Foo::*"},
    {"PM0H", "int __based(void) * x", "int __based(void) *"},
    {"PM1H", "int __based((__segment)__self) * x", "int __based((__segment)__self) *"},
    {"PM2Foo@@H", "int __based(Foo) * x", "int __based(Foo) *"},
    {"PM7seg@H", "int __based(__segname(\"seg\")) * x", "int __based(__segname(\"seg\")) *"},
    {"PM3H", "int __based() * x", "int __based() *"},
    {"$$CBH", "int const x", "int const"},
};

// Arrays: the declarator in parentheses, then the dimensions.
const TypeCase kArrays[] = {
    {"PAY02H", "int (* x)[3]", "int (*)[3]"},
    {"PAY113H", "int (* x)[2][4]", "int (*)[2][4]"},
    {"PAY0BA@D", "char (* x)[16]", "char (*)[16]"},
    {"QAY02H", "int (* x)[3]", "int (* const)[3]"},
    {"AAY02H", "int (& x)[3]", "int (&)[3]"},
    {"$$BY01H", nullptr, "int [2]"},
    {"$$BY01PAH", nullptr, "int * [2]"},
};

// Function types: the declarator and the convention in parentheses.
const TypeCase kFunctionTypes[] = {
    {"P6AXH@Z", "void (__cdecl *x)(int)", "void (__cdecl *)(int)"},
    {"Q6AXH@Z", "void (__cdecl *x)(int)", "void (__cdecl *const)(int)"},
    {"P6GHXZ", "int (__stdcall *x)(void)", "int (__stdcall *)(void)"},
    {"P7AXXZ", "void (__cdecl *x)(void)", "void (__cdecl *)(void)"},
    {"P6AXZZ", "void (__cdecl *x)(...)", "void (__cdecl *)(...)"},
    {"P6APAHXZ", "int * (__cdecl *x)(void)", "int * (__cdecl *)(void)"},
    {"P6AP6AXXZXZ", "void (__cdecl *(__cdecl *x)(void))(void)", "void (__cdecl *(__cdecl *)(void))(void)"},
    {"P6APAY02HXZ", "int (* (__cdecl *x)(void))[3]", "int (* (__cdecl *)(void))[3]"},
    {"A6AXXZ", "void (__cdecl &x)(void)", "void (__cdecl &)(void)"},
    {"P8Foo@@AEXXZ", "void (__thiscall Foo::*x)(void)", "void (__thiscall Foo::*)(void)"},
    {"P8Foo@@BEXXZ", "void (__thiscall Foo::*x)(void)const", "void (__thiscall Foo::*)(void)const"},
    {"P9Foo@@AEXXZ", "void (__thiscall Foo::*x)(void)", "void (__thiscall Foo::*)(void)"},
    {"P_Q0AXXZ", "void (__cdecl __based(void) *x)(void)", "void (__cdecl __based(void) *)(void)"},
    // A based member function: the based part's blank and one more.
    {"P_SFoo@@A0EXXZ", "void (__thiscall __based(void)  Foo::*x)(void)",
     "void (__thiscall __based(void)  Foo::*)(void)"},
    {"$$A6AXH@Z", nullptr, "void __cdecl (int)"},
};

// Decodes the code twice. For "PAH", "?f@@YAXPAH@Z" must give "void __cdecl f(int *)" and
// "?x@@3PAHA" must give "int * x"; each decode must also leave its input as it was and give a
// non-negative result.
void expect_type(const TypeCase& c) {
  const std::string argument = std::string("?f@@YAX") + c.code + "@Z";
  const Demangled as_argument = decode(argument);
  EXPECT_TRUE(as_argument.input_restored);
  // Each failure message streams the whole mangled name, so the failing row can be found in its
  // table.
  EXPECT_GE(as_argument.result, 0) << argument;
  EXPECT_EQ(as_argument.text, std::string("void __cdecl f(") + c.as_argument + ")") << argument;

  // Rows with a null as_variable, the "$$B" arrays and the "$$A" function type, are checked only
  // as arguments.
  if (c.as_variable == nullptr) return;
  // The same code as the type of a variable x; here the whole declaration is compared, with no
  // function around it.
  const std::string variable = std::string("?x@@3") + c.code + "A";
  const Demangled as_variable = decode(variable);
  EXPECT_TRUE(as_variable.input_restored);
  EXPECT_GE(as_variable.result, 0) << variable;
  EXPECT_EQ(as_variable.text, c.as_variable) << variable;
}

// One test per table, each running expect_type over every row; since the checks are EXPECTs, a
// failing row does not stop the rest of its table or the other tables.
TEST(MsTypes, Fundamental) { for_each_row(kFundamentalTypes, expect_type); }
TEST(MsTypes, Classes) { for_each_row(kClassTypes, expect_type); }
TEST(MsTypes, Indirections) { for_each_row(kIndirections, expect_type); }
TEST(MsTypes, Arrays) { for_each_row(kArrays, expect_type); }
TEST(MsTypes, FunctionTypes) { for_each_row(kFunctionTypes, expect_type); }

// Return types are written around the whole declaration.
const NameCase kReturnTypes[] = {
    {"?f@@YAP6AXH@ZXZ", 0, "void (__cdecl *__cdecl f(void))(int)", 0},
    {"?f@@YAPAY02HXZ", 0, "int (* __cdecl f(void))[3]", 0},
    {"?f@@YAAAHXZ", 0, "int & __cdecl f(void)", 0},
    {"?f@@YA?AVFoo@@XZ", 0, "class Foo __cdecl f(void)", 0},
    {"?f@@YA?BHXZ", 0, "int const __cdecl f(void)", 0},
    {"?f@@YAPBDXZ", 0, "char const * __cdecl f(void)", 0},
    {"?f@Foo@@QAE?AV1@XZ", 0, "public: class Foo __thiscall Foo::f(void)", 0},
};

// Each row decodes a whole function name. The return type is written around "f(void)", so a
// pointer-to-function return puts the convention and f inside its parentheses: "?f@@YAP6AXH@ZXZ"
// gives "void (__cdecl *__cdecl f(void))(int)", and an array-pointer return gives "int (* __cdecl
// f(void))[3]".
TEST(MsReturnTypes, Declarations) { expect_all_decode(kReturnTypes); }

}  // namespace
}  // namespace zav::test
