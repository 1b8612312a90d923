// The seven services that KAP offers its plug-ins (declared in
// plugin/kap_interface.h, exported by ordinal through kap.def), over the
// analysed file that KAP presents.
#pragma once

#include <windows.h>

#include "analysed_file.h"

// Makes `file` the analysed file (with no path: nothing is open). Called before
// the plug-in runs; the services only read it afterwards.
void PresentAnalysedFile(const AnalysedFile& file);

// Waits up to `ms` milliseconds until the worker is held at the hold address.
bool WaitUntilHeld(DWORD ms);
// Lets a held worker go on (also one that arrives at the hold address later).
void ReleaseHold();
