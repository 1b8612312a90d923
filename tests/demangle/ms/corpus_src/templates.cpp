// Class templates instantiated over many argument kinds: types, pointers,
// references, constants, nested templates, function types and member pointers.
namespace store {
struct Key { int k; };
class Value { public: int v; };
union Blob { int i; char c; };
enum Mode { On, Off };

// Each explicit instantiation below emits every member of Slot for its T: constructors,
// assignment, comparison, const and non-const overloads, a static function, static data and a
// virtual function.
template <class T>
class Slot {
 public:
  Slot();
  Slot(const T&);
  Slot(const Slot&);
  ~Slot();
  Slot& operator=(const Slot&);
  bool operator==(const Slot&) const;
  const T& get() const;
  T& get();
  void set(const T&);
  void swap(Slot&);
  T* data();
  const T* data() const;
  static Slot* make(T, T, T);
  static int instances;
  // Being virtual, visit gives each Slot<T> a virtual function table.
  virtual void visit(void (*)(T&), T*, const T*) const;
 private:
  T value_;
};
template <class T> Slot<T>::Slot() : value_() {}
template <class T> Slot<T>::Slot(const T& v) : value_(v) {}
template <class T> Slot<T>::Slot(const Slot& o) : value_(o.value_) {}
template <class T> Slot<T>::~Slot() {}
template <class T> Slot<T>& Slot<T>::operator=(const Slot& o) { value_ = o.value_; return *this; }
template <class T> bool Slot<T>::operator==(const Slot&) const { return true; }
template <class T> const T& Slot<T>::get() const { return value_; }
template <class T> T& Slot<T>::get() { return value_; }
template <class T> void Slot<T>::set(const T& v) { value_ = v; }
template <class T> void Slot<T>::swap(Slot&) {}
template <class T> T* Slot<T>::data() { return &value_; }
template <class T> const T* Slot<T>::data() const { return &value_; }
template <class T> Slot<T>* Slot<T>::make(T, T, T) { return 0; }
// One instances variable exists per Slot<T>, and it is defined by each instantiation.
template <class T> int Slot<T>::instances = 0;
template <class T> void Slot<T>::visit(void (*f)(T&), T*, const T*) const { (void)f; }

template <class K, class V, int N>
struct Table {
  // The bounds clamp N into 1..999, so every instantiation below gets a legal array: N = 16 keeps
  // 16 and 256 keeps 256, while 0, -1, 65536 and both int extremes all give 1.
  K keys[N > 0 && N < 1000 ? N : 1];
  V values[N > 0 && N < 1000 ? N : 1];
  Table();
  V* find(const K&, int (*)(const K&, const K&));
  void insert(K, V, Table*, const Table&);
  int size() const volatile;
  // capacity and size keep N unclamped, so Table<Mode, Blob*, 0> reports 0 even though its arrays
  // hold one element.
  static const int capacity = N;
  static Table* empty;
};
template <class K, class V, int N> Table<K, V, N>::Table() {}
template <class K, class V, int N> V* Table<K, V, N>::find(const K&, int (*)(const K&, const K&)) { return 0; }
template <class K, class V, int N> void Table<K, V, N>::insert(K, V, Table*, const Table&) {}
template <class K, class V, int N> int Table<K, V, N>::size() const volatile { return N; }
template <class K, class V, int N> Table<K, V, N>* Table<K, V, N>::empty = 0;

// P is a pointer non-type argument that where returns; global_int and global_key below are the
// objects it names.
template <class T, T* P>
struct Pinned { static T* where(); };
template <class T, T* P> T* Pinned<T, P>::where() { return P; }

// F is a function-pointer or member-pointer type; arity only takes one and returns 0.
template <class F>
struct Call { F f; static int arity(F); };
template <class F> int Call<F>::arity(F) { return 0; }
}  // namespace store

using namespace store;
int global_int;
Key global_key;

