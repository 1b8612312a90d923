// sigscan's command line.
#pragma once

#include <string>

#include "sigscan/scan_run.h"

enum class ParseOutcome {
  kRun,      // the request is complete
  kHelp,     // --help: print the usage, exit 0
  kVersion,  // --version
  kError,    // a fault, described in the message: exit 2
};

// Reads `argv` into `request`; on kError, `message` says what is wrong.
ParseOutcome ParseOptions(int argc, char** argv, zav::scan::ScanRequest* request, std::string* message);

// The text of --help.
extern const char kUsageText[];
