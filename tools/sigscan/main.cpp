// sigscan: names the library functions of Windows executables with signature
// files, without the analysis host.
#include <unistd.h>

#include <cstdio>

#include "options.h"
#include "zav_version.h"

int main(int argc, char** argv) {
  Command command;
  std::string message;
  // Exit status is 0 for --help and --version, 2 for a command-line fault with the usage printed
  // after the message, 1 when the batch's images cannot be gathered, and otherwise whatever the
  // scan returns.
  switch (ParseOptions(argc, argv, &command, &message)) {
    case ParseOutcome::kHelp: std::fputs(kUsageText, stdout); return 0;
    case ParseOutcome::kVersion: std::fputs(ZAV_VERSION_LINE("sigscan"), stdout); return 0;
    case ParseOutcome::kError:
      std::fprintf(stderr, "sigscan: %s\n%s", message.c_str(), kUsageText);
      return 2;
    case ParseOutcome::kRun: break;
  }
  // Progress is shown only when standard error is a terminal, so redirected runs get none.
  command.batch.scan.progress = isatty(STDERR_FILENO) != 0;
  if (!command.is_batch) return zav::scan::RunScan(command.batch.scan, stdout, stderr);
  if (!zav::scan::CollectImages(command.sources, &command.batch.images, &message)) {
    std::fprintf(stderr, "sigscan: %s\n", message.c_str());
    return 1;
  }
  return zav::scan::RunBatch(command.batch, stdout, stderr);
}
