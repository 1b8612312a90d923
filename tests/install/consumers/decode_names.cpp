// A program of another project that links the installed demangler: decodes a
// name of each scheme and compares scheme and text. Exit code 0 when all agree.
#include <zav/demangle.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

struct NameCase {
  const char* name;
  uint32_t scheme;
  const char* text;
};

const NameCase kCases[] = {
    {"?f@@YAXH@Z", DM_SCHEME_MS, "void __cdecl f(int)"},
    {"@Foo@bar$qv", DM_SCHEME_BORLAND, "Foo::bar(void)"},
    {"W?x$ni", DM_SCHEME_WATCOM, "int x"},
    {"foo__Fi", DM_SCHEME_GNU, "foo(int)"},
};

}  // namespace

int main() {
  int failures = 0;
  for (const NameCase& c : kCases) {
    char name[64];  // demangle takes a writable name
    std::strcpy(name, c.name);
    char text[256] = "";
    int32_t result = demangle(text, sizeof text, name, 0);
    uint32_t scheme = result < 0 ? 0 : static_cast<uint32_t>(result) & DM_SCHEME_MASK;
    bool ok = result >= 0 && scheme == c.scheme && std::strcmp(text, c.text) == 0;
    std::printf("%s %s -> %s\n", ok ? "ok  " : "FAIL", c.name, text);
    if (!ok) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
