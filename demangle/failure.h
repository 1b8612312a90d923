// The failure exit of the decoders: dm_fail ends the current demangle call at
// once, and dm_try (or demangle itself) turns it into the call's error code.
#pragma once

#include <cstdint>

#include "demangle/demangle.h"

namespace zav::demangler {

// What dm_fail throws. Only dm_try and demangle catch it.
struct DemangleFailure {
  int32_t code;
};

// Ends the current demangle call at once with `code`: -3 invalid name, -4
// output too small, -1 and every other code internal failure. Nothing built
// so far is used afterwards; all memory is in the arena.
[[noreturn]] void dm_fail(int32_t code);

// Runs `body` (within a DemangleCall) and turns a failure into its code: 0
// when the body returned, -3 or -4 as raised, -1 for every other code and for
// any other exception. Nothing escapes.
template <class Body>
int32_t dm_try(Body&& body) noexcept {
  try {
    body();
    return 0;
  } catch (const DemangleFailure& failure) {
    return failure.code == DM_ERR_INVALID || failure.code == DM_ERR_TOO_SMALL ? failure.code
                                                                              : DM_ERR_INTERNAL;
  } catch (...) {
    return DM_ERR_INTERNAL;
  }
}

}  // namespace zav::demangler
