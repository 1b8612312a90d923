#pragma once

// Writes "Error: ", the formatted message and a line end to standard error and
// ends the process with exit code 1.
[[noreturn]] void fatal_error(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
