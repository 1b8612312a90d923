#include "demangle/ms/ms_reader.h"

namespace {
// Per thread, like the state of the call it belongs to.
thread_local unsigned nesting = 0;
}  // namespace

MsNesting::MsNesting() {
  if (++nesting > kMaxNesting) {
    --nesting;
    dm_fail(DM_ERR_INVALID);
  }
}

MsNesting::~MsNesting() { --nesting; }

void MsNesting::reset() { nesting = 0; }
