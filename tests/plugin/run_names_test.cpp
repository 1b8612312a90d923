/*
 * Checks that RunNames reports, for each pass, the addresses that an earlier pass already named.
 * Replaced feeds each pass's addresses to Name in order, keeps those for which it returns true,
 * and calls EndPass after every pass. The cases show that a first pass reports nothing, that a
 * name from any earlier pass counts, and that an address named in every pass is reported again in
 * each later pass.
 */
#include "plugin/run_names.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The addresses of each pass, in the order named; the result is, per pass,
// the addresses that replaced a name of an earlier pass.
std::vector<std::vector<uintptr_t>> Replaced(const std::vector<std::vector<uintptr_t>>& passes) {
  RunNames names;
  std::vector<std::vector<uintptr_t>> replaced;
  for (const std::vector<uintptr_t>& pass : passes) {
    // The entry is added before the inner loop, so a pass that names nothing still gets an empty
    // entry, as the last case expects.
    replaced.emplace_back();
    for (uintptr_t address : pass)
      if (names.Name(address)) replaced.back().push_back(address);
    names.EndPass();
  }
  return replaced;
}

struct PassesCase {
  const char* what;
  std::vector<std::vector<uintptr_t>> passes;
  std::vector<std::vector<uintptr_t>> replaced;
};

TEST(RunNames, CountsNamesThatEarlierPassesGave) {
  const std::vector<PassesCase> cases = {
      {"one pass replaces nothing", {{0x401000, 0x401100}}, {{}}},
      {"a later pass at the same addresses", {{0x401000, 0x401100}, {0x401100, 0x401200}},
       {{}, {0x401100}}},
      {"any earlier pass counts",
       {{0x401000}, {0x401200}, {0x401000, 0x401100, 0x401200}},
       {{}, {}, {0x401000, 0x401200}}},
      {"an address named by two earlier passes counts once per later pass",
       {{0x401000}, {0x401000}, {0x401000}},
       {{}, {0x401000}, {0x401000}}},
      {"a pass that names nothing", {{0x401000}, {}, {0x401000}}, {{}, {}, {0x401000}}},
  };
  for (const PassesCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Replaced(c.passes), c.replaced);
  }
}

}  // namespace
