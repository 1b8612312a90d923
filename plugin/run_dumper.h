// Running the dumper dravik for one signature file.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "plugin/dumper_messages.h"

enum DumperResult : uint8_t {
  DUMPER_ENDED_WELL,   // it ran and ended with exit code 0
  DUMPER_FAILED,       // it ran and ended with another exit code
  DUMPER_NOT_STARTED,  // it could not be started
};

// How one start of the dumper went.
struct DumperRun {
  DumperResult result = DUMPER_NOT_STARTED;
  // The exit code when it ran; when it could not be started, the system's
  // error code, or 0 when there was nothing to start (an empty path, or a
  // command line that does not fit).
  DWORD code = 0;
  // The first bytes that it wrote on its standard error (not terminated).
  char err[kDumperErrorCapture];
  size_t err_size = 0;
};

// Starts the program `dumper` with the signature file `signature_file` and the
// tree file `tree_file` as its arguments, with its window hidden, and waits
// without a time limit for it to end. The tree file is deleted first, so that
// what the caller finds there afterwards is this run's output.
//
// The dumper's standard output and input are the null device and its standard
// error is a pipe that this call reads to its end, keeping the first
// kDumperErrorCapture bytes: nothing that it prints reaches the host's
// console. It inherits those two handles and no other handle of the process.
DumperRun RunDumper(const char* dumper, const char* signature_file, const char* tree_file);
