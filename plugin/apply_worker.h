// The signature application run: applies the dialog's selected rows to the
// file that the host has open.
#pragma once

#include <windows.h>

// The worker thread's routine, started by "apply signatures"; `unused` is
// ignored. Reads the rows and fields through the dialog's controls, calls the
// host services, writes the log through AddLogLine and posts kMsgWorkerDone to
// the dialog as its last act.
DWORD WINAPI ApplyWorker(void* unused);
