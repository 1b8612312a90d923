// Many images scanned with one set of signature files: the files loaded (and
// the plug-in mode's tables made) once and shared read-only by a pool of
// worker threads, each of which opens, scans and formats one image at a time.
// The reports are written in the images' order, or as they are done; an
// image that cannot be used is reported and the batch goes on.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "sigscan/scan_run.h"

namespace zav::scan {

struct BatchRequest {
  // The signature files, the rule, the starts (found or every offset: a
  // starts file or a symbol copy belongs to one image) and the report's format.
  ScanRequest scan;
  std::vector<std::string> images;
  unsigned jobs = 1;      // images scanned at once
  bool ordered = true;    // reports in the order of `images`, else as they are done
  bool json_lines = false;  // one JSON object per image on one line (instead of `scan.format`)
};

// Runs `request`. Reports go to `report`: under `json_lines` one line per
// image, its JSON report or {"image": PATH, "error": MESSAGE}; in text and
// CSV every line begins with the image's path (a CSV column "image" before
// the others, its header written once; "PATH: " before each text line).
// Warnings, errors, the progress line (when `request.scan.progress`) and the
// summary go to `messages`, each prefixed with "sigscan: ". Returns 0 when
// every image was scanned, 1 when one or more could not be, or no signature
// file loads.
int RunBatch(const BatchRequest& request, std::FILE* report, std::FILE* messages);

}  // namespace zav::scan
