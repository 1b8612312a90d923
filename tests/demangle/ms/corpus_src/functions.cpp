// Free functions and variables: calling conventions, argument back-references
// over every pair of a list of types, pointers to functions and arrays, local
// statics, string literals and names in nested and anonymous namespaces.
namespace lib {
struct Rec { int a; };
class Obj { public: virtual ~Obj(); };
Obj::~Obj() {}
union Mix { int i; float f; };
enum Kind { K0, K1 };
// Hook and Grid enter the type list as Hook, Hook* and Grid*, which puts function-pointer and
// array-pointer types into arguments.
typedef void (*Hook)(int);
typedef int Grid[3][4];

// The list of types. The pairs use it twice, the inner use deferred until a
// second scan, so that the list does not expand inside itself.
#define TYPE_LIST(X, ...)                                                              \
  X(__VA_ARGS__ c, char) X(__VA_ARGS__ sc, signed char) X(__VA_ARGS__ uc, unsigned char) \
  X(__VA_ARGS__ s, short) X(__VA_ARGS__ us, unsigned short) X(__VA_ARGS__ i, int)        \
  X(__VA_ARGS__ ui, unsigned int) X(__VA_ARGS__ l, long) X(__VA_ARGS__ ul, unsigned long) \
  X(__VA_ARGS__ ll, long long) X(__VA_ARGS__ ull, unsigned long long)                    \
  X(__VA_ARGS__ f, float) X(__VA_ARGS__ d, double) X(__VA_ARGS__ ld, long double)        \
  X(__VA_ARGS__ b, bool) X(__VA_ARGS__ w, wchar_t) X(__VA_ARGS__ pc, char*)              \
  X(__VA_ARGS__ pcc, const char*) X(__VA_ARGS__ pv, void*) X(__VA_ARGS__ rec, Rec)       \
  X(__VA_ARGS__ prec, Rec*) X(__VA_ARGS__ obj, Obj*)     \
  X(__VA_ARGS__ mix, Mix) X(__VA_ARGS__ kind, Kind) X(__VA_ARGS__ hook, Hook)            \
  X(__VA_ARGS__ grid, Grid*) X(__VA_ARGS__ mp, int Rec::*) X(__VA_ARGS__ ppi, int**)     \
  X(__VA_ARGS__ i8, __int8) X(__VA_ARGS__ u16, unsigned __int16)                     \
  X(__VA_ARGS__ pcrec, const Rec*) X(__VA_ARGS__ pvi, volatile int*)                 \
  X(__VA_ARGS__ pf, float*) X(__VA_ARGS__ pkind, Kind*) X(__VA_ARGS__ pmix, Mix*)    \
  X(__VA_ARGS__ fn, Hook*)
#define EMPTY()
// DEFER leaves the macro's name followed by EMPTY(); once EMPTY() vanishes the call is complete,
// but the scan that could expand it has already passed, so it waits for the next rescan.
#define DEFER(macro) macro EMPTY()
#define EXPAND(...) __VA_ARGS__
// Yields the name TYPE_LIST only when called, so the inner use can be formed inside an expansion
// of TYPE_LIST, where the name itself would not expand again.
#define TYPE_LIST_AGAIN() TYPE_LIST

// Each pair function takes both types twice, so the last two arguments repeat the first two, which
// exercises back-references for types written with more than one character.
#define PAIR(n1, t1, n2, t2) \
  void pair_##n1##_##n2(t1, t2, t1, t2) {}
// The trailing comma makes __VA_ARGS__ read "PAIR, n1, t1," so X(__VA_ARGS__ i, int) becomes
// PAIR(n1, t1, i, int); with the thirty-six listed types this yields 36 × 36 = 1296 functions.
#define PAIRS_WITH(n1, t1) DEFER(TYPE_LIST_AGAIN)()(PAIR, n1, t1,)

// T_##n1 makes const and & apply to the whole type: for char*, const T_pc is char* const, while
// the plain text const char* would be a pointer to const char.
#define SINGLES(n1, t1)                                                             \
  typedef t1 T_##n1;                                                                \
  void single_##n1(t1) {}                                                           \
  void by_reference_##n1(T_##n1&, const T_##n1&, T_##n1&, const T_##n1&) {}                                                           \
  t1* pointer_to_##n1(t1*, t1*, const T_##n1*) { return 0; }                            \
  int __stdcall std_##n1(t1, int, t1) { return 0; }                                 \
  int __fastcall fast_##n1(t1, t1, t1, t1, t1, t1, t1, t1, t1, t1, t1, t1) { return 0; } \
  void vararg_##n1(t1, ...) {}                                                      \
  t1 (*returning_##n1(int))(t1, t1) { return 0; }                                   \
  t1 (*array_of_##n1(char))[5] { return 0; }                                        \
  extern t1* variable_##n1;                                                         \
  t1* variable_##n1 = 0;

// Expands SINGLES once per type; the next line needs EXPAND so that the deferred inner list is
// rescanned and expanded.
TYPE_LIST(SINGLES)
EXPAND(TYPE_LIST(PAIRS_WITH))

int __cdecl twelve(char, short, int, long, float, double, bool, wchar_t,
                   char*, short*, int*, long*, float*, double*, bool*, char*, int*) { return 12; }
// nested takes an int and returns a pointer to a function of char, which returns a pointer to a
// function of double returning void.
void (*(*nested(int))(char))(double) { return 0; }
int (*(*arrays(void))[2])[3] { return 0; }
const volatile int* const volatile* volatile cv_mix(const int* volatile*) { return 0; }
void by_ref(int (&)[7], void (&)(int), const Rec (&)[2][2]) {}
void member_pointers(int Rec::*, void (Obj::*)(), int (Rec::*const*)) {}
long long __stdcall stdcall_wide(long long, unsigned long long) { return 0; }
void __vectorcall vector_call(int, long) {}

int counter() {
  static int calls = 0;
  static int seeds[3] = {1, 2, 3};
  // Each local static gets its own mangled name; the first call returns 1 + 1 = 2.
  return ++calls + seeds[0];
}
const wchar_t* wide_text() { return L"wide text"; }
const char* narrow_text() { return "a narrow text with more than thirty two characters in it"; }

namespace inner { namespace deeper { namespace deepest {
int level(int, Rec, Rec*, Rec) { return 3; }
struct Here { static int at(Here*, const Here&); };
int Here::at(Here*, const Here&) { return 0; }
} } }

namespace {
int hidden(int x) { return x; }
struct Secret { int s; int reveal() const; };
int Secret::reveal() const { return s; }
}
// Calls both anonymous-namespace names, so they are used and get emitted.
int use_hidden() { Secret s = {hidden(1)}; return s.reveal(); }
}  // namespace lib

extern "C" int plain_c_function(int) { return 0; }
int global_array[10];
const double global_constant = 2.5;
volatile long global_volatile;
lib::Rec* const global_const_pointer = 0;
