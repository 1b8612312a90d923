// Template names, their arguments, constants and the tables they use.
#include <gtest/gtest.h>

#include "tests/demangle/ms/ms_cases.h"

namespace zav::test {
namespace {

// A template name alone ("?$" at the start), and template classes as scopes
// and types.
const NameCase kTemplateNames[] = {
    {"?$Foo@H", 0, "Foo<int>", DM_SCHEME_MS | DMI_MARK_26},
    {"?$Foo@H@", DMF_NAME_ONLY, "Foo<int>", DM_SCHEME_MS | DMI_MARK_26},
    {"?$Foo@HD", DMF_COMMA_BLANK, "Foo<int, char>", 0},
    {"?get@?$Box@H@@QBEHXZ", 0, "public: int __thiscall Box<int>::get(void)const", 0},
    {"?x@@3V?$A@H@@A", 0, "class A<int> x", 0},
    {"?x@@3V?$A@H@n@@A", 0, "class n::A<int> x", 0},
    {"?x@@3V?$A@V?$B@H@@@@A", 0, "class A<class B<int>> x", 0},
    {"?x@@3V?$A@PBDW4E@@UR@@@@A", 0, "class A<char const *,enum  E,struct R> x", 0},
    {"?x@@3V?$A@P6AHH@Z@@A", 0, "class A<int (__cdecl *)(int)> x", 0},
    {"?x@@3V?$A@$$A6AHH@Z@@A", 0, "class A<int __cdecl (int)> x", 0},
    {"?x@@3V?$A@$$BY01H@@A", 0, "class A<int [2]> x", 0},
    {"?x@@3V?$A@$$BX@@A", 0, "class A<void> x", 0},
    {"?x@@3V?$A@X@@A", 0, "class A<void> x", 0},
    {"?x@@3V?$A@$$CBH@@A", 0, "class A<int const> x", 0},
};

// Constants: integers, NULL, symbols, template parameters and floating ones.
const NameCase kConstants[] = {
    {"?x@@3V?$A@$0A@@@A", 0, "class A<0> x", 0},
    {"?x@@3V?$A@$00@@A", 0, "class A<1> x", 0},
    {"?x@@3V?$A@$0BA@@@A", 0, "class A<16> x", 0},
    {"?x@@3V?$A@$0?0@@A", 0, "class A<-1> x", 0},
    {"?x@@3V?$A@$0?PPPPPPPP@@@A", 0, "class A<-4294967295> x", 0},
    // "$1@": the "@" is left to end the argument list.
    {"?x@@3V?$A@$1@@A", 0, "class A<NULL> x", 0},
    {"?x@@3V?$A@$1?g@@3HA@@A", 0, "class A<int g> x", 0},
    {"?x@@3V?$A@$1?g@@YAXXZ@@A", 0, "class A<void __cdecl g(void)> x", 0},
    {"?x@@3V?$A@?0@@A", 0, "class A<`template-parameter-1'> x", 0},
    {"?x@@3V?$A@?BA@@@A", 0, "class A<`template-parameter-16'> x", 0},
    // Floating constants: mantissa digits with "." after the first, "e", exponent.
    {"?x@@3V?$A@$2DADJ@1@@A", 0, "class A<1.2345e2> x", 0},
    {"?x@@3V?$A@$241@@A", 0, "class A<5.e2> x", 0},
    {"?x@@3V?$A@$2?M@1@@A", 0, "class A<-1.2e2> x", 0},
    {"?x@@3V?$A@$2BA@?0@@A", 0, "class A<1.6e-1> x", 0},
};

// Tables: arguments refer back to earlier arguments of the same template;
// a template's own names and arguments never reach the enclosing tables, and
// the whole template name is one entry of the enclosing name table.
const NameCase kTemplateTables[] = {
    {"?x@@3V?$A@PAH0@@A", 0, "class A<int *,int *> x", 0},
    // Every argument is entered, one-character types included.
    {"?x@@3V?$A@HD01@@A", 0, "class A<int,char,int,char> x", 0},
    {"?x@@3V?$A@X$0A@0@@A", 0, "class A<void,0,0> x", 0},
    // Inside A: "A" is name 0, "B<int>" name 1.
    {"?x@@3V?$A@V?$B@H@@V0@V1@@@A", 0, "class A<class B<int>,class A,class B<int>> x", 0},
    {"?f@@YAXV?$A@V?$B@H@@V0@@@PAV1@@Z", 0,
     "void __cdecl f(class A<class B<int>,class A>,class A<class B<int>,class A> *)", 0},
    // "PAD" inside the template is no function argument: 1 is the template.
    {"?f@@YAXPAHV?$A@PAD@@1@Z", 0, "void __cdecl f(int *,class A<char *>,class A<char *>)", 0},
    // Function types inside a template argument use the template's own
    // argument table.
    {"?f@@YAXPAFV?$A@P6AXPAD0@Z@@0@Z", 0,
     "void __cdecl f(short *,class A<void (__cdecl *)(char *,char *)>,short *)", 0},
};

TEST(MsTemplates, Names) { expect_all_decode(kTemplateNames); }
TEST(MsTemplates, Constants) { expect_all_decode(kConstants); }
TEST(MsTemplates, Tables) { expect_all_decode(kTemplateTables); }

}  // namespace
}  // namespace zav::test
