// The decoder of plain stdcall function names, "_name@N", which carry only
// the name and the size of the arguments on the stack.
#pragma once

#include <cstdint>

#include "demangle/dname.h"
#include "demangle/scheme_detect.h"

namespace zav::demangler {

// Room to pass when only the result word is wanted, not the text.
constexpr int64_t kStdcallTextNotWanted = -1;

// Decodes the name whose stdcall tail is `tail`, inside a demangle call with
// the cursor on its leading "_": "__stdcall name(x,x,x)", one "x" per
// argument word ("name" alone under DMF_NAME_ONLY). Cuts the input at the "@"
// and leaves the cursor on the cut; sets DMI_CONVENTION (stdcall) and
// DMI_ARGCOUNT (the words, at most 255).
// `text_room` is the number of characters the caller's buffer can take: an
// argument list that could not fit ends the call with dm_fail(-4) before it
// is built, so a huge N costs no work; with kStdcallTextNotWanted such a list
// is simply not built.
DName stdcall_name(const StdcallTail& tail, int64_t text_room);

}  // namespace zav::demangler
