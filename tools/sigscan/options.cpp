/*
 * Turns the argument vector into a Command that describes either one image scan or a batch.
 * ParseOptions reads the arguments once. It fills the scan request, the image sources and the
 * batch settings, marks batch mode whenever a batch-only option appears, and collects the plain
 * arguments. It then splits those arguments into images and signature files, derives the start
 * choice and checks the combination. Value and Jobs read option values, and CheckBatch refuses
 * single-image options in a batch.
 */
#include "options.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

using zav::scan::MatchMode;
using zav::scan::ReportFormat;
using zav::scan::StartChoice;

// Printed alone on standard output for --help, and on standard error after the message of any
// parse fault.
const char kUsageText[] =
    "Usage: sigscan [options] IMAGE SIG...\n"
    "       sigscan [options] --sig SIG [--sig SIG]... IMAGE|FOLDER...\n"
    "       sigscan [options] --images LIST SIG...\n"
    "Names the library functions of Windows executables and DLLs (PE32 i386 or\n"
    "PE32+ x86-64) or of Linux executables (ELF i386 or x86-64, static or\n"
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
    "  --min-fixed N        strict: a module that fixes fewer bytes names only with\n"
    "                       evidence beside it (default 32; 0: never asked)\n"
    "Many images (the signature files loaded once):\n"
    "  --sig SIG            a signature file; the other arguments are then images\n"
    "  --images LIST        the images named in LIST, one per line ('-': standard input)\n"
    "  --recursive          a folder gives the PE files of its subfolders too\n"
    "  -j N, --jobs N       scan N images at once (default: the number of cores)\n"
    "  --unordered          reports as the images are done, not in their order\n"
    "  --jsonl              one JSON object per image per line\n"
    "Output (standard output):\n"
    "  --json | --csv       instead of the text table (--json: one image only)\n"
    "  --demangle           add the decoded names (Itanium names too)\n"
    "  --symbols OUT        write a copy of IMAGE with the names as symbols\n"
    "  --objcopy PATH       the objcopy that --symbols runs (default: mingw-w64's\n"
    "                       for PE, objcopy for ELF)\n"
    "  --help, --version\n";

namespace {

// The value after an option that takes one.
bool Value(int argc, char** argv, int* i, std::string* value, std::string* message) {
  // Fails when the option is the last argument. On success it advances *i past the value, so the
  // main loop never reads the value as an argument of its own.
  if (*i + 1 >= argc) {
    *message = std::string(argv[*i]) + " needs a value";
    return false;
  }
  *value = argv[++*i];
  return true;
}

bool Jobs(const std::string& value, unsigned* jobs, std::string* message) {
  char* end = nullptr;
  const unsigned long n = std::strtoul(value.c_str(), &end, 10);
  // Refuses an empty value, trailing characters as in "8x", zero, and counts above 1024. A
  // negative value wraps to a huge number in strtoul and so exceeds 1024.
  if (value.empty() || *end != '\0' || n == 0 || n > 1024) {
    *message = "-j takes a number of images from 1 to 1024, not " + value;
    return false;
  }
  *jobs = static_cast<unsigned>(n);
  return true;
}

// The options that belong to one image, refused in a batch.
bool CheckBatch(const Command& command, std::string* message) {
  const zav::scan::ScanRequest& scan = command.batch.scan;
  // Only the first single-image option found, in this order, is named in the message. --json
  // points to --jsonl, and the others point to one run per image.
  const char* single = !scan.starts_file.empty()   ? "--starts"
                       : !scan.list_starts.empty() ? "--list-starts"
                       : !scan.symbols_out.empty() ? "--symbols"
                       : scan.format == ReportFormat::kJson ? "--json"
                                                            : nullptr;
  if (single) {
    *message = std::string(single) + " is for one image; with many, use " +
               (scan.format == ReportFormat::kJson ? "--jsonl" : "it once per image");
    return false;
  }
  if (command.sources.paths.empty() && command.sources.list_files.empty()) {
    *message = "no image named";
    return false;
  }
  return true;
}

}  // namespace

