// Stand-ins for the four scheme decoders, so that the entry is tested on its
// own: each records that it was called and, by default, echoes the input it
// was handed as "<scheme>[<input from the cursor>]", consuming all of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "demangle/dname.h"

using namespace zav::demangler;

namespace zav::test {

struct FakeDecoders {
  // Run instead of the echo when set.
  std::function<DName()> behaviour;
  // The last decoder called ("ms", "borland", "gnu", "watcom"; empty: none)
  // and the result word it found.
  std::string called;
  uint32_t result_at_entry = 0;
};

// The stand-ins' settings; reset() before each test.
FakeDecoders& fake_decoders();
void reset_fake_decoders();

}  // namespace zav::test
