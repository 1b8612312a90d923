/*
 * Runs one whole scan and reports it. It opens the image, loads the signature files and keeps
 * those that MadeForImage accepts for it. It then chooses procedure starts, can list them, scans,
 * writes the report to `report`, can add symbols, and prints a summary to `messages`. On the first
 * fatal failure it writes a "sigscan: " message and returns 1; otherwise it returns 0. Failures
 * are an unopenable image, no usable signature, no starts, or a list or symbol file that cannot be
 * written. Skipped signature files and names that could not become symbols are only warnings.
 */
#include "sigscan/scan_run.h"

#include <chrono>

#include "base/whole_file.h"
#include "sigscan/pe_image.h"
#include "sigscan/start_finder.h"
#include "sigscan/start_seeds.h"
#include "sigscan/starts_file.h"
#include "sigscan/symbol_writer.h"

namespace zav::scan {
namespace {

void Say(std::FILE* messages, const std::string& text) { std::fprintf(messages, "sigscan: %s\n", text.c_str()); }

// The starts of the request, or false after saying why not.
bool ChooseStarts(const ScanRequest& request, const PeImage& image, std::FILE* messages, ProcedureStarts* starts) {
  std::string error;
  // Every code offset and a starts file return from inside the switch. Traversal, and any value
  // not listed, goes on to collect seeds and find starts from them.
  switch (request.starts) {
    case StartChoice::kEveryOffset: starts->rvas = EveryCodeOffset(image); return true;
    case StartChoice::kFile: {
      std::string text;
      if (!ReadWholeFile(request.starts_file, &text)) {
        Say(messages, request.starts_file + ": cannot read the file");
        return false;
      }
      if (!ParseStarts(text, image, request.starts_file, &starts->rvas, &error)) {
        Say(messages, error);
        return false;
      }
      return true;
    }
    case StartChoice::kTraversal: break;
  }
  StartSeeds seeds;
  if (!CollectSeeds(image, request.image, &seeds, &error)) {
    Say(messages, error);
    return false;
  }
  *starts = FindStarts(image, seeds);
  return true;
}

std::string StartsText(const PeImage& image, const std::vector<uint32_t>& starts) {
  std::string text;
  char line[32];
  for (uint32_t rva : starts) {
    // Each start is written as its virtual address in hexadecimal, one per line. For example, RVA
    // 0x1000 with image base 0x400000 gives "0x401000".
    std::snprintf(line, sizeof line, "0x%llX\n", static_cast<unsigned long long>(image.AddressOf(rva)));
    text += line;
  }
  return text;
}

}  // namespace

int RunScan(const ScanRequest& request, std::FILE* report, std::FILE* messages) {
  const auto began = std::chrono::steady_clock::now();
  std::string error;
  std::unique_ptr<PeImage> image = PeImage::Open(request.image, &error);
  if (!image) {
    Say(messages, error);
    return 1;
  }

  std::vector<std::string> skipped;
  std::vector<LoadedSignature> loaded = LoadSignatureFiles(request.signatures, &skipped);
  for (const std::string& reason : skipped) Say(messages, "warning: " + reason + "; skipped");
  std::vector<LoadedSignature> signatures;
  for (size_t k = 0; k < loaded.size(); ++k) {
    if (MadeForImage(*loaded[k].header, *image, loaded[k].path, &error)) {
      signatures.push_back(std::move(loaded[k]));
    } else {
      Say(messages, "warning: " + error + "; skipped");
    }
  }
  if (signatures.empty()) {
    Say(messages, "no signature file could be loaded");
    return 1;
  }

  ScanResult result;
  ProcedureStarts starts;
  if (!ChooseStarts(request, *image, messages, &starts)) return 1;
  // The start list is written before the scan, and a failed write ends the run before any
  // scanning.
  if (!request.list_starts.empty() && !WriteWholeFile(request.list_starts, StartsText(*image, starts.rvas))) {
    Say(messages, request.list_starts + ": cannot write the file");
    return 1;
  }

  ProgressSink progress;
  // Without --progress the sink stays empty when passed to Scan.
  if (request.progress)
    // Only a run that lasts shows its progress.
    progress = [messages, began](uint64_t done, uint64_t total) {
      // Calls within a second of `began`, which includes loading, print nothing. "\r" rewrites the
      // same line, and the last call ends it with a newline.
      if (std::chrono::steady_clock::now() - began < std::chrono::seconds(1)) return;
      std::fprintf(messages, "\rsigscan: %llu of %llu starts tested", static_cast<unsigned long long>(done),
                   static_cast<unsigned long long>(total));
      if (done == total) std::fputc('\n', messages);
      std::fflush(messages);
    };
  Scan(*image, signatures, starts, request.mode, progress, &result, request.min_fixed_bytes);
  // The measured time covers loading, choosing starts and scanning, but not the report or the
  // symbols.
  result.summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

  ReportContext context;
  context.image = request.image;
  context.machine = image->machine();
  // Any mode other than kStrict is reported as "plugin".
  context.mode = request.mode == MatchMode::kStrict ? "strict" : "plugin";
  // File names are added in the order of the kept files passed to Scan, which the report's
  // signature indices refer to.
  for (const LoadedSignature& signature : signatures) context.signatures.push_back(signature.file_name);
  context.demangle = request.demangle;
  const std::string text = FormatReport(result, context, request.format);
  // The report is written before the symbols, so a symbol failure returns 1 with the report
  // already out.
  std::fwrite(text.data(), 1, text.size(), report);

  if (!request.symbols_out.empty()) {
    size_t skipped = 0;
    if (!WriteSymbols(*image, request.image, result.functions, FindObjcopy(*image, request.objcopy),
                      request.symbols_out, &skipped, &error)) {
      Say(messages, error);
      return 1;
    }
    if (skipped > 0) Say(messages, "warning: " + std::to_string(skipped) + " names could not be added as symbols");
  }

  char summary[160];
  // This counts the starts chosen here, not ScanSummary::starts.
  std::snprintf(summary, sizeof summary, "%zu starts, %zu named, %zu ambiguous, %zu conflicts, %.2f s",
                starts.rvas.size(), result.functions.size(), result.ambiguous.size(), result.conflicts.size(),
                result.summary.seconds);
  Say(messages, summary);
  return 0;
}

}  // namespace zav::scan
