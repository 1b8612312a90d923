#include "options.h"

#include <cstring>

using zav::scan::MatchMode;
using zav::scan::ReportFormat;
using zav::scan::StartChoice;

const char kUsageText[] =
    "Usage: sigscan [options] IMAGE SIG...\n"
    "Names the library functions of a Windows executable or DLL (PE32 i386 or\n"
    "PE32+ x86-64) or of a Linux executable (ELF i386 or x86-64, static or\n"
    "static-PIE) with signature files.\n"
    "\n"
    "Starts:\n"
    "  (default)            entry point, exports, TLS callbacks, x86-64 unwind data,\n"
    "                       relocated pointers into code (ELF: .eh_frame FDEs,\n"
    "                       symbols, init/fini arrays, ifunc resolvers), and the\n"
    "                       direct call targets found by following the code\n"
    "  --starts FILE        the starts in FILE, one hexadecimal address per line\n"
    "  --every-offset       every byte of the code sections\n"
    "  --list-starts FILE   write the starts used to FILE\n"
    "Matching:\n"
    "  --mode strict        (default) every CRC, section bounds, tail bytes and\n"
    "                       references checked; ambiguous starts named nothing\n"
    "  --mode plugin        exactly the rule of the ZAV sigs plug-in\n"
    "Output (standard output):\n"
    "  --json | --csv       instead of the text table\n"
    "  --demangle           add the decoded names\n"
    "  --symbols OUT        write a copy of IMAGE with the names as symbols\n"
    "  --objcopy PATH       the objcopy that --symbols runs (default: mingw-w64's\n"
    "                       for PE, objcopy for ELF)\n"
    "  --help, --version\n";

namespace {

// The value after an option that takes one.
bool Value(int argc, char** argv, int* i, std::string* value, std::string* message) {
  if (*i + 1 >= argc) {
    *message = std::string(argv[*i]) + " needs a value";
    return false;
  }
  *value = argv[++*i];
  return true;
}

}  // namespace

ParseOutcome ParseOptions(int argc, char** argv, zav::scan::ScanRequest* request, std::string* message) {
  std::vector<std::string> paths;
  bool every_offset = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string value;
    if (arg == "--help" || arg == "-h") return ParseOutcome::kHelp;
    if (arg == "--version") return ParseOutcome::kVersion;
    if (arg == "--json") {
      request->format = ReportFormat::kJson;
    } else if (arg == "--csv") {
      request->format = ReportFormat::kCsv;
    } else if (arg == "--demangle") {
      request->demangle = true;
    } else if (arg == "--every-offset") {
      every_offset = true;
    } else if (arg == "--mode") {
      if (!Value(argc, argv, &i, &value, message)) return ParseOutcome::kError;
      if (value == "strict") {
        request->mode = MatchMode::kStrict;
      } else if (value == "plugin") {
        request->mode = MatchMode::kPlugin;
      } else {
        *message = "--mode is strict or plugin, not " + value;
        return ParseOutcome::kError;
      }
    } else if (arg == "--starts") {
      if (!Value(argc, argv, &i, &request->starts_file, message)) return ParseOutcome::kError;
    } else if (arg == "--list-starts") {
      if (!Value(argc, argv, &i, &request->list_starts, message)) return ParseOutcome::kError;
    } else if (arg == "--symbols") {
      if (!Value(argc, argv, &i, &request->symbols_out, message)) return ParseOutcome::kError;
    } else if (arg == "--objcopy") {
      if (!Value(argc, argv, &i, &request->objcopy, message)) return ParseOutcome::kError;
    } else if (arg.size() > 1 && arg[0] == '-') {
      *message = "unknown option " + arg;
      return ParseOutcome::kError;
    } else {
      paths.push_back(arg);
    }
  }
  if (every_offset && !request->starts_file.empty()) {
    *message = "--starts and --every-offset exclude each other";
    return ParseOutcome::kError;
  }
  if (paths.size() < 2) {
    *message = "an image and at least one signature file are needed";
    return ParseOutcome::kError;
  }
  request->starts = every_offset                      ? StartChoice::kEveryOffset
                    : !request->starts_file.empty() ? StartChoice::kFile
                                                    : StartChoice::kTraversal;
  request->image = paths[0];
  request->signatures.assign(paths.begin() + 1, paths.end());
  return ParseOutcome::kRun;
}