// The argument sets cover built-in types including char16_t and char32_t, class, union and enum
// types, cv-qualified pointers, nested Slot templates, function pointers with conventions and
// varargs, member pointers and pointers to arrays.
#define SLOT(T) template class store::Slot<T>;
SLOT(char) SLOT(signed char) SLOT(unsigned char) SLOT(short) SLOT(unsigned short)
SLOT(int) SLOT(unsigned int) SLOT(long) SLOT(unsigned long) SLOT(long long)
SLOT(unsigned long long) SLOT(float) SLOT(double) SLOT(long double) SLOT(bool)
SLOT(wchar_t) SLOT(char16_t) SLOT(char32_t) SLOT(Key) SLOT(Value) SLOT(Blob) SLOT(Mode)
SLOT(int*) SLOT(const int*) SLOT(volatile int*) SLOT(int* const*) SLOT(char**) SLOT(void*)
SLOT(const void*) SLOT(Key*) SLOT(const Value*) SLOT(Blob*) SLOT(Mode*)
SLOT(Slot<int>) SLOT(Slot<Key>) SLOT(Slot<Slot<char> >) SLOT(Slot<int*>*)
SLOT(int (*)(int)) SLOT(void (*)(Key&, const Value&)) SLOT(double (*)(float, ...))
SLOT(int Key::*) SLOT(int (Value::*)(int)) SLOT(void (__stdcall*)(long))
SLOT(void (__fastcall*)(char, short)) SLOT(int (*)[4]) SLOT(Key (*)[2][3])

template struct store::Table<int, int, 1>;
template struct store::Table<Key, Value, 16>;
template struct store::Table<const char*, double, 256>;
template struct store::Table<Mode, Blob*, 0>;
template struct store::Table<Slot<int>, Slot<Key>, -1>;
template struct store::Table<unsigned char, wchar_t, 65536>;
template struct store::Table<long long, bool, 0x7fffffff>;
// Written as an expression because the literal 2147483648 does not fit int; together with
// 0x7fffffff and -1 this covers both int extremes and a negative argument.
template struct store::Table<Value, Key, -2147483647 - 1>;
template struct store::Pinned<int, &global_int>;
template struct store::Pinned<Key, &global_key>;
template struct store::Call<int (*)(int, int)>;
template struct store::Call<void (*)(const char*, ...)>;
template struct store::Call<Key& (*)(Value&, Key&)>;
template struct store::Call<int (Key::*)>;

// Function templates (names beginning "??$") and a two-parameter class
// template over mixed argument kinds.
namespace store {
template <class T> T twice(T t) { return t; }
// N is deduced from the array bound, so count_of<int, 3> returns 3.
template <class T, int N> int count_of(T (&)[N]) { return N; }
template <class A, class B>
struct Pair {
  A first;
  B second;
  Pair();
  Pair(const A&, const B&);
  bool operator<(const Pair&) const;
  Pair<B, A> swapped() const;
  static Pair join(A, B, const Pair*);
  A* first_of(Pair<A, B>*, B*);
  // A member template; only convert<long> is instantiated, and only through PAIR_OF.
  template <class C> C convert() const { return C(); }
};
template <class A, class B> Pair<A, B>::Pair() : first(), second() {}
template <class A, class B> Pair<A, B>::Pair(const A& a, const B& b) : first(a), second(b) {}
template <class A, class B> bool Pair<A, B>::operator<(const Pair&) const { return false; }
template <class A, class B> Pair<B, A> Pair<A, B>::swapped() const { return Pair<B, A>(second, first); }
template <class A, class B> Pair<A, B> Pair<A, B>::join(A a, B b, const Pair*) { return Pair(a, b); }
template <class A, class B> A* Pair<A, B>::first_of(Pair<A, B>*, B*) { return 0; }
}  // namespace store

// Taking each address instantiates the function template for that argument.
int (*twice_int)(int) = &store::twice<int>;
double (*twice_double)(double) = &store::twice<double>;
store::Key (*twice_key)(store::Key) = &store::twice<store::Key>;
const char* (*twice_text)(const char*) = &store::twice<const char*>;
int (*count_ints)(int (&)[3]) = &store::count_of<int, 3>;
int (*count_keys)(store::Key (&)[9]) = &store::count_of<store::Key, 9>;

// Instantiates Pair in both orders, and convert<long> only for the first order; the eleven uses
// below give 22 class instantiations.
#define PAIR_OF(A, B)                                             \
  template struct store::Pair<A, B>;                              \
  template struct store::Pair<B, A>;                              \
  template long store::Pair<A, B>::convert<long>() const;
PAIR_OF(int, char) PAIR_OF(Key, Value) PAIR_OF(const char*, double)
PAIR_OF(Slot<int>, Blob) PAIR_OF(Mode, bool) PAIR_OF(wchar_t, long long)
PAIR_OF(int*, Key*) PAIR_OF(Slot<Key>, Slot<Value>) PAIR_OF(float, unsigned short)
PAIR_OF(void (*)(int), int Key::*) PAIR_OF(signed char, unsigned long)
