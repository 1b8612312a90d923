// One run of sigscan, from the paths on its command line to the report: the
// image opened, its starts found (or read, or every code byte), the signature
// files loaded, the scan, the report and the symbol copy.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "sigscan/report_writer.h"
#include "sigscan/scanner.h"

namespace zav::scan {

enum class StartChoice {
  kTraversal,    // found from the image's seeds by following the code
  kEveryOffset,  // every byte of the code sections
  kFile,         // read from a file
};

struct ScanRequest {
  std::string image;
  std::vector<std::string> signatures;
  MatchMode mode = MatchMode::kStrict;
  uint32_t min_fixed_bytes = kMinFixedBytes;  // strict: what a module fixes to name alone (module_evidence.h)
  StartChoice starts = StartChoice::kTraversal;
  std::string starts_file;       // for StartChoice::kFile
  std::string list_starts;       // when set, the starts used are written there, one per line
  ReportFormat format = ReportFormat::kText;
  bool demangle = false;
  std::string symbols_out;       // when set, the image copy with symbols
  std::string objcopy;           // the objcopy to use for it; "" finds one
  bool progress = false;         // show a progress line on `messages`
};

// Runs `request`: the report on `report`, warnings, errors and the summary
// line on `messages`, each prefixed with "sigscan: ". Returns the exit code:
// 0 done (a bad signature file among good ones only warns), 1 when the image
// cannot be used, no signature file loads, or a file cannot be written.
int RunScan(const ScanRequest& request, std::FILE* report, std::FILE* messages);

}  // namespace zav::scan