// Reads the arguments left to right and returns at the first fault, so a bad option before --help
// gives kError rather than kHelp. Value options overwrite earlier ones, except --sig and --images,
// which accumulate.
ParseOutcome ParseOptions(int argc, char** argv, Command* command, std::string* message) {
  zav::scan::ScanRequest* request = &command->batch.scan;
  std::vector<std::string> paths;
  bool every_offset = false;
  bool many = false;  // an option of batches was given
  bool jobs_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string value;
    if (arg == "--help" || arg == "-h") return ParseOutcome::kHelp;
    if (arg == "--version") return ParseOutcome::kVersion;
    if (arg == "--json") {
      request->format = ReportFormat::kJson;
    } else if (arg == "--csv") {
      request->format = ReportFormat::kCsv;
    } else if (arg == "--jsonl") {
      // --jsonl, --recursive, --unordered, --sig, --images and both forms of -j mark the run as a
      // batch; the other options do not.
      command->batch.json_lines = many = true;
    } else if (arg == "--demangle") {
      request->demangle = true;
    } else if (arg == "--every-offset") {
      every_offset = true;
    } else if (arg == "--recursive") {
      command->sources.recursive = many = true;
    } else if (arg == "--unordered") {
      command->batch.ordered = false;
      many = true;
    } else if (arg == "--sig") {
      if (!Value(argc, argv, &i, &value, message)) return ParseOutcome::kError;
      request->signatures.push_back(value);
      many = true;
    } else if (arg == "--images") {
      if (!Value(argc, argv, &i, &value, message)) return ParseOutcome::kError;
      command->sources.list_files.push_back(value);
      many = true;
    } else if (arg == "-j" || arg == "--jobs") {
      if (!Value(argc, argv, &i, &value, message) || !Jobs(value, &command->batch.jobs, message))
        return ParseOutcome::kError;
      jobs_given = many = true;
    } else if (arg.size() > 2 && arg.compare(0, 2, "-j") == 0) {
      if (!Jobs(arg.substr(2), &command->batch.jobs, message)) return ParseOutcome::kError;
      jobs_given = many = true;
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
    } else if (arg == "--min-fixed") {
      if (!Value(argc, argv, &i, &value, message)) return ParseOutcome::kError;
      char* end = nullptr;
      const unsigned long bytes = std::strtoul(value.c_str(), &end, 10);
      // strtoul accepts a leading minus and wraps it, so '-' is refused by hand. The limit of
      // 65535 keeps the value within what the request's field is given.
      if (value.empty() || *end != '\0' || value[0] == '-' || bytes > 0xFFFF) {
        *message = "--min-fixed takes a number of bytes up to 65535, not " + value;
        return ParseOutcome::kError;
      }
      request->min_fixed_bytes = static_cast<uint32_t>(bytes);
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
  // The two explicit choices exclude each other, so this order picks whichever one was given, and
  // traversal otherwise.
  request->starts = every_offset                      ? StartChoice::kEveryOffset
                    : !request->starts_file.empty() ? StartChoice::kFile
                                                    : StartChoice::kTraversal;
  // Which arguments are images: all of them once --sig names the signature
  // files, none with a list of images, else the first.
  auto first_signature = paths.begin();
  // "a.exe x.sig y.sig" gives the image a.exe and the signatures x.sig and y.sig. "--sig s a b"
  // gives the images a and b. "--images L x.sig" gives no path images and the signature x.sig.
  if (!request->signatures.empty()) {
    first_signature = paths.end();
  } else if (command->sources.list_files.empty() && !paths.empty()) {
    ++first_signature;
  }
  command->sources.paths.assign(paths.begin(), first_signature);
  request->signatures.insert(request->signatures.end(), first_signature, paths.end());
  // With --sig, this list is not empty even when no image follows; CheckBatch reports that case
  // later as "no image named".
  if (request->signatures.empty()) {
    *message = "an image and at least one signature file are needed";
    return ParseOutcome::kError;
  }
  command->is_batch = many;
  if (many) {
    if (!CheckBatch(*command, message)) return ParseOutcome::kError;
    // hardware_concurrency may report 0, so at least one job is kept.
    if (!jobs_given) command->batch.jobs = std::max(1u, std::thread::hardware_concurrency());
    return ParseOutcome::kRun;
  }
  if (command->sources.paths.empty()) {
    *message = "an image and at least one signature file are needed";
    return ParseOutcome::kError;
  }
  // In one-image mode, sources.paths holds exactly the first plain argument, since no --sig or
  // --images was given.
  request->image = command->sources.paths.front();
  return ParseOutcome::kRun;
}
