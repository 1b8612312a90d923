// The bound on how deeply a scheme's decoders nest. Every decoder that can be
// reached again from within itself (types inside types, names inside
// template arguments, scopes inside scopes) holds a guard while it runs; the
// guards count in the call's state, so the stack one call needs is bounded
// whatever the input.
#pragma once

#include <cstdint>

#include "demangle/demangle_state.h"

namespace zav::demangler {

class NestingGuard {
 public:
  // Opens one more level; beyond `limit` open levels the name is invalid
  // (dm_fail(-3)). Each scheme chooses its limit: far beyond what its
  // compilers write, and little stack on every platform.
  NestingGuard(DemangleState& state, uint32_t limit) : state_(state) {
    if (state_.nesting >= limit) dm_fail(DM_ERR_INVALID);
    ++state_.nesting;
  }
  ~NestingGuard() { --state_.nesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  DemangleState& state_;
};

}  // namespace zav::demangler
