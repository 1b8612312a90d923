// KAP's report: one line per event on standard output, in the order in which
// the events happen, whichever thread causes them.
#pragma once

// Prints one line (a format and its arguments, without the line end) and
// flushes it at once, so that a test sees every line even if the process dies.
void PrintEvent(const char* format, ...) __attribute__((format(printf, 1, 2)));
