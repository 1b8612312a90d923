// Symbol encodings: kinds with their prefixes, thunks, support functions,
// variables, conventions, argument lists and exception specifications.
#include <gtest/gtest.h>

#include "tests/demangle/ms/ms_cases.h"

namespace zav::test {
namespace {

// The flags that every adjustor and vtordisp thunk result carries, joined with its access and
// convention bits in the tables.
constexpr uint32_t kThunk = DMI_THUNK | DMI_SPECIAL | DMI_VIRTUAL;

// Every function kind letter; the far variants print as the near ones.
const NameCase kFunctionKinds[] = {
    {"?f@Foo@@AAEXXZ", 0, "private: void __thiscall Foo::f(void)", kMs | kPrivate | kThiscall},
    {"?f@Foo@@BAEXXZ", 0, "private: void __thiscall Foo::f(void)", kMs | kPrivate | kThiscall},
    {"?f@Foo@@CAXXZ", 0, "private: static void __cdecl Foo::f(void)", kMs | DMI_STATIC | kPrivate | kCdecl},
    {"?f@Foo@@DAXXZ", 0, "private: static void __cdecl Foo::f(void)", kMs | DMI_STATIC | kPrivate | kCdecl},
    {"?f@Foo@@EAEXXZ", 0, "private: virtual void __thiscall Foo::f(void)",
     kMs | DMI_VIRTUAL | kPrivate | kThiscall},
    {"?f@Foo@@FAEXXZ", 0, "private: virtual void __thiscall Foo::f(void)", 0},
    {"?f@Foo@@G3AEXXZ", 0, "[thunk]:private: virtual void __thiscall Foo::f`adjustor{4}' (void)",
     kMs | kThunk | kPrivate | kThiscall},
    {"?f@Foo@@H3AEXXZ", 0, "[thunk]:private: virtual void __thiscall Foo::f`adjustor{4}' (void)", 0},
    {"?f@Foo@@IAEXXZ", 0, "protected: void __thiscall Foo::f(void)", kMs | kProtected | kThiscall},
    {"?f@Foo@@JAEXXZ", 0, "protected: void __thiscall Foo::f(void)", 0},
    {"?f@Foo@@KAXXZ", 0, "protected: static void __cdecl Foo::f(void)",
     kMs | DMI_STATIC | kProtected | kCdecl},
    {"?f@Foo@@LAXXZ", 0, "protected: static void __cdecl Foo::f(void)", 0},
    {"?f@Foo@@MAEXXZ", 0, "protected: virtual void __thiscall Foo::f(void)",
     kMs | DMI_VIRTUAL | kProtected | kThiscall},
    {"?f@Foo@@NAEXXZ", 0, "protected: virtual void __thiscall Foo::f(void)", 0},
    {"?f@Foo@@O7AEXXZ", 0, "[thunk]:protected: virtual void __thiscall Foo::f`adjustor{8}' (void)",
     kMs | kThunk | kProtected | kThiscall},
    {"?f@Foo@@P7AEXXZ", 0, "[thunk]:protected: virtual void __thiscall Foo::f`adjustor{8}' (void)", 0},
    {"?f@Foo@@QAEXXZ", 0, "public: void __thiscall Foo::f(void)", kMs | kPublic | kThiscall},
    {"?f@Foo@@RAEXXZ", 0, "public: void __thiscall Foo::f(void)", 0},
    {"?f@Foo@@SAXXZ", 0, "public: static void __cdecl Foo::f(void)", kMs | DMI_STATIC | kPublic | kCdecl},
    {"?f@Foo@@TAXXZ", 0, "public: static void __cdecl Foo::f(void)", 0},
    {"?f@Foo@@UAEXXZ", 0, "public: virtual void __thiscall Foo::f(void)",
     kMs | DMI_VIRTUAL | kPublic | kThiscall},
    {"?f@Foo@@VAEXXZ", 0, "public: virtual void __thiscall Foo::f(void)", 0},
    {"?f@Foo@@W7AEXXZ", 0, "[thunk]:public: virtual void __thiscall Foo::f`adjustor{8}' (void)",
     kMs | kThunk | kPublic | kThiscall},
    {"?f@Foo@@XBA@AEXXZ", 0, "[thunk]:public: virtual void __thiscall Foo::f`adjustor{16}' (void)", 0},
    {"?f@@YAXXZ", 0, "void __cdecl f(void)", kMs | kCdecl},
    {"?f@@ZCXXZ", 0, "void __pascal f(void)", kMs | DMI_CONV_PASCAL},
    // vtordisp thunks: displacement first, then the adjustment.
    {"?f@Foo@@$0A@3AEXXZ", 0, "[thunk]:private: virtual void __thiscall Foo::f`vtordisp{0,4}' (void)",
     kMs | kThunk | kPrivate | kThiscall},
    {"?f@Foo@@$1A@3AEXXZ", 0, "[thunk]:private: virtual void __thiscall Foo::f`vtordisp{0,4}' (void)", 0},
    {"?f@Foo@@$2A@3AEXXZ", 0, "[thunk]:protected: virtual void __thiscall Foo::f`vtordisp{0,4}' (void)",
     kMs | kThunk | kProtected | kThiscall},
    {"?f@Foo@@$4PPPPPPPM@A@AEXXZ", 0,
     "[thunk]:public: virtual void __thiscall Foo::f`vtordisp{4294967292,0}' (void)",
     kMs | kThunk | kPublic | kThiscall},
    {"?f@Foo@@$5PPPPPPPM@A@AEXXZ", DMF_COMMA_BLANK,
     "[thunk]:public: virtual void __thiscall Foo::f`vtordisp{4294967292, 0}' (void)", 0},
    // Member functions with this-qualifiers.
    {"?f@Foo@@QBEXXZ", 0, "public: void __thiscall Foo::f(void)const", 0},
    {"?f@Foo@@QCEXXZ", 0, "public: void __thiscall Foo::f(void)volatile", 0},
    {"?f@Foo@@QDEXXZ", 0, "public: void __thiscall Foo::f(void)const volatile", 0},
    {"?f@Foo@@UBEHH@Z", 0, "public: virtual int __thiscall Foo::f(int)const",
     kMs | DMI_VIRTUAL | kPublic | args(1) | kThiscall},
};

// Support functions and thunks after "$A" to "$D".
const NameCase kSupportKinds[] = {
    {"?x@@$AHA", 0, "[thunk]:int x`local static destructor helper'", kMs | DMI_SPECIAL | DMI_THUNK},
    {"?x@@$C", 0, "[thunk]:x`template static data member constructor helper'", kMs | DMI_SPECIAL | DMI_THUNK},
    {"?x@@$D", 0, "[thunk]:x`template static data member destructor helper'", kMs | DMI_SPECIAL | DMI_THUNK},
    {"??_9Foo@@$BI@AE", 0, "[thunk]: __thiscall Foo::`vcall'{8,{flat}}",
     kMs | kOperator | DMI_SPECIAL | DMI_THUNK | kThiscall},
    // The convention is optional at the end of the name.
    {"??_9Foo@@$BI@A", 0, "[thunk]: Foo::`vcall'{8,{flat}}", kMs | kOperator | DMI_SPECIAL | DMI_THUNK},
    {"??_9Foo@@$BI@AE", DMF_NO_CONVENTION, "[thunk]: Foo::`vcall'{8,{flat}}", 0},
    // Based: the based part stands in place of the name.
    {"??_9Foo@@_$B0I@AE", 0, "[thunk]: __thiscall  __based(void) {8,{flat}}", 0},
    {"??_9Foo@@_$B0I@AE", DMF_NO_BASED, "[thunk]: __thiscall Foo::`vcall'{8,{flat}}", 0},
};

// Variables and the other data kinds.
const NameCase kDataKinds[] = {
    {"?x@Foo@@0HA", 0, "private: static int Foo::x", kMs | DMI_STATIC | kPrivate},
    {"?x@Foo@@1HA", 0, "protected: static int Foo::x", kMs | DMI_STATIC | kProtected},
    {"?x@Foo@@2HA", 0, "public: static int Foo::x", kMs | DMI_STATIC | kPublic},
    {"?x@@3HA", 0, "int x", kMs},
    {"?x@@3HB", 0, "int const x", kMs},
    {"?x@@3HC", 0, "int volatile x", 0},
    {"?x@@3HD", 0, "int const volatile x", 0},
    {"?x@Foo@@4HA", 0, "int Foo::x", kMs},
    {"?x@@3PBDB", 0, "char const * const x", 0},
    {"?x@@3QAHA", 0, "int * x", 0},
    // A digit replaces the "_" of a based function.
    {"?x@@_3HA", 0, "int x", kMs},
    {"??_7Foo@@6B@", 0, "const Foo::`vftable'", 0},
    {"??_7Foo@@6BBar@@Baz@@@", 0, "const Foo::`vftable'{for `Bar's `Baz'}", 0},
    {"??_7Foo@@6BBar@n@@@", 0, "const Foo::`vftable'{for `n::Bar'}", 0},
    // No qualifier leaves a single blank in front of the name.
    {"??_7Foo@@6A@", 0, " Foo::`vftable'", 0},
    {"??_8Foo@@7BBar@@@", 0, "const Foo::`vbtable'{for `Bar'}", 0},
    {"??_Bf@@51", 0, "f::`local static guard'{2}'", 0},
    {"?x@@8", 0, "x", kMs},
};

// Conventions "A" to "K" of a global function; "Z" with "A" is an
// interrupt handler.
const NameCase kConventions[] = {
    {"?f@@YAXXZ", 0, "void __cdecl f(void)", kMs | DMI_CONV_CDECL},
    {"?f@@YBXXZ", 0, "void __cdecl __saveregs f(void)", kMs | DMI_CONV_CDECL | DMI_SAVEREGS},
    {"?f@@YCXXZ", 0, "void __pascal f(void)", kMs | DMI_CONV_PASCAL},
    {"?f@@YDXXZ", 0, "void __pascal __saveregs f(void)", kMs | DMI_CONV_PASCAL | DMI_SAVEREGS},
    {"?f@@YEXXZ", 0, "void __thiscall f(void)", kMs | DMI_CONV_THISCALL},
    {"?f@@YFXXZ", 0, "void __thiscall __saveregs f(void)", kMs | DMI_CONV_THISCALL | DMI_SAVEREGS},
    {"?f@@YGXH@Z", 0, "void __stdcall f(int)", kMs | DMI_CONV_STDCALL | args(1)},
    {"?f@@YHXXZ", 0, "void __stdcall __saveregs f(void)", kMs | DMI_CONV_STDCALL | DMI_SAVEREGS},
    {"?f@@YIXXZ", 0, "void __fastcall f(void)", kMs | DMI_CONV_FASTCALL},
    {"?f@@YJXXZ", 0, "void __fastcall __saveregs f(void)", kMs | DMI_CONV_FASTCALL | DMI_SAVEREGS},
    {"?f@@YKXXZ", 0, "void f(void)", kMs | DMI_CONV_GIVEN_NONE},
    {"?f@@ZAXXZ", 0, "void __interrupt f(void)", kMs | DMI_CONV_INTERRUPT},
    {"?f@@ZBXXZ", 0, "void __cdecl __saveregs f(void)", kMs | DMI_CONV_CDECL | DMI_SAVEREGS},
    // A based far global function is no interrupt handler.
    {"?f@@_Z0AXXZ", 0, "void __cdecl  __based(void)  f(void)", kMs | DMI_CONV_CDECL},
    // Conventions inside types are not the symbol's.
    {"?f@@YKXP6GXXZ@Z", 0, "void f(void (__stdcall *)(void))", kMs | DMI_CONV_GIVEN_NONE | args(1)},
};

// Based functions keep every blank of their parts.
const NameCase kBasedFunctions[] = {
    {"?f@@_Y0AXXZ", 0, "void __cdecl  __based(void)  f(void)", 0},
    {"?f@@_Y0AXXZ", DMF_NO_BASED, "void __cdecl f(void)", 0},
    {"?f@@_Y0AXXZ", DMF_NO_CONVENTION, "void  __based(void)  f(void)", 0},
    {"?f@@_Y0AXXZ", DMF_NO_TYPE_CONVENTIONS, "void f(void)", 0},
    {"?f@@_Y1AXXZ", 0, "void __cdecl  __based((__segment)__self)  f(void)", 0},
    {"?f@@_Y2Seg@@AXXZ", 0, "void __cdecl  __based(Seg)  f(void)", 0},
    {"?f@@_Y7seg@AXXZ", 0, "void __cdecl  __based(__segname(\"seg\"))  f(void)", 0},
    {"?f@Foo@@_Q0AEXXZ", 0, "public: void __thiscall  __based(void)  Foo::f(void)", 0},
    {"?f@Foo@@_QAAEXXZ", 0, "public: void __thiscall  __based()  Foo::f(void)", 0},
};

// Argument lists: counts, "...", and the argument table. Only types written
// with two characters or more are entered into the table.
const NameCase kArgumentLists[] = {
    {"?f@@YAXXZ", 0, "void __cdecl f(void)", kMs | kCdecl},
    {"?f@@YAXZZ", 0, "void __cdecl f(...)", kMs | kCdecl | DMI_VARARGS},
    {"?f@@YAXHZZ", 0, "void __cdecl f(int,...)", kMs | kCdecl | DMI_VARARGS | args(1)},
    {"?f@@YAXHH@Z", 0, "void __cdecl f(int,int)", kMs | kCdecl | args(2)},
    {"?f@@YAXHH@Z", DMF_COMMA_BLANK, "void __cdecl f(int, int)", 0},
    {"?f@@YAXPAHH0@Z", 0, "void __cdecl f(int *,int,int *)", kMs | kCdecl | args(3)},
    {"?f@@YAXHPAH0@Z", 0, "void __cdecl f(int,int *,int *)", 0},
    {"?f@@YAX_N0@Z", 0, "void __cdecl f(bool,bool)", 0},
    {"?f@@YAXPADPBD10@Z", 0, "void __cdecl f(char *,char const *,char const *,char *)", 0},
    {"??0CDocTemplate@@IAE@IPAUCRuntimeClass@@00@Z", 0,
     "protected: __thiscall CDocTemplate::CDocTemplate(unsigned int,struct CRuntimeClass *,"
     "struct CRuntimeClass *,struct CRuntimeClass *)",
     kMs | (DMI_KIND_CONSTRUCTOR << DMI_NAME_KIND_SHIFT) | kProtected | args(4) | kThiscall},
    // The return type is not entered.
    {"?f@@YAPAHPAD0@Z", 0, "int * __cdecl f(char *,char *)", 0},
    // Types of function types share the table.
    {"?f@@YAXP6AXPAD@Z0@Z", 0, "void __cdecl f(void (__cdecl *)(char *),char *)", 0},
};

// Exception specifications follow the argument list.
const NameCase kThrowSpecs[] = {
    {"?f@@YAXXZ", 0, "void __cdecl f(void)", 0},
    {"?f@@YAXXX", 0, "void __cdecl f(void) throw(void)", 0},
    {"?f@@YAXXH@", 0, "void __cdecl f(void) throw(int)", kMs | kCdecl},
    {"?f@@YAXXHPAD@", 0, "void __cdecl f(void) throw(int,char *)", kMs | kCdecl},
    {"?f@@YAXX@", 0, "void __cdecl f(void) throw()", 0},
    {"?f@@YAXXH@", DMF_NO_THROW, "void __cdecl f(void)", 0},
    {"?f@@YAXP6AXXH@@Z", 0, "void __cdecl f(void (__cdecl *)(void) throw(int))", 0},
};

// Conversion operators take their name's type from the encoding.
const NameCase kConversions[] = {
    {"??BFoo@@QAEHXZ", 0, "public: __thiscall Foo::operator int(void)", 0},
    {"??BFoo@@QAEHXZ", DMF_NAME_ONLY, "Foo::operator int", 0},
    {"??BFoo@@QAEPAVBar@@XZ", DMF_NAME_ONLY, "Foo::operator Bar *", 0},
    {"??B@YAHXZ", 0, "__cdecl operator int(void)", 0},
};

// The letters run A to Z in pairs, and the second of each pair prints like the first. G/H, O/P and
// W/X add an adjustor whose number is read as the table shows: "3" gives 4 and "7" gives 8, so a
// digit stands for its value plus one, and "BA@" gives 16 as hex letters A=0 to P=15 ended by "@".
// "$0" to "$5" take two numbers, and "PPPPPPPM@" gives 0xFFFFFFFC = 4294967292. B, C and D after
// the access letter append const or volatile after the list.
TEST(MsEncodings, FunctionKinds) { expect_all_decode(kFunctionKinds); }
// "$A" prints a type before the helper name, while "$C" and "$D" print none. "$B" takes an offset,
// "I@" gives 8, then "A" and an optional convention letter. With a leading "_", the based part
// replaces the vcall name unless DMF_NO_BASED drops it.
TEST(MsEncodings, SupportKinds) { expect_all_decode(kSupportKinds); }
// Kinds 0 to 2 are static members by access, and 4 is a member printed without "static". The last
// letter A to D gives the variable's cv. For "6" and "7", a qualifier letter is followed by base
// paths, each ended by "@" and the list by another "@". "5" takes a number, where "1" gives 2, and
// "8" prints the bare name.
TEST(MsEncodings, DataKinds) { expect_all_decode(kDataKinds); }
// The second letter picks the convention in pairs, and the odd letter of each pair adds
// __saveregs; K prints none. The last case shows that a stdcall pointer argument leaves the
// symbol's own convention bits at none.
TEST(MsEncodings, Conventions) { expect_all_decode(kConventions); }
// A "_" before the kind letter adds a based part after the convention: "0" void, "1" segment self,
// "2" a named type, "7" a segment name ended by "@", and "A" empty. DMF_NO_BASED and
// DMF_NO_CONVENTION each remove their own piece, and DMF_NO_TYPE_CONVENTIONS removes both.
TEST(MsEncodings, BasedFunctions) { expect_all_decode(kBasedFunctions); }
// Digits are back-references into the argument table. In "HPAH0", H is one character and is not
// entered, so 0 is int *. In "PADPBD10", 1 is char const * and 0 is char *. In "P6AXPAD@Z0", 0
// prints char *, so the inner PAD is entered before the function-pointer type itself.
TEST(MsEncodings, ArgumentLists) { expect_all_decode(kArgumentLists); }
// After the list, "Z" prints nothing, "X" prints throw(void), types ended by "@" print
// throw(types), and a lone "@" prints throw(). DMF_NO_THROW drops the specification, and a
// function-pointer argument carries its own.
TEST(MsEncodings, ThrowSpecs) { expect_all_decode(kThrowSpecs); }
TEST(MsEncodings, Conversions) { expect_all_decode(kConversions); }

// The argument count saturates at 255 rather than wrapping into other bits.
TEST(MsArgumentCount, CapsAt255) {
  // Three hundred "H" arguments give a global cdecl function of 300 ints, more than the count
  // field can hold.
  const std::string mangled = "?f@@YAX" + std::string(300, 'H') + "@Z";
  // The text is about 300 × 4 = 1200 characters of "int," plus the rest, so 4096 leaves room and
  // the decode is not cut short.
  const Demangled decoded = decode(mangled, 0, 4096);
  // A non-negative result is the success word, so the mask checks below only run on success.
  ASSERT_GE(decoded.result, 0);
  // The masked count must read exactly 255, not 300 reduced modulo the field width.
  EXPECT_EQ(static_cast<uint32_t>(decoded.result) & DMI_ARGCOUNT, 255u << DMI_ARGCOUNT_SHIFT);
  // Every bit outside the count must equal the scheme and cdecl bits alone, so no excess count
  // spilled into another field.
  EXPECT_EQ(static_cast<uint32_t>(decoded.result) & ~DMI_ARGCOUNT, kMs | kCdecl);
}

}  // namespace
}  // namespace zav::test
