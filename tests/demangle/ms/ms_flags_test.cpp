// The flags word: what each flag leaves out or shortens in this scheme.
#include <gtest/gtest.h>

#include "tests/demangle/ms/ms_cases.h"

namespace zav::test {
namespace {

constexpr uint32_t kStaticMember = DM_SCHEME_MS | DMI_STATIC | (DMI_ACCESS_PUBLIC << DMI_ACCESS_SHIFT) |
                                   (1 << DMI_ARGCOUNT_SHIFT) | DMI_CONV_CDECL;

const NameCase kFlagCases[] = {
    {"?bar@Foo@@SAHPBD@Z", 0, "public: static int __cdecl Foo::bar(char const *)", kStaticMember},
    // Flags change the text, never the information bits.
    {"?bar@Foo@@SAHPBD@Z", DMF_NO_ACCESS | DMF_NO_STATIC_VIRTUAL, "int __cdecl Foo::bar(char const *)",
     kStaticMember},
    {"?bar@Foo@@SAHPBD@Z", DMF_NO_ACCESS | DMF_NO_STATIC_VIRTUAL | DMF_NO_CONVENTION,
     "int Foo::bar(char const *)", kStaticMember},
    {"?bar@Foo@@SAHPBD@Z", DMF_NO_RETURN_TYPE, "public: static __cdecl Foo::bar(char const *)", kStaticMember},
    {"?bar@Foo@@SAHPBD@Z", DMF_NAME_ONLY, "Foo::bar", DM_SCHEME_MS},
    {"?f@Foo@@UAEXXZ", DMF_NO_STATIC_VIRTUAL, "public: void __thiscall Foo::f(void)",
     DM_SCHEME_MS | DMI_VIRTUAL | (DMI_ACCESS_PUBLIC << DMI_ACCESS_SHIFT) | DMI_CONV_THISCALL},
    // Only the name: the rest of the input is not read at all.
    {"?f@@YAXXZ", DMF_NAME_ONLY, "f", DM_SCHEME_MS},
    {"?f@ns@@not a valid encoding", DMF_NAME_ONLY, "ns::f", DM_SCHEME_MS},
    // No conventions: neither the symbol's nor those inside types.
    {"?f@@YAXP6AXH@Z@Z", DMF_NO_TYPE_CONVENTIONS, "void f(void (*)(int))", 0},
    {"?f@@YAXP6AXH@Z@Z", DMF_NO_CONVENTION, "void f(void (__cdecl *)(int))", 0},
    {"?f@@YAXPAPM0H@Z", DMF_NO_TYPE_CONVENTIONS, "void f(int * *)", 0},
    {"?f@@YAXPAPM0H@Z", 0, "void __cdecl f(int __based(void) * *)", 0},
    // The return types of function types stay.
    {"?f@@YAHP6AHXZ@Z", DMF_NO_RETURN_TYPE, "__cdecl f(int (__cdecl *)(void))", 0},
    {"?f@@YAXXZ", DMF_NO_UNDERSCORES, "void cdecl f(void)", 0},
    {"?f@@_Y0AXXZ", DMF_NO_UNDERSCORES, "void cdecl  based(void)  f(void)", 0},
    {"?x@@3PM7seg@HA", DMF_NO_UNDERSCORES, "int based(__segname(\"seg\")) * x", 0},
    {"?f@Foo@@QBEXXZ", DMF_NO_POSTFIX_CV, "public: void __thiscall Foo::f(void)", 0},
    {"?f@@YAXP8Foo@@BEXXZ@Z", DMF_NO_POSTFIX_CV, "void __cdecl f(void (__thiscall Foo::*)(void))", 0},
    {"?f@@YAXXH@", DMF_NO_THROW, "void __cdecl f(void)", 0},
    {"?f@@YAXVFoo@@W4Bar@@W0Baz@@@Z", DMF_NO_TYPE_KEYWORDS, "void __cdecl f(Foo,Bar,Baz)", 0},
    {"?f@@YAXPBDQAH@Z", DMF_NO_CV, "void __cdecl f(char *,int *)", 0},
    {"?x@@3HB", DMF_NO_CV, "int x", 0},
    {"?f@Foo@@QBEXXZ", DMF_NO_CV, "public: void __thiscall Foo::f(void)", 0},
    {"?f@@YAXEGIK_E@Z", DMF_SHORT_UNSIGNED, "void __cdecl f(uchar,ushort,uint,ulong,unsigned __int8)", 0},
    {"?f@@YAXC@Z", DMF_SHORT_SIGNED, "void __cdecl f(schar)", 0},
    {"?f@@YAXHH@Z", DMF_COMMA_BLANK, "void __cdecl f(int, int)", 0},
    // Memory models: the default model's word is left out.
    {"?x@@3PEHA", 0, "int far * x", 0},
    {"?x@@3PEHA", DMF_DEFAULT_MODEL_FAR, "int * x", 0},
    {"?x@@3PEHA", DMF_NO_MODEL, "int * x", 0},
    {"?x@@3PAHA", DMF_DEFAULT_MODEL_NONE, "int near * x", 0},
    {"?x@@3PAHA", DMF_DEFAULT_MODEL_FAR, "int near * x", 0},
    {"?x@@3PIHA", DMF_DEFAULT_MODEL_HUGE, "int * x", 0},
    {"?x@@3PIHA", DMF_DEFAULT_MODEL_NONE | DMF_NO_MODEL, "int * x", 0},
};

TEST(MsFlags, EachFlag) { expect_all_decode(kFlagCases); }

}  // namespace
}  // namespace zav::test
