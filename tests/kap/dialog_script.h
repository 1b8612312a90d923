// Drives a plug-in's dialog from a thread of its own, the way a person would:
// by a script of steps, one per line, words separated by blanks (the last
// argument of "text" and "wait-log" is the rest of the line; ms are milliseconds):
//
//   dialog [ms]           wait for the plug-in's dialog to open (default 10000)
//   no-dialog ms          fail if a dialog opens within ms
//   rows                  print the list view's rows: "row <i>: <col 0> | <col 1> | <col 2>"
//   select <row>...       select exactly these rows
//   select-files <file>...  select exactly the rows of these signature files
//   text <id> [text]      set the text of control <id>
//   get <id>              print "text <id>: <text>"
//   click <id>            press button <id> (fails when it is disabled)
//   enabled <id>          print "enabled <id>: yes" or "no"
//   progress              print "progress: <position of the progress bar>"
//   log                   print the dialog's log, one "| <line>" each
//   wait-log ms <text>    wait until the dialog's log holds the line <text>
//   wait-enabled ms <id>  wait until control <id> is enabled (a finished run
//                         writes its last log line before it returns to idle)
//   wait-hold ms          wait until the worker is held at the hold address
//   release               let the held worker go on
//   close                 ask the dialog to close (as its close box does)
//   gone ms               wait until the dialog has been destroyed
//   sleep ms              wait
//   file-exists <path>    print "file <path>: present" or "absent"
//   screenshot <path>     write a PNG picture of the dialog
//
// "#" starts a comment line. When a step fails, the script says why, releases
// a held worker and closes the dialog; when the steps end with the dialog
// still open, it closes the dialog too.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// `ms` multiplied by ZAV_KAP_WAIT_SCALE (a whole number, default 1): every
// wait of a script and the watchdog's time. An emulated machine runs the same
// steps many times slower than the tests' times allow for.
DWORD ScaledMs(DWORD ms);

class DialogScript {
 public:
  void AddStep(const std::string& step) { steps_.push_back(step); }
  // Appends the steps of a script file; false (with `error`) when it cannot be read.
  bool AddFile(const std::string& path, std::string& error);
  bool empty() const { return steps_.empty(); }

  // Runs the steps on a new thread against the dialog that the host's thread
  // `host_thread` opens, owned by `host_window`.
  void Start(DWORD host_thread, HWND host_window);
  // Waits for the steps to end. True when every step succeeded.
  bool Finish();

 private:
  static DWORD WINAPI Run(void* self);
  bool RunSteps();

  std::vector<std::string> steps_;
  DWORD host_thread_ = 0;
  HWND host_window_ = nullptr;
  HANDLE thread_ = nullptr;
  bool succeeded_ = false;
};
