// Classes with every kind of member the compiler mangles: constructors,
// destructors, operators, conversions, virtual and static members, thunks.
namespace geo {
// Point has a member for each overloadable operator, including prefix and postfix forms told apart
// by an int parameter, three conversions, class-scope new and delete with their array forms, and
// two static data members.
struct Point {
  int x, y;
  Point();
  Point(int, int);
  Point(const Point&);
  ~Point();
  Point& operator=(const Point&);
  Point operator+(const Point&) const;
  Point operator-(const Point&) const;
  Point operator*(int) const;
  Point operator/(int) const;
  Point operator%(int) const;
  Point& operator+=(const Point&);
  Point& operator-=(const Point&);
  Point& operator*=(int);
  Point& operator/=(int);
  Point& operator%=(int);
  Point& operator&=(int);
  Point& operator|=(int);
  Point& operator^=(int);
  Point& operator<<=(int);
  Point& operator>>=(int);
  Point operator<<(int) const;
  Point operator>>(int) const;
  bool operator==(const Point&) const;
  bool operator!=(const Point&) const;
  bool operator<(const Point&) const;
  bool operator<=(const Point&) const;
  bool operator>(const Point&) const;
  bool operator>=(const Point&) const;
  bool operator!() const;
  bool operator&&(const Point&) const;
  bool operator||(const Point&) const;
  int operator~() const;
  int operator&(int) const;
  int operator|(int) const;
  int operator^(int) const;
  Point& operator++();
  Point operator++(int);
  Point& operator--();
  Point operator--(int);
  int operator[](int) const;
  int operator()(int, int) const;
  Point* operator->();
  int Point::*operator->*(int);
  Point& operator,(Point&);
  operator bool() const;
  operator long() const;
  operator const char*() const;
  static void* operator new(unsigned int);
  static void operator delete(void*);
  static void* operator new[](unsigned int);
  static void operator delete[](void*);
  static int count;
  static const double scale;
};
Point::Point() : x(0), y(0) {}
Point::Point(int a, int b) : x(a), y(b) {}
Point::Point(const Point& o) : x(o.x), y(o.y) {}
Point::~Point() {}
Point& Point::operator=(const Point& o) { x = o.x; y = o.y; return *this; }
Point Point::operator+(const Point& o) const { return Point(x + o.x, y + o.y); }
Point Point::operator-(const Point& o) const { return Point(x - o.x, y - o.y); }
Point Point::operator*(int k) const { return Point(x * k, y * k); }
Point Point::operator/(int k) const { return Point(x / k, y / k); }
Point Point::operator%(int k) const { return Point(x % k, y % k); }
// The compound assignments change only x and leave y as it was; each returns *this.
Point& Point::operator+=(const Point& o) { x += o.x; return *this; }
Point& Point::operator-=(const Point& o) { x -= o.x; return *this; }
Point& Point::operator*=(int k) { x *= k; return *this; }
Point& Point::operator/=(int k) { x /= k; return *this; }
Point& Point::operator%=(int k) { x %= k; return *this; }
Point& Point::operator&=(int k) { x &= k; return *this; }
Point& Point::operator|=(int k) { x |= k; return *this; }
Point& Point::operator^=(int k) { x ^= k; return *this; }
Point& Point::operator<<=(int k) { x <<= k; return *this; }
Point& Point::operator>>=(int k) { x >>= k; return *this; }
Point Point::operator<<(int k) const { return Point(x << k, y); }
Point Point::operator>>(int k) const { return Point(x >> k, y); }
// The comparisons look at x alone, so Point(1,2) == Point(1,5) is true.
bool Point::operator==(const Point& o) const { return x == o.x; }
bool Point::operator!=(const Point& o) const { return x != o.x; }
bool Point::operator<(const Point& o) const { return x < o.x; }
bool Point::operator<=(const Point& o) const { return x <= o.x; }
bool Point::operator>(const Point& o) const { return x > o.x; }
bool Point::operator>=(const Point& o) const { return x >= o.x; }
bool Point::operator!() const { return !x; }
bool Point::operator&&(const Point& o) const { return x && o.x; }
bool Point::operator||(const Point& o) const { return x || o.x; }
int Point::operator~() const { return ~x; }
int Point::operator&(int k) const { return x & k; }
int Point::operator|(int k) const { return x | k; }
int Point::operator^(int k) const { return x ^ k; }
Point& Point::operator++() { ++x; return *this; }
// Postfix forms copy *this before changing x and return the copy: with x at 3, p++ returns a Point
// with x 3 and leaves x at 4.
Point Point::operator++(int) { Point p = *this; ++x; return p; }
Point& Point::operator--() { --x; return *this; }
Point Point::operator--(int) { Point p = *this; --x; return p; }
// Any nonzero index selects y: p[0] is x, while p[1] and p[7] are both y.
int Point::operator[](int i) const { return i ? y : x; }
// With x 1 and y 4, p(2,3) is 2*1 + 3*4 = 14.
int Point::operator()(int a, int b) const { return a * x + b * y; }
Point* Point::operator->() { return this; }
// The argument is ignored; the result is always the member pointer to x.
int Point::*Point::operator->*(int) { return &Point::x; }
// The comma operator returns its right operand o, not *this.
Point& Point::operator,(Point& o) { return o; }
Point::operator bool() const { return x != 0; }
Point::operator long() const { return x; }
Point::operator const char*() const { return "point"; }
// The class-scope forms pass straight to the global operator new and delete, and the array forms
// do the same.
void* Point::operator new(unsigned int n) { return ::operator new(n); }
void Point::operator delete(void* p) { ::operator delete(p); }
void* Point::operator new[](unsigned int n) { return ::operator new(n); }
void Point::operator delete[](void* p) { ::operator delete(p); }
// These out-of-class definitions give the two static members their storage and values (0 and 1.5).
int Point::count = 0;
const double Point::scale = 1.5;

// Shape is abstract through the pure area. It mixes a volatile member function, a variadic one and
// a const volatile one across the three access levels.
class Shape {
 public:
  Shape();
  virtual ~Shape();
  virtual double area() const = 0;
  virtual void move(const Point&);
  virtual void scale(float, float) volatile;
 protected:
  virtual void redraw(int, ...);
  static int shapes;
 private:
  void reset() const volatile;
  static Shape* first;
  Point origin;
};
// shapes counts Shape objects alive: each constructor adds one and each destructor takes one away,
// including for Circle objects through their Shape base.
Shape::Shape() { ++shapes; }
Shape::~Shape() { --shapes; }
void Shape::move(const Point& p) { origin = p; }
void Shape::scale(float, float) volatile {}
void Shape::redraw(int, ...) {}
void Shape::reset() const volatile {}
// Without an initializer, shapes and first start at zero and null as objects of static storage.
int Shape::shapes;
Shape* Shape::first;

struct Named {
  virtual const char* name() const;
  virtual ~Named();
};
const char* Named::name() const { return "named"; }
Named::~Named() {}

// Circle overrides virtual functions of both its bases: area and move from Shape, name from Named,
// and both destructors.
class Circle : public Shape, public Named {
 public:
  Circle(double);
  ~Circle();
  double area() const;
  const char* name() const;
  void move(const Point&);
 private:
  double radius;
};
Circle::Circle(double r) : radius(r) {}
Circle::~Circle() {}
// The area is radius squared times 3.14159: a radius of 2 gives 12.56636.
double Circle::area() const { return radius * radius * 3.14159; }
const char* Circle::name() const { return "circle"; }
// The qualified call reaches Shape::move directly rather than through virtual dispatch, so
// Circle::move does not call itself.
void Circle::move(const Point& p) { Shape::move(p); }

// Left and Right both derive virtually from Base, so a Diamond holds one shared Base; Diamond::id
// overrides Left's and Base's and returns 4.
struct Base { virtual int id(); int b; };
int Base::id() { return 1; }
struct Left : virtual Base { virtual int id(); int l; Left(); };
int Left::id() { return 2; }
Left::Left() {}
struct Right : virtual Base { int r; Right(); };
Right::Right() {}
struct Diamond : Left, Right { Diamond(); ~Diamond(); int id(); };
Diamond::Diamond() {}
Diamond::~Diamond() {}
int Diamond::id() { return 4; }

// The members of Word share storage; the constructor sets i to 0, and bits reads it back.
union Word { int i; float f; char c[4]; Word(); int bits() const; };
Word::Word() : i(0) {}
int Word::bits() const { return i; }

// Color is unscoped, and each scoped enum below has a different underlying type; mix takes one of
// each and always returns Red.
enum Color { Red, Green, Blue };
enum class Small : unsigned char { A, B };
enum class Wide : long { X };
enum class Tiny : signed char { P };
enum class Half : short { Q };
enum class UHalf : unsigned short { R };
enum class UInt : unsigned int { S };
enum class ULong : unsigned long { T };
Color mix(Color, Small, Wide, Tiny, Half, UHalf, UInt, ULong) { return Red; }
}  // namespace geo

// The globals of class type are constructed before main: unit with Circle(double) and 1.0, and
// each of the twenty elements of points with Point(). cursor is a volatile pointer to a const
// Point.
geo::Point origin;
geo::Point points[4][5];
const geo::Point* volatile cursor;
geo::Circle unit(1.0);
geo::Diamond diamond;
geo::Word word;
// The pointers to members cover a data member, a const pure virtual function and a function taking
// a reference; area_of calls through virtual dispatch.
int geo::Point::* member_x = &geo::Point::x;
double (geo::Shape::*area_of)() const = &geo::Shape::area;
void (geo::Shape::*mover)(const geo::Point&) = &geo::Shape::move;
// new geo::Point[3] uses Point::operator new[]. drop must receive such an array, because delete[]
// runs each destructor and then Point::operator delete[].
void* make_new() { return new geo::Point[3]; }
void drop(geo::Point* p) { delete[] p; }
