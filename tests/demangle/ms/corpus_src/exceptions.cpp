// Thrown and caught classes, run-time type information and dynamic casts:
// type descriptors, class hierarchy descriptors and throw information.
// The run-time's own declaration, as the compiler expects it before typeid.
namespace std { class type_info { public: virtual ~type_info(); bool operator==(const type_info&) const; }; }

namespace err {
class Error { public: virtual ~Error(); virtual const char* what() const; int code; };
Error::~Error() {}
const char* Error::what() const { return "error"; }
class IoError : public Error { public: const char* what() const; };
const char* IoError::what() const { return "io"; }
class DiskError : public virtual IoError { public: DiskError(); ~DiskError(); };
DiskError::DiskError() {}
DiskError::~DiskError() {}
struct Plain { int p; };

void fail(int how) {
  if (how == 0) throw Error();
  if (how == 1) throw IoError();
  if (how == 2) throw DiskError();
  if (how == 3) throw Plain();
  if (how == 4) throw 42;
  if (how == 5) throw "text";
  if (how == 6) throw 2.5;
  throw static_cast<const Error*>(0);
}

int guard(int how) {
  try {
    fail(how);
  } catch (const DiskError&) {
    return 1;
  } catch (IoError* e) {
    return e->code;
  } catch (Plain p) {
    return p.p;
  } catch (int n) {
    return n;
  } catch (...) {
    return -1;
  }
  return 0;
}

const IoError* as_io(const Error* e) { return dynamic_cast<const IoError*>(e); }
const char* type_name(const Error& e) { return typeid(e) == typeid(IoError) ? "io" : "other"; }
}  // namespace err
