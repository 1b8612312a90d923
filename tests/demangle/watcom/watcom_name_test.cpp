// Names, scopes and back-references, operators, special names and template
// arguments.
#include "tests/demangle/watcom/watcom_cases.h"

namespace zav::test {
namespace {

const NameCase kNames[] = {
    {"W?foo$n(i)v", 0, "void foo(int)", kWatcom | kFunction | args(1)},
    {"W?a.b_c$ni", 0, "int a.b_c", kWatcom},
    {"W?.20$nx[]uc", 0, "char const .20[]", kWatcom},
    {"W?X$NI", 0, "int X", kWatcom},
    // The tag is any four characters; after it comes an ordinary symbol.
    {"T?abcdfoo$ni", 0, "abcd: int foo", kWatcom | kTagged},
    {"T?$:()foo$ni", 0, "$:(): int foo", kWatcom | kTagged},
    {"T?abcdfoo$n(i)v", DMF_NAME_ONLY, "abcd: foo", kWatcom | kTagged},
};
INSTANTIATE_TEST_SUITE_P(Names, WatcomDecodes, testing::ValuesIn(kNames));

const NameCase kScopesAndBackReferences[] = {
    // "bar" is entry 0 of the name table, "foo" entry 1.
    {"W?bar$:foo$n($1$)v", 0, "void foo::bar(foo)", kWatcom | kMember | kFunction | args(1)},
    {"W?bar$:foo$n($0$)v", 0, "void foo::bar(bar)", kWatcom | kMember | kFunction | args(1)},
    {"W?x$n(pn$y$$pn$1$)v", 0, "void x(y *,y *)", kWatcom | kFunction | args(2)},
    // Ten entries: "k", the eleventh identifier, is not stored, so 9 is "j".
    {"W?a$:b$:c$:d$:e$:f$:g$:h$:i$:j$:k$n($9$)v", 0, "void k::j::i::h::g::f::e::d::c::b::a(j)",
     kWatcom | kMember | kFunction | args(1)},
    // Scopes come innermost first.
    {"W?bar$:foo$:ns$n()v", 0, "void ns::foo::bar(void)", kWatcom | kMember | kFunction},
    {"W?bar$:foo$:ns$", DMF_NAME_ONLY, "ns::foo::bar", kWatcom | kMember},
    // A template list belongs to the item in front of it.
    {"W?bar$:foo$::1i:ns$n()v", 0, "void ns::foo<int>::bar(void)", kWatcom | kMember | kFunction},
    // A template list as the first item is no scope name.
    {"W?f$::1i:ns$n()v", 0, "void ns::f<int>(void)", kWatcom | kFunction},
    // Constructors and destructors take their class from the first scope.
    {"W?$ct:foo$n()_", 0, "foo::foo(void)", kWatcom | kConstructor | kMember | kFunction},
    {"W?$dt:foo$n()_", 0, "foo::~foo(void)", kWatcom | kDestructor | kMember | kFunction},
    {"W?$ct:foo$:ns$n()_", 0, "ns::foo::foo(void)", kWatcom | kConstructor | kMember | kFunction},
    {"W?$dt:foo$:ns$n()_", 0, "ns::foo::~foo(void)", kWatcom | kDestructor | kMember | kFunction},
    {"W?$CT:Stack$::1nin()_", 0, "Stack<int>::Stack(void)", kWatcom | kConstructor | kMember | kFunction},
    // A nested symbol as a scope: a static inside a function. Its function
    // type is none of the symbol's own convention or arguments.
    {"W?a$:.1$:?foo$n(ii)vn[]i", 0, "int void foo(int,int)::.1::a[]", kWatcom | kMember},
    {"W?a$:.1$:?foo$n(ii)vn[]i", DMF_NAME_ONLY, "foo::.1::a", kWatcom | kMember},
    // The nested symbol's type is read even under DMF_NAME_ONLY, so that the
    // scope behind it is found.
    {"W?x$:?f$n(ii)v:ns$ni", 0, "int ns::void f(int,int)::x", kWatcom | kMember},
    {"W?x$:?f$n(ii)v:ns$ni", DMF_NAME_ONLY, "ns::f::x", kWatcom | kMember},
};
INSTANTIATE_TEST_SUITE_P(ScopesAndBackReferences, WatcomDecodes, testing::ValuesIn(kScopesAndBackReferences));

const NameCase kOperators[] = {
    {"W?$oj:vec$n($0$$0$)$0$", 0, "vec vec::operator+(vec,vec)", kWatcom | kOperator | kMember | kFunction | args(2)},
    {"W?$na:foo$n(ui)pnv", 0, "void * foo::operator new [](unsigned int)",
     kWatcom | kOperator | kMember | kFunction | args(1)},
    {"W?$nwn(ui)pnv", 0, "void * operator new(unsigned int)", kWatcom | kOperator | kFunction | args(1)},
    {"W?$DLN(PNV)V", 0, "void operator delete(void *)", kWatcom | kOperator | kFunction | args(1)},
    {"W?$dan(pnv)v", 0, "void operator delete [](void *)", kWatcom | kOperator | kFunction | args(1)},
    // Conversion operators keep their type under DMF_NAME_ONLY.
    {"W?$cv:foo$n()i", 0, "foo::operator int(void)", kWatcom | kConversion | kMember | kFunction},
    {"W?$cv:foo$n()i", DMF_NAME_ONLY, "foo::operator int", kWatcom | kConversion | kMember | kFunction},
    {"W?$cv:foo$n.x()pnxa", 0, "foo::operator char const *(void)const",
     kWatcom | kConversion | kMember | kFunction},
    // The codes of each row, in either case.
    {"W?$aa", DMF_NAME_ONLY, "operator=", kWatcom | kOperator},
    {"W?$ag", DMF_NAME_ONLY, "operator>>=", kWatcom | kOperator},
    {"W?$ak", DMF_NAME_ONLY, "operator^=", kWatcom | kOperator},
    {"W?$oa", DMF_NAME_ONLY, "operator>>", kWatcom | kOperator},
    {"W?$od", DMF_NAME_ONLY, "operator[]", kWatcom | kOperator},
    {"W?$oe", DMF_NAME_ONLY, "operator->", kWatcom | kOperator},
    {"W?$ol", DMF_NAME_ONLY, "operator->*", kWatcom | kOperator},
    {"W?$oo", DMF_NAME_ONLY, "operator,", kWatcom | kOperator},
    {"W?$op", DMF_NAME_ONLY, "operator()", kWatcom | kOperator},
    {"W?$oq", DMF_NAME_ONLY, "operator~", kWatcom | kOperator},
    {"W?$ou", DMF_NAME_ONLY, "operator||", kWatcom | kOperator},
    {"W?$OJ", DMF_NAME_ONLY, "operator+", kWatcom | kOperator},
    {"W?$ra", DMF_NAME_ONLY, "operator==", kWatcom | kOperator},
    {"W?$Rc", DMF_NAME_ONLY, "operator<", kWatcom | kOperator},
    {"W?$rf", DMF_NAME_ONLY, "operator>=", kWatcom | kOperator},
    {"W?$te$:foo$", DMF_NAME_ONLY, "foo::`__anonymous_enum'", kWatcom | DMI_MARK_25 | kMember},
};
INSTANTIATE_TEST_SUITE_P(Operators, WatcomDecodes, testing::ValuesIn(kOperators));

constexpr uint32_t kSpecial = kWatcom | DMI_SPECIAL;

const NameCase kSpecialNames[] = {
    {"W?$wbi00$", DMF_NAME_ONLY, "`__onceonly'", kSpecial},
    {"W?$wcm00$", DMF_NAME_ONLY, "`__stattabcmd'", kSpecial},
    {"W?$wda00$", DMF_NAME_ONLY, "`__arrdtorblk'", kSpecial},
    {"W?$wdf00$", DMF_NAME_ONLY, "`__defarg'", kSpecial},
    {"W?$wdo00$", DMF_NAME_ONLY, "`__dtorbjblk'", kSpecial},
    {"W?$wmp00$", DMF_NAME_ONLY, "`__mbrptrthunk'", kSpecial | DMI_THUNK | kFunction},
    {"W?$wsi00$", DMF_NAME_ONLY, "`__staticinit'", kSpecial},
    {"W?$wst00$", DMF_NAME_ONLY, "`__typstattab'", kSpecial},
    {"W?$wth00$", DMF_NAME_ONLY, "`__throwblk'", kSpecial},
    {"W?$wtt00$", DMF_NAME_ONLY, "`__typesig'", kSpecial},
    {"W?$wvb00$", DMF_NAME_ONLY, "`__vbtbl'", kSpecial},
    {"W?$wvf00$", DMF_NAME_ONLY, "`__vftbl'", kSpecial | kVtable},
    {"W?$wvm00$", DMF_NAME_ONLY, "`__vmtbl'", kSpecial},
    {"W?$wvt00$", DMF_NAME_ONLY, "`__vfthunk'", kSpecial | DMI_THUNK},
    {"W?$wzz00$", DMF_NAME_ONLY, "`__internal'", kSpecial},
    {"W?$WBI00$", DMF_NAME_ONLY, "`__onceonly'", kSpecial},
    // A payload that names a class.
    {"W?$wvf05O2:a$$", DMF_NAME_ONLY, "a::`__vftbl'<2>", kSpecial | kVtable},
    {"W?$wvf05o4:a$$", DMF_NAME_ONLY, "a::`__vftbl'<4>", kSpecial | kVtable},
    {"W?$wvf08O2:a$:b$$", DMF_NAME_ONLY, "b::a::`__vftbl'<2>", kSpecial | kVtable},
    // Payloads that do not: another digit, a class name that stops short.
    {"W?$wvf05O3:a$$", DMF_NAME_ONLY, "`__vftbl'", kSpecial | kVtable},
    {"W?$wvf07O2:a$x$$", DMF_NAME_ONLY, "`__vftbl'", kSpecial | kVtable},
    {"W?$wsi03abc$", DMF_NAME_ONLY, "`__staticinit'", kSpecial},
    // The payload's identifiers enter the name table even when unused.
    {"W?$wvf07O2:a$x$$n($0$)v", 0, "void `__vftbl'(a)", kSpecial | kVtable | kFunction | args(1)},
    {"W?$Wvm07:H$$:E$$nx[]ui", 0, "unsigned int const `__vmtbl'[]", kSpecial},
};
INSTANTIATE_TEST_SUITE_P(SpecialNames, WatcomDecodes, testing::ValuesIn(kSpecialNames));

const NameCase kTemplates[] = {
    {"W?foo$::1in()v", 0, "void foo<int>(void)", kWatcom | kFunction},
    {"W?f$::0bz1in()v", 0, "void f<11,int>(void)", kWatcom | kFunction},
    {"W?f$::1i0bzn()v", 0, "void f<int,11>(void)", kWatcom | kFunction},
    {"W?f$::1i1dn()v", DMF_COMMA_BLANK, "void f<int, double>(void)", kWatcom | kFunction},
    {"W?f$::n()v", 0, "void f<>(void)", kWatcom | kFunction},
    // Numbers: base-32 digits, "Z" ends a value and "Y" its negation, modulo 2^32.
    {"W?f$::0zn()v", 0, "void f<0>(void)", kWatcom | kFunction},
    {"W?f$::0VVZn()v", 0, "void f<1023>(void)", kWatcom | kFunction},
    {"W?f$::0:@zn()v", 0, "void f<105>(void)", kWatcom | kFunction},
    {"W?f$::03vvvvvvzn()v", 0, "void f<4294967295>(void)", kWatcom | kFunction},
    {"W?f$::04000000zn()v", 0, "void f<0>(void)", kWatcom | kFunction},
    // A negative number's digits give its magnitude, or, beyond 2^31, its
    // two's-complement form.
    {"W?f$::0ay1in()v", 0, "void f<-10,int>(void)", kWatcom | kFunction},
    {"W?f$::02000000yn()v", 0, "void f<-2147483648>(void)", kWatcom | kFunction},
    {"W?f$::0vvvvvvby1in()v", 0, "void f<-21,int>(void)", kWatcom | kFunction},
    {"W?f$::0vvvvvvvy0yn()v", 0, "void f<-1,-0>(void)", kWatcom | kFunction},
    // Types and nested symbols as arguments. Their functions are none of the
    // symbol's own convention, argument count or "...".
    {"W?f$::1pnin()v", 0, "void f<int *>(void)", kWatcom | kFunction},
    {"W?f$::?g$n(ii)vn()v", 0, "void f<void g(int,int)>(void)", kWatcom | kFunction},
    {"W?x$::1n(ii)vni", 0, "int x<void (int,int)>", kWatcom},
    {"W?x$::1n(e)vn()v", 0, "void x<void (...)>(void)", kWatcom | kFunction},
    {"W?s$n$Stack$::1ni?ok$n(ie)v$", 0, "Stack<int,void ok(int,...)> s", kWatcom},
    // Under DMF_NAME_ONLY a nested symbol still reads its type, so that the
    // arguments after it are found.
    {"W?f$::?g$n()v1in()v", DMF_NAME_ONLY, "f<g,int>", kWatcom},
    // Class names with template arguments, nested.
    {"W?f$n($vec$::1i$)v", 0, "void f(vec<int>)", kWatcom | kFunction | args(1)},
    {"W?f$n($a$::1$b$::1i$$)v", 0, "void f(a<b<int>>)", kWatcom | kFunction | args(1)},
};
INSTANTIATE_TEST_SUITE_P(Templates, WatcomDecodes, testing::ValuesIn(kTemplates));

}  // namespace
}  // namespace zav::test
