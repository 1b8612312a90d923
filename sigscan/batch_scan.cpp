#include "sigscan/batch_scan.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include <llvm/Support/JSON.h>
#include <llvm/Support/raw_ostream.h>

#include "sigscan/pe_image.h"
#include "sigscan/start_finder.h"
#include "sigscan/start_seeds.h"

namespace zav::scan {
namespace {

using Clock = std::chrono::steady_clock;

void Say(std::FILE* messages, const std::string& text) { std::fprintf(messages, "sigscan: %s\n", text.c_str()); }

double SecondsSince(Clock::time_point began) { return std::chrono::duration<double>(Clock::now() - began).count(); }

// What one image gives the batch.
struct ImageOutcome {
  std::string report;  // its lines of the report
  std::string error;   // why it could not be scanned; "" when it was
  uint64_t bytes = 0;  // the image's size
  size_t named = 0;
};

// Every line of `text` with `prefix` before it.
std::string Prefixed(const std::string& prefix, const std::string& text) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size() - 1);
    out += prefix;
    out.append(text, at, end + 1 - at);
    at = end + 1;
  }
  return out;
}

// The scan of one image after another, reading only what every worker shares.
class ImageScanner {
 public:
  ImageScanner(const BatchRequest& request, const std::vector<LoadedSignature>& signatures,
               const std::vector<PluginTable>& plugin_tables)
      : request_(request), signatures_(signatures), plugin_tables_(plugin_tables) {
    context_.mode = request.scan.mode == MatchMode::kStrict ? "strict" : "plugin";
    for (const LoadedSignature& signature : signatures) context_.signatures.push_back(signature.file_name);
    context_.demangle = request.scan.demangle;
  }

  ImageOutcome Run(const std::string& path) const {
    const auto began = Clock::now();
    ImageOutcome outcome;
    std::unique_ptr<PeImage> image = PeImage::Open(path, &outcome.error);
    if (!image) return Failed(path, std::move(outcome));
    outcome.bytes = image->file_size();
    ScanResult result;
    ProcedureStarts starts;
    if (request_.scan.starts == StartChoice::kEveryOffset) {
      starts.rvas = EveryCodeOffset(*image);
    } else {
      StartSeeds seeds;
      if (!CollectSeeds(*image, path, &seeds, &outcome.error)) return Failed(path, std::move(outcome));
      starts = FindStarts(*image, seeds);
    }
    Scan(*image, signatures_, starts, request_.scan.mode, ProgressSink(), &result, request_.scan.min_fixed_bytes,
         &plugin_tables_);
    result.summary.seconds = SecondsSince(began);
    outcome.named = result.functions.size();
    outcome.report = Format(path, *image, result);
    return outcome;
  }

 private:
  std::string Format(const std::string& path, const PeImage& image, const ScanResult& result) const {
    ReportContext context = context_;
    context.image = path;
    context.machine = image.machine();
    if (request_.json_lines) {
      // A JSON writer escapes every line break inside a string, so the ones
      // left, and the indentation after them, are layout: without them the
      // object is one line.
      std::string line;
      bool indentation = false;
      for (char c : FormatReport(result, context, ReportFormat::kJson)) {
        indentation = c == '\n' || (indentation && c == ' ');
        if (!indentation) line += c;
      }
      return line + "\n";
    }
    std::string text;
    {
      // The demangler reports through a process-wide hook that the report
      // writer sets and restores: one report is formatted at a time with it.
      std::unique_lock<std::mutex> one_at_a_time(demangling_, std::defer_lock);
      if (context.demangle) one_at_a_time.lock();
      text = FormatReport(result, context, request_.scan.format);
    }
    if (request_.scan.format == ReportFormat::kCsv) {
      text.erase(0, text.find('\n') + 1);  // the header, written once for the batch
      return Prefixed(CsvField(path) + ",", text);
    }
    return Prefixed(path + ": ", text);
  }

  ImageOutcome Failed(const std::string& path, ImageOutcome outcome) const {
    if (request_.json_lines) {
      std::string line;
      llvm::raw_string_ostream out(line);
      llvm::json::OStream json(out);
      json.object([&] {
        json.attribute("image", llvm::json::fixUTF8(path));
        json.attribute("error", llvm::json::fixUTF8(outcome.error));
      });
      outcome.report = out.str() + "\n";
    }
    return outcome;
  }

  const BatchRequest& request_;
  const std::vector<LoadedSignature>& signatures_;
  const std::vector<PluginTable>& plugin_tables_;
  ReportContext context_;
  mutable std::mutex demangling_;
};

// The images handed to the workers, and their outcomes written by the worker
// that completes what is due: its own image's under !ordered, else every
// outcome from the next image to write on that is done. (No writer thread:
// on a busy machine each hand-over to one would wait for it to be scheduled.)
// Workers run at most kAhead images per worker beyond the last one written,
// so that a slow image holds back only that many reports.
class WorkQueue {
 public:
  using Writer = std::function<void(const ImageOutcome&)>;

