// The process-wide message hook of dravik. The signature reader and the
// demangler report through it; the console implementation prints on standard
// error and ends the program for the fatal levels.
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

// The argument list travels as a pointer to a va_list, which every platform
// can pass through "..." unchanged.
using MsgHook = int32_t (*)(int32_t request, ...);

// Set to console_messages before main runs. Tests may point it elsewhere.
extern MsgHook msg_hook;

// The console implementation of msg_hook. Any request other than 19 and 21
// does nothing and returns 0. A level outside 0-10 is reported as "Internal".
int32_t console_messages(int32_t request, ...);

// Sends request 19 with `level` and a formatted message through msg_hook.
void msg_report(MsgLevel level, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
