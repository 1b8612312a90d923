// Names, operators, special names, scopes and name back-references.
#include <gtest/gtest.h>

#include <string>

#include "tests/demangle/ms/ms_cases.h"

namespace zav::test {
namespace {

constexpr uint32_t kOneArg = args(1);

// Operators, as global functions "??<code>@YAXXZ".
struct OperatorCase {
  const char* code;
  const char* name;
};

const OperatorCase kOperatorCases[] = {
    {"2", "operator new"},  {"3", "operator delete"}, {"4", "operator="},   {"5", "operator>>"},
    {"6", "operator<<"},    {"7", "operator!"},       {"8", "operator=="},  {"9", "operator!="},
    {"A", "operator[]"},    {"C", "operator->"},      {"D", "operator*"},   {"E", "operator++"},
    {"F", "operator--"},    {"G", "operator-"},       {"H", "operator+"},   {"I", "operator&"},
    {"J", "operator->*"},   {"K", "operator/"},       {"L", "operator%"},   {"M", "operator<"},
    {"N", "operator<="},    {"O", "operator>"},       {"P", "operator>="},  {"Q", "operator,"},
    {"R", "operator()"},    {"S", "operator~"},       {"T", "operator^"},   {"U", "operator|"},
    {"V", "operator&&"},    {"W", "operator||"},      {"X", "operator*="},  {"Y", "operator+="},
    {"Z", "operator-="},    {"_0", "operator/="},     {"_1", "operator%="}, {"_2", "operator>>="},
    {"_3", "operator<<="},  {"_4", "operator&="},     {"_5", "operator|="}, {"_6", "operator^="},
};

std::ostream& operator<<(std::ostream& os, const OperatorCase& c) { return os << "code " << c.code; }

void expect_operator(const OperatorCase& c) {
  const std::string mangled = std::string("??") + c.code + "@YAXXZ";
  const std::string text = std::string("void __cdecl ") + c.name + "(void)";
  expect_decodes({mangled.c_str(), 0, text.c_str(), kMs | kOperator | kCdecl});
}

TEST(MsOperators, Codes) { for_each_row(kOperatorCases, expect_operator); }

// Special names carry no "operator" and are marked DMI_SPECIAL.
const NameCase kSpecialNames[] = {
    {"??_7Foo@@6B@", 0, "const Foo::`vftable'", kMs | kOperator | DMI_SPECIAL | kVtable},
    {"??_8Foo@@7B@", 0, "const Foo::`vbtable'", kMs | kOperator | DMI_SPECIAL},
    {"??_9Foo@@$BI@AE", 0, "[thunk]: __thiscall Foo::`vcall'{8,{flat}}",
     kMs | kOperator | DMI_SPECIAL | DMI_THUNK | kThiscall},
    {"??_AFoo@@QAEXXZ", 0, "public: void __thiscall Foo::`typeof'(void)",
     kMs | kOperator | DMI_SPECIAL | kPublic | kThiscall},
    {"??_B?1??f@@YAXXZ@51", 0, "`void __cdecl f(void)'::`2'::`local static guard'{2}'", 0},
    {"??_DFoo@@QAEXXZ", 0, "public: void __thiscall Foo::`vbase destructor(void)", 0},
    {"??_EFoo@@UAEPAXI@Z", 0,
     "public: virtual void * __thiscall Foo::`vector deleting destructor'(unsigned int)",
     kMs | kOperator | DMI_SPECIAL | DMI_VIRTUAL | kPublic | kOneArg | kThiscall},
    {"??_FFoo@@QAEXXZ", 0, "public: void __thiscall Foo::`default constructor closure'(void)", 0},
    {"??_GFoo@@UAEPAXI@Z", 0,
     "public: virtual void * __thiscall Foo::`scalar deleting destructor'(unsigned int)", 0},
    {"??_H@YGXPAXIHP6EX0@Z@Z", 0,
     "void __stdcall `vector constructor iterator'(void *,unsigned int,int,void (__thiscall *)(void *))",
     0},
    {"??_I@YGXPAXIHP6EX0@Z@Z", 0,
     "void __stdcall `vector destructor iterator'(void *,unsigned int,int,void (__thiscall *)(void *))",
     0},
    {"??_J@YGXPAXIHP6EX0@Z@Z", 0,
     "void __stdcall `vector vbase constructor iterator'(void *,unsigned int,int,void (__thiscall *)(void *))",
     0},
    {"??_L@YGXPAXIHP6EX0@Z1@Z", 0,
     "void __stdcall `eh vector constructor iterator'(void *,unsigned int,int,void (__thiscall *)(void *),"
     "void (__thiscall *)(void *))",
     0},
    {"??_M@YGXPAXIHP6EX0@Z@Z", 0,
     "void __stdcall `eh vector destructor iterator'(void *,unsigned int,int,void (__thiscall *)(void *))",
     0},
    {"??_N@YGXPAXIHP6EX0@Z@Z", 0,
     "void __stdcall `eh vector vbase constructor iterator'(void *,unsigned int,int,void (__thiscall *)(void *))",
     0},
    {"??_OFoo@@QAEXAAV0@@Z", 0, "public: void __thiscall Foo::`copy constructor closure'(class Foo &)", 0},
    {"??_C@8", 0, "`string'", kMs | kOperator | DMI_SPECIAL},
    // "_P" puts "`udt returning'" in front of the operator that follows.
    {"??_PH@YAXXZ", 0, "void __cdecl `udt returning'operator+(void)", kMs | kOperator | kCdecl},
    // "_Q" is an empty operator name.
    {"??_QFoo@@QAEXXZ", 0, "public: void __thiscall Foo::(void)", 0},
};

// Constructors, destructors and conversion operators.
const NameCase kMemberNames[] = {
    {"??0Foo@@QAE@XZ", 0, "public: __thiscall Foo::Foo(void)", kMs | kConstructor | kPublic | kThiscall},
    {"??1Foo@@QAE@XZ", 0, "public: __thiscall Foo::~Foo(void)", kMs | kDestructor | kPublic | kThiscall},
    {"??1Foo@@UAE@XZ", 0, "public: virtual __thiscall Foo::~Foo(void)", 0},
    {"??4Foo@@QAEAAV0@ABV0@@Z", 0, "public: class Foo & __thiscall Foo::operator=(class Foo const &)",
     kMs | kOperator | kPublic | kOneArg | kThiscall},
    {"??2@YAPAXI@Z", 0, "void * __cdecl operator new(unsigned int)", kMs | kOperator | kOneArg | kCdecl},
    {"??3@YAXPAX@Z", 0, "void __cdecl operator delete(void *)", 0},
    {"??BFoo@@QAEHXZ", 0, "public: __thiscall Foo::operator int(void)", kMs | kConversion | kPublic | kThiscall},
    {"??BFoo@@QBEPBDXZ", 0, "public: __thiscall Foo::operator char const *(void)const", 0},
    // The class name is read again as the first scope: a template class.
    {"??0?$Box@H@@QAE@ABV0@@Z", 0, "public: __thiscall Box<int>::Box<int>(class Box<int> const &)", 0},
    {"??1?$Box@H@@QAE@XZ", 0, "public: __thiscall Box<int>::~Box<int>(void)", 0},
};

// Run-time type descriptors.
const NameCase kRttiNames[] = {
    {"??_R0?AVFoo@@@8", 0, "class Foo `RTTI Type Descriptor'", kMs | kOperator | DMI_SPECIAL},
    {"??_R0H@8", 0, "int `RTTI Type Descriptor'", 0},
    {"??_R0PAVFoo@@@8", 0, "class Foo * `RTTI Type Descriptor'", 0},
    {"??_R1A@?0A@Foo@@8", 0, "Foo::`RTTI Base Class Descriptor at (0,-1,0)'", 0},
    {"??_R1A@?0BA@Foo@@8", DMF_COMMA_BLANK, "Foo::`RTTI Base Class Descriptor at (0, -1, 16)'", 0},
    {"??_R2Foo@@8", 0, "Foo::`RTTI Base Class Array'", kMs | kOperator | DMI_SPECIAL},
    {"??_R3Foo@@8", 0, "Foo::`RTTI Class Hierarchy Descriptor'", 0},
    {"??_R4Foo@@6B@", 0, "const Foo::`RTTI Complete Object Locator'", 0},
};

// Scopes: namespaces and classes, numbered scopes, scopes inside functions,
// anonymous namespaces, and the "?@?" form.
const NameCase kScopes[] = {
    {"?x@@3HA", 0, "int x", kMs},
    {"?x@a@b@c@@3HA", 0, "int c::b::a::x", 0},
    {"?x@?1??f@@YAXXZ@4HA", 0, "int `void __cdecl f(void)'::`2'::x", 0},
    {"?x@?1??f@@YAXXZ@4HA", DMF_NAME_ONLY, "x", 0},
    // A member of a class local to a function: the scopes left out under
    // DMF_NAME_ONLY leave no "::" behind.
    {"?x@Foo@?1??f@@YAXXZ@4HA", 0, "int `void __cdecl f(void)'::`2'::Foo::x", 0},
    {"?x@Foo@?1??f@@YAXXZ@4HA", DMF_NAME_ONLY, "Foo::x", 0},
    {"??BFoo@@QAEPAVBar@?1??f@@YAXXZ@XZ", DMF_NAME_ONLY, "Foo::operator Bar *", 0},
    {"?x@?%abc@@3HA", 0, "int `anonymous namespace'::x", kMs | DMI_MARK_25},
    {"?x@?%abc@@3HA", DMF_NAME_ONLY, "`anonymous namespace'::x", kMs | DMI_MARK_25},
    {"?x@?%abc@Foo@@3HA", 0, "int Foo::`anonymous namespace'::x", 0},
    {"?x@?A@Foo@@3HA", 0, "int Foo::`0'::x", 0},
    {"?x@?BA@@3HA", 0, "int `16'::x", 0},
    {"?@?f@@YAXXZ", 0, "void __cdecl f(void)", kMs | DMI_MARK_27 | kCdecl},
    // A function local to a function local to a namespace.
    {"?x@?1??g@?1??f@n@@YAXXZ@YAXXZ@4HA", 0,
     "int `void __cdecl `void __cdecl n::f(void)'::`2'::g(void)'::`2'::x", 0},
};

// Back-references into the name table: fragments in the order read,
// template names with their arguments, and constructors' class names once.
const NameCase kNameBackReferences[] = {
    {"?f@A@B@@YAXPAV12@@Z", 0, "void __cdecl B::A::f(class B::A *)", 0},
    {"?f@A@@YAXPAV1@PAV0@@Z", 0, "void __cdecl A::f(class A *,class f *)", 0},
    {"?f@@YAXV?$A@H@@PAV1@@Z", 0, "void __cdecl f(class A<int>,class A<int> *)", 0},
    // Repeated fragments take entries of their own.
    {"?f@A@A@@YAXPAV2@@Z", 0, "void __cdecl A::A::f(class A *)", 0},
    // The constructor's class name takes one entry: "Bar" 0, "Foo" 1.
    {"??0Bar@Foo@@QAE@ABV01@@Z", 0, "public: __thiscall Foo::Bar::Bar(class Foo::Bar const &)", 0},
    {"??1Bar@Foo@@QAE@PAV1@@Z", 0, "public: __thiscall Foo::Bar::~Bar(class Foo *)", 0},
    // A function named in a scope enters its fragments into the same table,
    // after the outer ones: "x" 0, "f" 1.
    {"?x@?1??f@@YAXXZ@3PAV1@A", 0, "class f * `void __cdecl f(void)'::`2'::x", 0},
};

TEST(MsNameTables, SpecialNames) { expect_all_decode(kSpecialNames); }
TEST(MsNameTables, MemberNames) { expect_all_decode(kMemberNames); }
TEST(MsNameTables, Rtti) { expect_all_decode(kRttiNames); }
TEST(MsNameTables, Scopes) { expect_all_decode(kScopes); }
TEST(MsNameTables, BackReferences) { expect_all_decode(kNameBackReferences); }

// Encoded numbers, as the number of a guard variable "f::`local static guard'{N}'".
struct NumberCase {
  const char* encoded;
  const char* decimal;
};

const NumberCase kNumbers[] = {
    {"0", "1"},       {"9", "10"},        {"A@", "0"},  {"@", "0"},
    {"BA@", "16"},    {"P@", "15"},       {"PPPPPPPP@", "4294967295"},
    {"PPPPPPPM@", "4294967292"},
    // Longer numbers wrap at 32 bits.
    {"BAAAAAAAB@", "1"},
};

std::ostream& operator<<(std::ostream& os, const NumberCase& c) { return os << "number " << c.encoded; }

void expect_number(const NumberCase& c) {
  const std::string mangled = std::string("??_Bf@@5") + c.encoded;
  const std::string text = std::string("f::`local static guard'{") + c.decimal + "}'";
  expect_decodes({mangled.c_str(), 0, text.c_str(), 0});
}

TEST(MsNumbers, Encodings) { for_each_row(kNumbers, expect_number); }

}  // namespace
}  // namespace zav::test
