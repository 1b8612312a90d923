/*
 * Reports an unrecoverable error on standard error and exits with code 1, without going through
 * the message hook.
 */
#include "dumper/fatal_error.h"

#include <cstdarg>
#include <cstdio>

#include "base/sys_layer.h"

void fatal_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::fputs("Error: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
  sys_exit(1);
}
