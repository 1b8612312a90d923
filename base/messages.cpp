/*
 * msg_report packs its arguments for msg_vreport, which hands a copy to the installed hook as a
 * message request, or drops the report when no hook is installed.
 */
#include "base/messages.h"

MsgHook msg_hook = nullptr;

void msg_vreport(MsgLevel level, const char* format, va_list args) {
  if (msg_hook == nullptr) return;
  va_list copy;
  va_copy(copy, args);
  msg_hook(MSG_REQUEST_MESSAGE, static_cast<int>(level), format, &copy);
  va_end(copy);
}

void msg_report(MsgLevel level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  msg_vreport(level, format, args);
  va_end(args);
}
