/*
 * Prints messages sent through the message hook on standard error. A message request takes a
 * level, a format and a pointer to the caller's argument list, and the level's kLevels entry gives
 * the word and whether the program ends. A print request writes the formatted text alone.
 */
#include "dumper/console_messages.h"

#include <cstdarg>
#include <cstdio>

#include "base/sys_layer.h"

namespace {

struct LevelInfo {
  const char* word;
  bool ends_program;
};

// Indexed by the message level, so the order of the entries must follow MsgLevel.
constexpr LevelInfo kLevels[kMsgLevelCount] = {
    {"Internal", true}, {"Info", false},       {"Warning", false},    {"Error", true},
    {"No memory", true}, {"Feedback", false},  {"readerror", true},   {"writeerror", true},
    {"filestruct", true}, {"wait", false},     {"hide", false},
};

}  // namespace

int32_t console_messages(int32_t request, ...) {
  va_list args;
  va_start(args, request);
  int32_t result = 0;
  if (request == MSG_REQUEST_MESSAGE) {
    int level = va_arg(args, int);
    const char* format = va_arg(args, const char*);
    va_list* message_args = va_arg(args, va_list*);
    const LevelInfo& info = level >= 0 && level < kMsgLevelCount ? kLevels[level] : kLevels[MSG_INTERNAL];
    std::fprintf(stderr, "%s: ", info.word);
    std::vfprintf(stderr, format, *message_args);
    std::fputc('\n', stderr);
    if (info.ends_program) {
      // The argument list is ended here so that it is closed before the program exits.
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
