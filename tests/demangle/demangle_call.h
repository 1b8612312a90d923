// Runs a piece of a decoder inside one demangle call, as the entry would, and
// hands back what it produced: the rendered text or the failure code.
#pragma once

#include <cstdint>
#include <string>

#include "demangle/framework.h"

using namespace zav::demangler;

namespace zav::test {

struct CallOutcome {
  int32_t code = 0;  // 0, or the failure code as demangle reports it (-1, -3, -4)
  std::string text;  // the rendered text when code is 0
  std::string rest;  // the input left at the cursor when `decode` returned
};

// Runs `decode` (a callable returning a DName) inside a demangle call on a
// copy of `input` with `flags`, then renders the name within the same call.
template <class Decode>
CallOutcome run_in_call(const std::string& input, uint32_t flags, Decode&& decode) {
  std::string buffer = input;
  CallOutcome outcome;
  DemangleCall call(&buffer[0], flags);
  outcome.code = dm_try([&] {
    DName name = decode();
    const DemangleState& state = dm_state();
    if (state.cursor <= state.input_end) outcome.rest = state.cursor;
    std::string text(static_cast<size_t>(name.length()) + 1, '\0');
    name.render(&text[0], name.length());
    text.pop_back();
    outcome.text = text;
  });
  return outcome;
}

}  // namespace zav::test
