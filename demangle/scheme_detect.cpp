/*
 * Sorts a name into a scheme by trying the tests in order: first the fixed leading characters,
 * then the "_name@N" stdcall form, and only then the GNU-style scan of the whole name. The first
 * test that matches decides, so a name starting with "?" counts as Microsoft even when it contains
 * "$".
 */
#include "demangle/scheme_detect.h"

#include "demangle/char_class.h"
#include "demangle/demangle.h"

namespace zav::demangler {

// tail := (letter | "_") (letter | digit | "_")* "@" ("0" | nonzero-digit digit*)
bool read_stdcall_tail(char* tail, StdcallTail& out) {
  char* p = tail;
  if (!is_letter(*p) && *p != '_') return false;
  while (is_identifier_char(*p)) ++p;
  if (*p != '@') return false;
  char* at = p++;
  // "0" is allowed only as the whole number, so "_f@04" is rejected.
  if (!is_digit(*p) || (*p == '0' && p[1] != '\0')) return false;
  // Only the value divided by 4 is kept, saturated; divisibility by 4
  // follows from the remainder, tracked exactly.
  constexpr uint64_t kSaturated = uint64_t{UINT32_MAX} * 4;
  uint64_t value = 0;
  unsigned remainder = 0;
  for (; is_digit(*p); ++p) {
    unsigned digit = static_cast<unsigned>(*p - '0');
    // The remainder is kept exactly: for "_f@12" it is 1, then 12 % 4 = 0, so words = 3.
    remainder = (remainder * 10 + digit) % 4;
    // Because value stays below 2^35, value * 10 + 9 fits in 64 bits. After it reaches the cap it
    // stays there, and words becomes UINT32_MAX.
    value = value >= kSaturated ? kSaturated : value * 10 + digit;
  }
  if (*p != '\0' || remainder != 0) return false;
  out.at = at;
  out.words = static_cast<uint32_t>((value < kSaturated ? value : kSaturated) / 4);
  return true;
}

uint32_t gnu_style_test(const char* name) {
  if (!is_letter(*name) && !is_digit(*name) && *name != '_') return 0;
  bool double_underscore = false;
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p == '$' || *p == '.') return DM_SCHEME_GNU;
    if (p[0] == '_' && p[1] == '_') double_underscore = true;
  }
  return double_underscore ? DM_SCHEME_GNU_ALT : 0;
}

DetectedScheme detect_scheme(char* name) {
  DetectedScheme found{SchemeDecoder::kGnuStyle, 0, 0, StdcallTail{}};
  if (name[0] == '?') {
    found = {SchemeDecoder::kMicrosoft, DM_SCHEME_MS, 1, found.tail};
  } else if (name[0] == '@') {
    found = {SchemeDecoder::kBorland, DM_SCHEME_BORLAND, 1, found.tail};
  } else if ((name[0] == 'T' || name[0] == 'W') && name[1] == '?') {
    found = {SchemeDecoder::kWatcom, DM_SCHEME_WATCOM, 2, found.tail};
  } else if (name[0] == '_' && read_stdcall_tail(name + 1, found.tail)) {
    found.decoder = SchemeDecoder::kStdcall;
    found.scheme = DM_SCHEME_MS;
  } else {
    found.scheme = gnu_style_test(name);
  }
  return found;
}

}  // namespace zav::demangler
