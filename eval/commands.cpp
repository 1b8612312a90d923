/*
 * Runs the sigeval subcommands: listing the ground-truth functions of an image and its GNU ld link
 * map, scoring scan results against that truth, and summarizing scored results. Each command
 * parses its own arguments, loads its inputs, and prints its result on standard output only after
 * every input has loaded. The exit code is 2 for a bad command line, 1 for a failed input or a
 * missed target, and 0 otherwise.
 */
#include "eval/commands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/whole_file.h"
#include "eval/report/program_result.h"
#include "eval/report/summary.h"
#include "eval/score/scan_names.h"
#include "eval/score/scoring.h"
#include "eval/truth/truth.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/Error.h"
#include "sigbuild/code_length.h"

namespace zav::eval {

const char kUsage[] =
    "Usage: sigeval truth IMAGE MAP\n"
    "       sigeval starts IMAGE MAP\n"
    "       sigeval score [options] IMAGE MAP MODE=SCAN.json...\n"
    "         --program NAME --arch NAME --opt LEVEL   labels of the result\n"
    "         --library NAME      an evaluated library (\"libz\"); repeat for each\n"
    "         --min-length N      the signature files' minimum module length\n"
    "         --every-start SCAN.json  a scan given every function start\n"
    "         --signature SIG     a signature file the scans applied; repeat for each\n"
    "       sigeval report [options] RESULT.json...\n"
    "         --timings FILE      lines STEP<TAB>ARCH<TAB>SECONDS\n"
    "         --json FILE         the summary as JSON\n"
    "         --plot-data FILE    recall and precision per library, for the plot\n"
    "         --require MODE PRECISION RECALL  exit 1 below these percentages\n";

// The commands return this value directly, so a bad command line exits with 2.
int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

namespace {

// Returns 1 so that callers can write return fail(...) as their exit code.
int fail(const std::string& message) {
  std::fprintf(stderr, "sigeval: %s\n", message.c_str());
  return 1;
}

bool load_truth(const std::string& image_path, const std::string& map_path, std::vector<TruthFunction>* truth) {
  auto symbols = read_image_symbols(image_path);
  // The comma operator prints the error through fail, then returns false.
  if (!symbols) return fail(llvm::toString(symbols.takeError())), false;
  std::string map_text;
  if (!ReadWholeFile(map_path, &map_text)) return fail(map_path + ": cannot read the file"), false;
  const std::vector<MapInputSection> map = parse_link_map(map_text);
  if (map.empty()) return fail(map_path + ": no input sections (not a GNU ld map?)"), false;
  // Any machine name other than "i386" is treated as x86-64.
  const Machine machine = symbols->machine == "i386" ? Machine::kI386 : Machine::kX86_64;
  *truth = build_truth(*symbols, map, [machine](std::string_view bytes) { return code_length(machine, bytes); });
  return true;
}

bool load_scan(const std::string& path, ScanNames* scan) {
  std::string text;
  if (!ReadWholeFile(path, &text)) return fail(path + ": cannot read the file"), false;
  auto parsed = parse_scan_json(text);
  if (!parsed) return fail(path + ": " + llvm::toString(parsed.takeError())), false;
  *scan = std::move(*parsed);
  return true;
}

}  // namespace

int list_truth(const std::vector<std::string>& args, bool starts_only) {
  if (args.size() != 2) return usage();
  std::vector<TruthFunction> truth;
  if (!load_truth(args[0], args[1], &truth)) return 1;
  for (const TruthFunction& f : truth) {
    if (starts_only) {
      std::printf("0x%llx\n", static_cast<unsigned long long>(f.address));
      continue;
    }
    std::string names;
    for (const std::string& n : f.names) names += (names.empty() ? "" : " ") + n;
    // Writes one tab-separated line per function: address, size, code size, library ("-" when
    // none), member, kind, and the names joined by blanks.
    std::printf("0x%llx\t%llu\t%llu\t%s\t%s\t%s\t%s\n", static_cast<unsigned long long>(f.address),
                static_cast<unsigned long long>(f.size), static_cast<unsigned long long>(f.code_size),
                f.library.empty() ? "-" : f.library.c_str(),
                f.member.c_str(), function_kind(f).c_str(), names.c_str());
  }
  return 0;
}

int score(const std::vector<std::string>& args) {
  ProgramResult result;
  ScoreOptions options;
  std::string every_start_path;
  std::vector<std::string> signature_paths;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option is taken with its value only when a value follows. A trailing option falls through
    // to the "--" check and ends in usage.
    const bool has_value = i + 1 < args.size();
    if (a == "--program" && has_value) result.program = args[++i];
    else if (a == "--arch" && has_value) result.arch = args[++i];
    else if (a == "--opt" && has_value) result.opt = args[++i];
    else if (a == "--library" && has_value) options.libraries.insert(args[++i]);
    else if (a == "--min-length" && has_value) {
      // getAsInteger returns true when the text is not a decimal number that fits min_length.
      if (llvm::StringRef(args[++i]).getAsInteger(10, options.min_length))
        return fail("--min-length: '" + args[i] + "' is not a length");
    }
    else if (a == "--every-start" && has_value) every_start_path = args[++i];
    else if (a == "--signature" && has_value) signature_paths.push_back(args[++i]);
    else if (a.rfind("--", 0) == 0) return usage();
    else positional.push_back(a);
  }
  // At least IMAGE, MAP and one MODE=SCAN.json are required, along with at least one --library.
  if (positional.size() < 3 || options.libraries.empty()) return usage();
  result.min_length = options.min_length;
  std::vector<TruthFunction> truth;
  if (!load_truth(positional[0], positional[1], &truth)) return 1;
  ScanNames every_start;
  LossEvidence evidence;
  if (!every_start_path.empty()) {
    if (!load_scan(every_start_path, &every_start)) return 1;
    // evidence keeps pointers to every_start and signatures, which are locals that outlive every
    // score_scan call below.
    evidence.every_start = &every_start;
  }
  SignatureIndex signatures;
  if (!signature_paths.empty()) {
    std::string error;
    if (!signatures.load(signature_paths, &error)) return fail(error);
    evidence.signatures = &signatures;
  }
  for (size_t i = 2; i < positional.size(); ++i) {
    const size_t equals = positional[i].find('=');
    // A missing "=" or an empty MODE is a usage error. Scans are loaded and scored one at a time,
    // and a repeated MODE keeps the last score.
    if (equals == std::string::npos || equals == 0) return usage();
    ScanNames scan;
    if (!load_scan(positional[i].substr(equals + 1), &scan)) return 1;
    result.scans[positional[i].substr(0, equals)] = score_scan(truth, scan, options, evidence);
  }
  // This is printed only after every scan has been scored, so a failed scan leaves standard output
  // empty.
  std::fputs(program_result_json(result).c_str(), stdout);
  return 0;
}

