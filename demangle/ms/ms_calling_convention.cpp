// Calling conventions.
//
//   convention ::= "A".."K"   (pairs: the second letter adds "__saveregs ")
#include "demangle/ms/ms_decoders.h"
#include "demangle/ms/ms_tables.h"

namespace zav::demangler {

namespace {
// The kind of a far global function ("Z") for its own convention: its
// convention "A" is an interrupt handler's.
constexpr uint32_t kFarGlobalFunction = MS_KIND_FUNCTION | MS_KIND_FAR | MS_KIND_OWN_CONVENTION;
}  // namespace

DName ms_calling_convention(uint32_t kind, bool print) {
  const char c = dm_state().take();
  const MsConvention* convention = ms_convention(c);
  if (convention == nullptr) dm_fail(DM_ERR_INVALID);
  if (kind == kFarGlobalFunction && c == 'A') convention = &kMsInterruptConvention;

  DemangleState& state = dm_state();
  if (kind != 0) {
    state.set_info(DMI_CONVENTION, convention->info);
    if (convention->saveregs) state.result |= DMI_SAVEREGS;
  }

  DName text;
  if (print) {
    if (convention->keyword >= 0) text = convention_keyword(convention->keyword);
    if (convention->saveregs) text += convention_keyword(KW_SAVEREGS);
  }
  return text;
}

}  // namespace zav::demangler
