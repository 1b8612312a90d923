// Function types and argument lists, pointers, references and member
// pointers, arrays, modifiers and memory models, "__based" parts and flags.
#include <string>

#include "tests/demangle/watcom/watcom_cases.h"

namespace zav::test {
namespace {

const NameCase kFunctions[] = {
    {"W?v$n()v", 0, "void v(void)", kWatcom | kFunction},
    {"W?foo$n(i)v", DMF_NO_RETURN_TYPE, "foo(int)", kWatcom | kFunction | args(1)},
    {"W?f$n(iii)v", DMF_COMMA_BLANK, "void f(int, int, int)", kWatcom | kFunction | args(3)},
    // Member functions: the modifiers after "." qualify the object.
    {"W?bar$:foo$n.x(i)i", 0, "int foo::bar(int)const", kWatcom | kMember | kFunction | args(1)},
    {"W?x$.xy(i)i", 0, "int x(int)const volatile", kWatcom | kFunction | args(1)},
    {"W?x$.xy(i)i", DMF_NO_POSTFIX_CV, "int x(int)", kWatcom | kFunction | args(1)},
    {"W?x$.xy(i)i", DMF_NO_CV, "int x(int)", kWatcom | kFunction | args(1)},
    // "..." is no argument of its own.
    {"W?printf$n(pnxae)i", 0, "int printf(char const *,...)", kWatcom | DMI_VARARGS | kFunction | args(1)},
    {"W?h$n(e)v", 0, "void h(...)", kWatcom | DMI_VARARGS | kFunction},
    {"W?f$n(ie)v", 0, "void f(int,...)", kWatcom | DMI_VARARGS | kFunction | args(1)},
    {"W?f$n(pn(e)v)v", 0, "void f(void (*)(...))", kWatcom | kFunction | args(1)},
    // Function types below the symbol's own level carry no convention or count.
    {"W?fp$npn(i)v", 0, "void (*fp)(int)", kWatcom},
    {"W?fp$npn(i)v", DMF_NO_RETURN_TYPE, "(*fp)(int)", kWatcom},
    {"W?g$n(pn(i)v)v", 0, "void g(void (*)(int))", kWatcom | kFunction | args(1)},
    {"W?g$n(pn(i)v)v", DMF_NO_RETURN_TYPE, "g((*)(int))", kWatcom | kFunction | args(1)},
    // The return type stands in front of the whole declarator.
    {"W?f$n(i)pn(d)v", 0, "void (*)(double) f(int)", kWatcom | kFunction | args(1)},
    {"W?bar$n(pn(uab)ipn(pn(d)it)v)v", 0, "void bar(int (*)(unsigned char,float),void (*)(int (*)(double),long double))",
     kWatcom | kFunction | args(2)},
};
INSTANTIATE_TEST_SUITE_P(Functions, WatcomDecodes, testing::ValuesIn(kFunctions));

const NameCase kPointers[] = {
    {"W?x$nxpnxi", 0, "int const * const x", kWatcom},
    {"W?x$npxi", 0, "int const *x", kWatcom},
    {"W?ref$nrxi", 0, "int const &ref", kWatcom},
    {"W?x$n(xi)v", 0, "void x(int const)", kWatcom | kFunction | args(1)},
    {"W?x$n(xpi)v", 0, "void x(int * const)", kWatcom | kFunction | args(1)},
    {"W?pp$npnpni", 0, "int **pp", kWatcom},
    {"W?r$nrnpni", 0, "int *&r", kWatcom},
    {"W?x$nr$foo$$", 0, "foo &x", kWatcom},
    {"W?x$nx$foo$$", 0, "foo const x", kWatcom},
    {"W?m$nm$foo$$i", 0, "int foo::*m", kWatcom},
    {"W?x$nxm$x$$i", 0, "int x::* const x", kWatcom},
    {"W?m$nmi", 0, "int ::*m", kWatcom},
    {"W?pmf$nm$S$$n.x(i)v", 0, "void (S::*pmf)(int)const", kWatcom},
    // A pointer or reference to an array needs parentheses as much as one to
    // a function: "int *p[10]" would be an array of pointers.
    {"W?p$npn[10]i", 0, "int (*p)[10]", kWatcom},
    {"W?p$np[10]i", 0, "int (*p)[10]", kWatcom},
    {"W?r$nrn[3]i", 0, "int (&r)[3]", kWatcom},
    {"W?m$nm$S$$[3]i", 0, "int (S::*m)[3]", kWatcom},
    {"W?a$n[10]pni", 0, "int *a[10]", kWatcom},
    {"W?p$npn[2]pni", 0, "int *(*p)[2]", kWatcom},
    {"W?f$n(pn[2][3][4]i)v", 0, "void f(int (*)[2][3][4])", kWatcom | kFunction | args(1)},
};
INSTANTIATE_TEST_SUITE_P(Pointers, WatcomDecodes, testing::ValuesIn(kPointers));

const NameCase kArrays[] = {
    {"W?a$n[10]i", 0, "int a[10]", kWatcom},
    {"W?a$n[2][3]d", 0, "double a[2][3]", kWatcom},
    {"W?a$n[2]n[3]d", 0, "double a[2][3]", kWatcom},
    {"W?a$n[]i", 0, "int a[]", kWatcom},
    {"W?a$n[][4]i", 0, "int a[][4]", kWatcom},
    {"W?a$n[007]i", 0, "int a[7]", kWatcom},
    {"W?a$n[4294967295]a", 0, "char a[4294967295]", kWatcom},
    // The characters ":" to "@" count as the digits 3 to 9.
    {"W?a$n[1:]i", 0, "int a[13]", kWatcom},
};
INSTANTIATE_TEST_SUITE_P(Arrays, WatcomDecodes, testing::ValuesIn(kArrays));

const NameCase kModifiers[] = {
    {"W?x$fi", 0, "int far x", kWatcom},
    {"W?x$fi", DMF_DEFAULT_MODEL_FAR, "int x", kWatcom},
    {"W?x$fi", DMF_NO_MODEL, "int x", kWatcom},
    {"W?x$fi", DMF_NO_TYPE_CONVENTIONS, "int far x", kWatcom},
    {"W?x$ni", 0, "int x", kWatcom},
    {"W?x$ni", DMF_DEFAULT_MODEL_NONE, "int near x", kWatcom},
    {"W?x$gi", 0, "int far16 x", kWatcom},
    {"W?x$hi", 0, "int huge x", kWatcom},
    {"W?x$hi", DMF_DEFAULT_MODEL_HUGE, "int x", kWatcom},
    {"W?foo$f(i)v", 0, "void far foo(int)", kWatcom | kFunction | args(1)},
    {"W?x$fxi", 0, "int far const x", kWatcom},
    {"W?p$npfi", 0, "int far *p", kWatcom},
    {"W?p$nfpi", 0, "int * far p", kWatcom},
    {"W?x$nyi", 0, "int volatile x", kWatcom},
    {"W?x$nxyi", 0, "int const volatile x", kWatcom},
    {"W?x$nxi", DMF_NO_CV, "int x", kWatcom},
    // "U" before a fundamental type; other modifiers may follow it.
    {"W?u$nui", 0, "unsigned int u", kWatcom},
    {"W?u$nui", DMF_SHORT_UNSIGNED, "uint u", kWatcom},
    {"W?x$nuxi", 0, "unsigned int const x", kWatcom},
    {"W?x$nua", DMF_SHORT_UNSIGNED, "uchar x", kWatcom},
    {"W?x$nus", 0, "unsigned short x", kWatcom},
    {"W?x$nul", 0, "unsigned long x", kWatcom},
    {"W?c$n(uc)v", 0, "void c(char)", kWatcom | kFunction | args(1)},
    {"W?c$nc", 0, "signed char c", kWatcom},
    {"W?c$nc", DMF_SHORT_SIGNED, "schar c", kWatcom},
    // The other fundamental types.
    {"W?x$na", 0, "char x", kWatcom},
    {"W?x$ns", 0, "short x", kWatcom},
    {"W?x$nl", 0, "long x", kWatcom},
    {"W?x$nb", 0, "float x", kWatcom},
    {"W?x$nd", 0, "double x", kWatcom},
    {"W?x$nt", 0, "long double x", kWatcom},
    {"W?x$nw", 0, "wchar_t x", kWatcom},
    {"W?x$nq", 0, "bool x", kWatcom},
    {"W?x$nv", 0, "void x", kWatcom},
    {"W?x$nz", 0, "__int64 x", kWatcom},
    {"W?x$ne", 0, "... x", kWatcom},
    {"W?x$n_", 0, "x", kWatcom},
};
INSTANTIATE_TEST_SUITE_P(ModifiersAndModels, WatcomDecodes, testing::ValuesIn(kModifiers));

const NameCase kBased[] = {
    {"W?x$jsi", 0, "int __based(__self) x", kWatcom},
    {"W?x$jsi", DMF_NO_TYPE_CONVENTIONS, "int x", kWatcom},
    {"W?x$jsi", DMF_NO_BASED, "int x", kWatcom},
    {"W?x$jvi", DMF_NO_UNDERSCORES, "int based(void) x", kWatcom},
    {"W?x$ja$seg$i", 0, "int __based(seg) x", kWatcom},
    {"W?x$jf$seg$:ns$i", 0, "int __based(ns::seg) x", kWatcom},
    {"W?x$jl03abci", 0, "int __based(\"abc\") x", kWatcom},
    // The part is read even when it is not written.
    {"W?x$jl03abci", DMF_NO_BASED, "int x", kWatcom},
    {"W?x$fjsi", 0, "int far __based(__self) x", kWatcom},
    {"W?p$npjsi", 0, "int __based(__self) *p", kWatcom},
    // The based class name enters the name table.
    {"W?x$ja$seg$n($1$)v", 0, "void __based(seg) x(seg)", kWatcom | kFunction | args(1)},
};
INSTANTIATE_TEST_SUITE_P(Based, WatcomDecodes, testing::ValuesIn(kBased));

const NameCase kFlags[] = {
    // Under DMF_NAME_ONLY nothing after the name is read.
    {"W?foo$n(i)v", DMF_NAME_ONLY, "foo", kWatcom},
    {"W?foo$n(i)vx", DMF_NAME_ONLY, "foo", kWatcom},
    {"W?foo$", DMF_NAME_ONLY, "foo", kWatcom},
    {"W?x$nuxi", DMF_SHORT_UNSIGNED | DMF_NO_CV, "uint x", kWatcom},
    {"__imp_W?foo$n(i)v", 0, "__declspec(dllimport) void foo(int)", kWatcom | kFunction | args(1)},
};
INSTANTIATE_TEST_SUITE_P(Flags, WatcomDecodes, testing::ValuesIn(kFlags));

// The argument count of the result word stops at 255.
TEST(WatcomArguments, CountIsCappedAt255) {
  const Demangled decoded = decode("W?f$n(" + std::string(300, 'i') + ")v", 0, 4096);
  EXPECT_EQ(static_cast<uint32_t>(decoded.result), kWatcom | kFunction | args(255));
}

}  // namespace
}  // namespace zav::test