  WorkQueue(size_t images, unsigned workers, bool ordered, Writer write)
      : images_(images), ahead_(size_t(workers) * kAhead), ordered_(ordered), write_(std::move(write)) {}

  // The next image for a worker, false when there is none left.
  bool Take(size_t* index) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [&] { return next_ == images_ || next_ < written_ + ahead_; });
    if (next_ == images_) return false;
    *index = next_++;
    return true;
  }

  void Done(size_t index, ImageOutcome outcome) {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.emplace(index, std::move(outcome));
    const size_t before = written_;
    // Under the lock: one outcome written at a time, in order.
    for (auto at = done_.begin(); at != done_.end() && (!ordered_ || at->first == written_); at = done_.erase(at)) {
      write_(at->second);
      ++written_;
    }
    const bool wrote = written_ != before;
    lock.unlock();
    if (wrote) room_.notify_all();
  }

 private:
  static constexpr size_t kAhead = 8;

  const size_t images_;
  const size_t ahead_;
  const bool ordered_;
  const Writer write_;
  std::mutex mutex_;
  std::condition_variable room_;
  size_t next_ = 0, written_ = 0;
  std::map<size_t, ImageOutcome> done_;
};

// The line "N of M images, R images/s, S s left" on a terminal, rewritten in place.
class ProgressLine {
 public:
  ProgressLine(std::FILE* messages, bool shown, size_t total)
      : messages_(messages), shown_(shown), total_(total), began_(Clock::now()) {}

  void Update(size_t done) {
    if (!shown_) return;
    const auto now = Clock::now();
    if (done < total_ && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    const double rate = done / std::max(SecondsSince(began_), 1e-3);
    std::fprintf(messages_, "\r\x1b[Ksigscan: %zu of %zu images, %.1f images/s, %.0f s left", done, total_, rate,
                 rate > 0 ? (total_ - done) / rate : 0.0);
    std::fflush(messages_);
    visible_ = true;
  }

  // Takes the line away before other messages.
  void Clear() {
    if (!visible_) return;
    std::fputs("\r\x1b[K", messages_);
    visible_ = false;
  }

 private:
  std::FILE* messages_;
  const bool shown_;
  const size_t total_;
  const Clock::time_point began_;
  Clock::time_point last_;
  bool visible_ = false;
};

}  // namespace

int RunBatch(const BatchRequest& request, std::FILE* report, std::FILE* messages) {
  const auto began = Clock::now();
  std::vector<std::string> skipped;
  const std::vector<LoadedSignature> signatures = LoadSignatureFiles(request.scan.signatures, &skipped);
  for (const std::string& reason : skipped) Say(messages, "warning: " + reason + "; skipped");
  if (signatures.empty()) {
    Say(messages, "no signature file could be loaded");
    return 1;
  }
  const std::vector<PluginTable> plugin_tables =
      request.scan.mode == MatchMode::kPlugin ? BuildPluginTables(signatures) : std::vector<PluginTable>();
  const ImageScanner scanner(request, signatures, plugin_tables);

  const size_t total = request.images.size();
  if (!request.json_lines && request.scan.format == ReportFormat::kCsv)
    std::fputs(request.scan.demangle ? "image,address,name,signature,size,demangled\n"
                                     : "image,address,name,signature,size\n",
               report);
  ProgressLine progress(messages, request.scan.progress, total);
  size_t written = 0, failed = 0, named = 0;
  uint64_t bytes = 0;
  const unsigned workers = static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>(request.jobs, total)));
  WorkQueue queue(total, workers, request.ordered, [&](const ImageOutcome& outcome) {
    std::fwrite(outcome.report.data(), 1, outcome.report.size(), report);
    if (!outcome.error.empty()) {
      ++failed;
      progress.Clear();
      Say(messages, outcome.error);
    }
    named += outcome.named;
    bytes += outcome.bytes;
    progress.Update(++written);
  });
  std::vector<std::thread> pool;
  for (unsigned k = 0; k < workers; ++k)
    pool.emplace_back([&] {
      size_t index = 0;
      while (queue.Take(&index)) queue.Done(index, scanner.Run(request.images[index]));
    });
  for (std::thread& worker : pool) worker.join();
  progress.Clear();

  const double seconds = SecondsSince(began);
  char summary[200];
  std::snprintf(summary, sizeof summary, "%zu images, %zu failed, %zu named, %.2f s, %.1f images/s, %.1f MB/s",
                total, failed, named, seconds, total / std::max(seconds, 1e-6),
                bytes / 1e6 / std::max(seconds, 1e-6));
  Say(messages, summary);
  return failed > 0 ? 1 : 0;
}

}  // namespace zav::scan
