// sigscan: names the library functions of a Windows executable with signature
// files, without the analysis host.
#include <unistd.h>

#include <cstdio>

#include "options.h"
#include "zav_version.h"

int main(int argc, char** argv) {
  zav::scan::ScanRequest request;
  std::string message;
  switch (ParseOptions(argc, argv, &request, &message)) {
    case ParseOutcome::kHelp: std::fputs(kUsageText, stdout); return 0;
    case ParseOutcome::kVersion: std::printf("sigscan %s\n", ZAV_VERSION); return 0;
    case ParseOutcome::kError:
      std::fprintf(stderr, "sigscan: %s\n%s", message.c_str(), kUsageText);
      return 2;
    case ParseOutcome::kRun: break;
  }
  request.progress = isatty(STDERR_FILENO) != 0;
  return zav::scan::RunScan(request, stdout, stderr);
}
