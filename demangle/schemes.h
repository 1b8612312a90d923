// The four scheme decoders that demangle dispatches to.
//
// Each is called inside a demangle call with the cursor of dm_state() just
// behind the characters that selected the scheme ("?" for Microsoft, "@" for
// Borland, "W?" or "T?" for Watcom; GNU-style names from their first
// character) and the scheme value already in the result word. A decoder reads
// the input from the cursor, sets its DMI_* bits in the result word and
// returns the whole text. It reports a malformed name only through dm_fail
// (-3, or -1 / -4); it never returns an error value. When it returns, the
// cursor should stand at the end of the input, unless DMF_NAME_ONLY is set or
// it set DMI_INCOMPLETE; otherwise demangle reports DM_ERR_TRAILING. An empty
// result is reported as DM_ERR_INVALID.
#pragma once

#include "demangle/dname.h"

namespace zav::demangler {

DName ms_demangle();
DName borland_name();
DName gnu_name();
DName watcom_name();

}  // namespace zav::demangler
