/*
 * Routes each of the four scheme decoders to one shared fake. The fake records the scheme and the
 * result word it found at entry in a single static FakeDecoders, then runs the set behaviour or
 * echoes the rest of the input. These settings last across calls until reset_fake_decoders
 * restores the defaults.
 */
#include "fake_decoders.h"

#include "demangle/framework.h"
#include "demangle/schemes.h"

using namespace zav::demangler;

namespace zav::test {

FakeDecoders& fake_decoders() {
  static FakeDecoders decoders;
  return decoders;
}

void reset_fake_decoders() { fake_decoders() = FakeDecoders(); }

}  // namespace zav::test

namespace {

DName fake_decoder(const char* scheme) {
  zav::test::FakeDecoders& fake = zav::test::fake_decoders();
  DemangleState& state = dm_state();
  fake.called = scheme;
  fake.result_at_entry = state.result;
  if (fake.behaviour) return fake.behaviour();
  DName text = DName(scheme) + '[';
  while (!state.at_end()) text += *state.cursor++;
  return text + ']';
}

}  // namespace

namespace zav::demangler {

DName ms_demangle() { return fake_decoder("ms"); }
DName borland_name() { return fake_decoder("borland"); }
DName gnu_name() { return fake_decoder("gnu"); }
DName watcom_name() { return fake_decoder("watcom"); }

}  // namespace zav::demangler
