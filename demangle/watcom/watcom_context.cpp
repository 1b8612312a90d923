#include "demangle/watcom/watcom_decoder.h"

namespace zav::demangler {

// Two levels, so that a type inside a name starts at depth 2 or more, clear of
// the symbol's own function (depth 0) and of its parameters (depth 1).
WatcomInsideName::WatcomInsideName(WatcomContext& ctx) : ctx_(ctx) { ctx_.depth += 2; }

WatcomInsideName::~WatcomInsideName() { ctx_.depth -= 2; }

}  // namespace zav::demangler
