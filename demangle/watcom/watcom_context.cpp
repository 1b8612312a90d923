#include "demangle/watcom/watcom_decoder.h"

WatcomLevel::WatcomLevel(WatcomContext& ctx) : ctx_(ctx) {
  if (ctx_.levels >= kWatcomMaxNesting) dm_fail(DM_ERR_INVALID);
  ++ctx_.levels;
}

WatcomLevel::~WatcomLevel() { --ctx_.levels; }

// Two levels, so that a type inside a name starts at depth 2 or more, clear of
// the symbol's own function (depth 0) and of its parameters (depth 1).
WatcomInsideName::WatcomInsideName(WatcomContext& ctx) : ctx_(ctx) { ctx_.depth += 2; }

WatcomInsideName::~WatcomInsideName() { ctx_.depth -= 2; }

char current(const WatcomContext& ctx) { return ctx.state.current(); }

void advance(WatcomContext& ctx) {
  if (!ctx.state.at_end()) ++ctx.state.cursor;
}

bool accept(WatcomContext& ctx, char c) {
  if (c == '\0' || current(ctx) != c) return false;
  advance(ctx);
  return true;
}
