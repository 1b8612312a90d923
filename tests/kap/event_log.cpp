/*
 * Serialises event lines from several threads through one process-wide critical section, which a
 * function-local static creates on first use, so that each line PrintEvent prints reaches standard
 * output whole and flushed before another line begins.
 */
#include "event_log.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

namespace {

// The host thread, the plug-in's worker and the script thread all report.
class EventLock {
 public:
  EventLock() { InitializeCriticalSection(&section_); }
  EventLock(const EventLock&) = delete;
  EventLock& operator=(const EventLock&) = delete;
  void Enter() { EnterCriticalSection(&section_); }
  void Leave() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

EventLock& Lock() {
  static EventLock lock;
  return lock;
}

}  // namespace

void PrintEvent(const char* format, ...) {
  Lock().Enter();
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  Lock().Leave();
}
