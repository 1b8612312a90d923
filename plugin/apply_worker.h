// The signature application run: applies the dialog's selected rows to the
// file that the host has open.
#pragma once

#include <windows.h>

// The worker thread's routine, started by "apply signatures" with the run flag
// set; `unused` is ignored. Reads the rows and fields through the dialog's
// controls, calls the host services, writes the log through AddLogLine, and as
// its last acts clears the run flag and posts kMsgWorkerDone to the dialog.
DWORD WINAPI ApplyWorker(void* unused);
