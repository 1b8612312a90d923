// What the dialog (on the host's thread) and the run's worker share.
//
// The worker touches the dialog only through window messages, which the
// dialog's thread carries out, and through the two atomics below. The dialog
// ends only after the worker has left (see kMsgWorkerDone), so the handles here
// stay valid for every use the worker makes of them.
//
// The run's states, as (run_flag, worker, close_pending), and what moves
// between them; D marks what the dialog's thread does, W the worker's:
//
//   idle (0, -, no) --D "apply signatures": sets run_flag, CreateThread--> running (1, set, no)
//     (CreateThread fails: run_flag is cleared again, the reason goes to the log)
//   running --D "stop"--> stopping (0, set, no)    the worker ends at its next test
//   running or stopping --W ends: clears run_flag, posts kMsgWorkerDone--> leaving (0, set, no)
//   leaving --D kMsgWorkerDone: waits for the thread to leave, drops it--> idle
//   running, stopping or leaving --D close: clears run_flag--> closing (0, set, yes)
//   closing --D kMsgWorkerDone: waits for the thread to leave--> the dialog ends
//   idle --D close--> the dialog ends
//
// The dialog sets run_flag itself before the worker starts, so that a "stop"
// or a close at any moment of the run is seen by the worker. "apply
// signatures" does nothing unless the run is idle.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "plugin/win32_owner.h"

// Messages from the worker to the dialog.
enum : UINT {
  kMsgRunState = WM_APP + 1,    // wParam 1: a run starts; 0: it has ended
  kMsgPassBegin = WM_APP + 2,   // a naming pass starts: start the progress timer
  kMsgPassEnd = WM_APP + 3,     // it has ended: stop the timer, show 100
  kMsgWorkerDone = WM_APP + 4,  // posted as the worker's last act
};

struct DialogState {
  HWND dialog = nullptr;
  HWND list = nullptr;  // the list view 108
  HWND log = nullptr;   // the log list box 109; AddLogLine does nothing while it is null
  GdiObject log_font;
  // Non-zero while a run is active. Set by "apply signatures"; cleared by the
  // worker as it ends, by "stop" and by closing. The worker tests it after
  // every address and every row.
  std::atomic<uint8_t> run_flag{0};
  // The current naming pass's percentage, written by the worker, shown by the timer.
  std::atomic<uint32_t> progress_percent{0};
  // The worker's thread from its start until the dialog has seen it end.
  KernelHandle worker;
  // Closing was asked for while a worker was still running.
  bool close_pending = false;
};

extern DialogState g_dialog;

// Appends `text` to the log and selects it, which scrolls it into view; does
// nothing while the log does not exist. Callable from the worker.
void AddLogLine(const char* text);
