#include "sigscan/scan_run.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include "sigscan/pe_image.h"
#include "sigscan/start_finder.h"
#include "sigscan/start_seeds.h"
#include "sigscan/starts_file.h"
#include "sigscan/symbol_writer.h"

namespace zav::scan {
namespace {

void Say(std::FILE* messages, const std::string& text) { std::fprintf(messages, "sigscan: %s\n", text.c_str()); }

bool ReadText(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return !in.bad();
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return !out.fail();
}

// The starts of the request, or false after saying why not.
bool ChooseStarts(const ScanRequest& request, const PeImage& image, std::FILE* messages,
                  std::vector<uint32_t>* starts, std::vector<StartSeeds::Extent>* extents, uint64_t* instructions) {
  std::string error;
  switch (request.starts) {
    case StartChoice::kEveryOffset: *starts = EveryCodeOffset(image); return true;
    case StartChoice::kFile: {
      std::string text;
      if (!ReadText(request.starts_file, &text)) {
        Say(messages, request.starts_file + ": cannot read the file");
        return false;
      }
      if (!ParseStarts(text, image, request.starts_file, starts, &error)) {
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
  FoundStarts found = FindStarts(image, seeds);
  *starts = std::move(found.rvas);
  *extents = std::move(seeds.extents);
  *instructions = found.instructions;
  return true;
}

std::string StartsText(const PeImage& image, const std::vector<uint32_t>& starts) {
  std::string text;
  char line[32];
  for (uint32_t rva : starts) {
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

  std::vector<LoadedSignature> signatures;
  for (const std::string& path : request.signatures) {
    LoadedSignature loaded;
    if (LoadSignatureFile(path, &loaded, &error) && MadeForImage(*loaded.header, *image, path, &error)) {
      signatures.push_back(std::move(loaded));
    } else {
      Say(messages, "warning: " + error + "; skipped");
    }
  }
  if (signatures.empty()) {
    Say(messages, "no signature file could be loaded");
    return 1;
  }

  ScanResult result;
  std::vector<uint32_t> starts;
  std::vector<StartSeeds::Extent> extents;
  if (!ChooseStarts(request, *image, messages, &starts, &extents, &result.summary.instructions)) return 1;
  if (!request.list_starts.empty() && !WriteText(request.list_starts, StartsText(*image, starts))) {
    Say(messages, request.list_starts + ": cannot write the file");
    return 1;
  }

  ProgressSink progress;
  if (request.progress)
    // Only a run that lasts shows its progress.
    progress = [messages, began](uint64_t done, uint64_t total) {
      if (std::chrono::steady_clock::now() - began < std::chrono::seconds(1)) return;
      std::fprintf(messages, "\rsigscan: %llu of %llu starts tested", static_cast<unsigned long long>(done),
                   static_cast<unsigned long long>(total));
      if (done == total) std::fputc('\n', messages);
      std::fflush(messages);
    };
  Scan(*image, signatures, starts, request.mode, progress, &result, extents);
  result.summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

  ReportContext context;
  context.image = request.image;
  context.machine = image->machine();
  context.mode = request.mode == MatchMode::kStrict ? "strict" : "plugin";
  for (const LoadedSignature& signature : signatures) context.signatures.push_back(signature.file_name);
  context.demangle = request.demangle;
  const std::string text = FormatReport(result, context, request.format);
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
  std::snprintf(summary, sizeof summary, "%zu starts, %zu named, %zu ambiguous, %zu conflicts, %.2f s",
                starts.size(), result.functions.size(), result.ambiguous.size(), result.conflicts.size(),
                result.summary.seconds);
  Say(messages, summary);
  return 0;
}

}  // namespace zav::scan
