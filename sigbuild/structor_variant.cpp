/*
 * Finds the first differing byte, then requires the rest after it to match and the difference to
 * be a 1/2 swap between C or D and E.
 */
#include "sigbuild/structor_variant.h"

bool structor_variants(std::string_view a, std::string_view b) {
  if (a.size() != b.size() || a.size() < 3) return false;
  size_t at = 0;
  while (at < a.size() && a[at] == b[at]) ++at;
  if (at == 0 || at + 1 >= a.size()) return false;
  if (a.substr(at + 1) != b.substr(at + 1)) return false;
  const bool digits = (a[at] == '1' && b[at] == '2') || (a[at] == '2' && b[at] == '1');
  return digits && (a[at - 1] == 'C' || a[at - 1] == 'D') && a[at + 1] == 'E';
}