int report(const std::vector<std::string>& args) {
  std::string timings_path, json_path, plot_path;
  Targets targets;
  bool check = false;
  std::vector<ProgramResult> results;
  // Options and result files are handled in one pass, so a result file that fails to load stops
  // the command before later arguments are examined.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    if (a == "--timings" && has_value) timings_path = args[++i];
    else if (a == "--json" && has_value) json_path = args[++i];
    else if (a == "--plot-data" && has_value) plot_path = args[++i];
    else if (a == "--require" && i + 3 < args.size()) {
      targets.mode = args[++i];
      for (double* percent : {&targets.precision, &targets.recall})
        if (llvm::StringRef(args[++i]).getAsDouble(*percent) || *percent < 0 || *percent > 100)
          return fail("--require: '" + args[i] + "' is not a percentage");
      check = true;
    } else if (a.rfind("--", 0) == 0) {
      return usage();
    } else {
      std::string text;
      if (!ReadWholeFile(a, &text)) return fail(a + ": cannot read the file");
      auto result = parse_program_result(text);
      if (!result) return fail(a + ": " + llvm::toString(result.takeError()));
      results.push_back(std::move(*result));
    }
  }
  if (results.empty()) return usage();
  std::string timings_text;
  // Without --timings, the empty text goes to parse_timings.
  if (!timings_path.empty() && !ReadWholeFile(timings_path, &timings_text)) return fail(timings_path + ": cannot read the file");
  const Summary summary = summarize(results, parse_timings(timings_text));
  // The table is printed before the files are written, so a write failure still leaves it on
  // standard output.
  std::fputs(summary_table(summary).c_str(), stdout);
  if (!json_path.empty() && !WriteWholeFile(json_path, summary_json(summary))) return fail(json_path + ": cannot write");
  if (!plot_path.empty() && !WriteWholeFile(plot_path, plot_data(summary))) return fail(plot_path + ": cannot write");
  if (!check) return 0;
  const std::vector<std::string> missed = missed_targets(summary, targets);
  for (const std::string& line : missed) std::fprintf(stderr, "sigeval: target missed: %s\n", line.c_str());
  // Each missed target is reported on standard error, and any one of them makes the exit code 1.
  return missed.empty() ? 0 : 1;
}

}  // namespace zav::eval
