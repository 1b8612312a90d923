// sigscan's command line.
#pragma once

#include <string>

#include "sigscan/batch_scan.h"
#include "sigscan/image_list.h"

enum class ParseOutcome {
  kRun,      // the request is complete
  kHelp,     // --help: print the usage, exit 0
  kVersion,  // --version
  kError,    // a fault, described in the message: exit 2
};

struct Command {
  // One image (`batch.scan.image`) and its report as ever, or a batch: the
  // images of `sources` with the settings of `batch`.
  bool is_batch = false;
  zav::scan::BatchRequest batch;
  zav::scan::ImageSources sources;
};

// Reads `argv` into `command`; on kError, `message` says what is wrong.
ParseOutcome ParseOptions(int argc, char** argv, Command* command, std::string* message);

// The text of --help.
extern const char kUsageText[];
