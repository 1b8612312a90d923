// Captures what the program's parts report through msg_hook while a test runs.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "base/messages.h"

namespace zav::test {

class CapturedMessages {
 public:
  // saved_ is read before the hook is replaced, and the shared list is emptied so each capture
  // starts with no lines.
  CapturedMessages() : saved_(msg_hook) {
    lines().clear();
    msg_hook = capture;
  }
  CapturedMessages(const CapturedMessages&) = delete;
  CapturedMessages& operator=(const CapturedMessages&) = delete;
  // Puts the previous hook back so later tests report through it again.
  ~CapturedMessages() { msg_hook = saved_; }

  // Each request-19 message as "<level>: <text>".
  const std::vector<std::string>& all() const { return lines(); }

 private:
  // A function-local static because capture is a plain function pointer with no object; every
  // instance shares this one list, so a second instance clears the first one's lines.
  static std::vector<std::string>& lines() {
    static std::vector<std::string> captured;
    return captured;
  }
  // Only message requests are recorded; any other request returns 0 untouched. The variadic
  // arguments are read in order as the level, the format and a pointer to the caller's va_list.
  static int32_t capture(int32_t request, ...) {
    if (request != MSG_REQUEST_MESSAGE) return 0;
    va_list args;
    va_start(args, request);
    int level = va_arg(args, int);
    const char* format = va_arg(args, const char*);
    va_list* message_args = va_arg(args, va_list*);
    // vsnprintf truncates longer messages to 511 characters plus the NUL.
    char text[512];
    std::vsnprintf(text, sizeof text, format, *message_args);
    va_end(args);
    lines().push_back(std::to_string(level) + ": " + text);
    return 0;
  }
  MsgHook saved_;
};

}  // namespace zav::test
