// The process-wide message hook: how the signature reader and the demangler
// report. This is the interface only; a program installs the implementation
// that suits it (dravik's console implementation prints on standard error and
// ends the program for the fatal levels).
#pragma once

#include <cstdarg>
#include <cstdint>

// Request codes understood by msg_hook.
enum MsgRequest : int32_t {
  // (int level, const char* format, va_list* args): "<word>: <message>\n".
  MSG_REQUEST_MESSAGE = 19,
  // (const char* format, va_list* args): the text alone; returns its length.
  MSG_REQUEST_PRINT = 21,
};

// Levels of MSG_REQUEST_MESSAGE.
enum MsgLevel : int {
  MSG_INTERNAL = 0,    // "Internal", ends the program
  MSG_INFO = 1,        // "Info"
  MSG_WARNING = 2,     // "Warning"
  MSG_ERROR = 3,       // "Error", ends the program
  MSG_NO_MEMORY = 4,   // "No memory", ends the program
  MSG_FEEDBACK = 5,    // "Feedback"
  MSG_READERROR = 6,   // "readerror", ends the program
  MSG_WRITEERROR = 7,  // "writeerror", ends the program
  MSG_FILESTRUCT = 8,  // "filestruct", ends the program
  MSG_WAIT = 9,        // "wait"
  MSG_HIDE = 10,       // "hide"
};
constexpr int kMsgLevelCount = 11;

// The argument list travels as a pointer to a va_list, which every platform
// can pass through "..." unchanged.
using MsgHook = int32_t (*)(int32_t request, ...);

// The hook every report goes through. Null until a program installs one
// (dravik and zav-cxxfilt install the console implementation first thing in
// main; tests install their own); while it is null, reports are dropped.
extern MsgHook msg_hook;

// Installs `hook` for as long as it lives and puts the one it found back when
// it goes: the one way code swaps the hook around a call.
class ScopedMsgHook {
 public:
  explicit ScopedMsgHook(MsgHook hook) : saved_(msg_hook) { msg_hook = hook; }
  ScopedMsgHook(const ScopedMsgHook&) = delete;
  ScopedMsgHook& operator=(const ScopedMsgHook&) = delete;
  ~ScopedMsgHook() { msg_hook = saved_; }

 private:
  MsgHook saved_;
};

// Sends request 19 with `level` and the message through msg_hook, if one is
// installed. Whether it returns depends on the hook (the console ends the
// program for the fatal levels).
void msg_vreport(MsgLevel level, const char* format, va_list args);
void msg_report(MsgLevel level, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
