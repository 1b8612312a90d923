// Entry of the Borland scheme decoder. Until the decoder is written every
// name of this scheme is reported invalid.
#include "demangle/framework.h"
#include "demangle/schemes.h"

DName borland_name() { dm_fail(DM_ERR_INVALID); }
