/*
 * Holds dravik's process-wide message hook, its console implementation and msg_report, the
 * formatted entry point. msg_report packs its own arguments into a va_list and passes its address
 * through msg_hook as request 19. console_messages unpacks it, prints on standard error and ends
 * the program for the fatal levels.
 */
#include "messages.h"

#include <cstdio>

#include "sigfile/sys_layer.h"

namespace {

struct LevelInfo {
  const char* word;
  bool ends_program;
};

constexpr LevelInfo kLevels[] = {
    {"Internal", true}, {"Info", false},       {"Warning", false},    {"Error", true},
    {"No memory", true}, {"Feedback", false},  {"readerror", true},   {"writeerror", true},
    {"filestruct", true}, {"wait", false},     {"hide", false},
};

}  // namespace

// This is a constant initializer, so the hook is set before any code in main runs.
MsgHook msg_hook = console_messages;

int32_t console_messages(int32_t request, ...) {
  va_list args;
  va_start(args, request);
  int32_t result = 0;
  if (request == MSG_REQUEST_MESSAGE) {
    int level = va_arg(args, int);
    const char* format = va_arg(args, const char*);
    va_list* message_args = va_arg(args, va_list*);
    const LevelInfo& info =
        level >= 0 && level < static_cast<int>(sizeof kLevels / sizeof kLevels[0]) ? kLevels[level] : kLevels[0];
    std::fprintf(stderr, "%s: ", info.word);
    std::vfprintf(stderr, format, *message_args);
    std::fputc('\n', stderr);
    if (info.ends_program) {
      va_end(args);
      sys_exit(1);
    }
  } else if (request == MSG_REQUEST_PRINT) {
    const char* format = va_arg(args, const char*);
    va_list* message_args = va_arg(args, va_list*);
    result = std::vfprintf(stderr, format, *message_args);
  }
  va_end(args);
  return result;
}

void msg_report(MsgLevel level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The level is passed as an int, the type that console_messages reads back with va_arg.
  msg_hook(MSG_REQUEST_MESSAGE, static_cast<int>(level), format, &args);
  va_end(args);
}
