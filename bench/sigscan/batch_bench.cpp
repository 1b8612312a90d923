// sigscan on a corpus of real PE images (by default the x86-64 DLLs and
// programs of wine): one batch with -j 1, one with -j 2, and one sigscan
// process per image as a shell loop runs it (on a sample), all with the same
// signature files and all measured in this run. Wall time: a batch's point is to use
// more than one core, and the processes' work is not this process's.
//
// Usage: sigscan_batch_bench [CORPUS_FOLDER] [benchmark flags]
#include <benchmark/benchmark.h>

#include <llvm/ADT/Optional.h>
#include <llvm/Support/FileSystem.h>
#include <llvm/Support/Program.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../ratio_reporter.h"
#include "bench_signatures.h"
#include "sigscan/image_list.h"

namespace {

// One process per image costs tens of times a batch's time per image: that
// side runs on every kSampleEvery-th image, and its time is scaled to the
// whole corpus by the number of images.
constexpr size_t kSampleEvery = 10;

struct Corpus {
  std::vector<std::string> images;
  std::vector<std::string> sample;  // every kSampleEvery-th image
  std::string list_file;  // the images, one per line
  uint64_t bytes = 0;
};

Corpus& TheCorpus() {
  static Corpus corpus;
  return corpus;
}

// Runs sigscan with `args` (reports and messages to /dev/null); the child's
// peak memory in KiB, 0 when it failed to run.
uint64_t RunSigscan(const std::vector<std::string>& args) {
  std::vector<llvm::StringRef> argv = {ZAV_SIGSCAN};
  argv.insert(argv.end(), args.begin(), args.end());
  const llvm::Optional<llvm::StringRef> quiet("/dev/null");
  llvm::Optional<llvm::sys::ProcessStatistics> statistics;
  std::string error;
  // Exit code 1 (an image that is no PE image after all) is a result, not a failure.
  const int code = llvm::sys::ExecuteAndWait(ZAV_SIGSCAN, argv, llvm::None, {quiet, quiet, quiet}, 0, 0, &error,
                                             nullptr, &statistics);
  return code >= 0 && code <= 1 && statistics ? statistics->PeakMemory : 0;
}

void Report(benchmark::State& state, size_t images, uint64_t bytes, uint64_t peak_kib) {
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
  state.counters["images/s"] = benchmark::Counter(double(state.iterations() * images), benchmark::Counter::kIsRate);
  state.counters["peak_MiB"] = double(peak_kib) / 1024;
}

void Batch(benchmark::State& state, int jobs) {
  std::vector<std::string> args = {"--jsonl", "-j", std::to_string(jobs), "--images", TheCorpus().list_file};
  const std::vector<std::string> signatures = BenchSignatures();
  args.insert(args.end(), signatures.begin(), signatures.end());
  uint64_t peak = 0;
  for (auto _ : state) {
    peak = RunSigscan(args);
    if (peak == 0) state.SkipWithError("sigscan failed");
  }
  Report(state, TheCorpus().images.size(), TheCorpus().bytes, peak);
}

void OneProcessPerImage(benchmark::State& state) {
  const std::vector<std::string> signatures = BenchSignatures();
  const std::vector<std::string>& sample = TheCorpus().sample;
  uint64_t peak = 0, bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const std::string& image : sample) {
      std::vector<std::string> args = {"--json", image};
      args.insert(args.end(), signatures.begin(), signatures.end());
      peak = std::max(peak, RunSigscan(args));
      uint64_t size = 0;
      if (!llvm::sys::fs::file_size(image, size)) bytes += size;
    }
  }
  Report(state, sample.size(), bytes, peak);
}

}  // namespace

int main(int argc, char** argv) {
  // A folder before the benchmark's flags is the corpus.
  std::string folder = ZAV_BENCH_CORPUS;
  if (argc > 1 && argv[1][0] != '-') {
    folder = argv[1];
    argv[1] = argv[0];
    --argc;
    ++argv;
  }
  Corpus& corpus = TheCorpus();
  zav::scan::ImageSources sources;
  sources.paths = {folder};
  sources.recursive = true;
  std::string error;
  if (!zav::scan::CollectImages(sources, &corpus.images, &error) || corpus.images.empty()) {
    std::fprintf(stderr, "sigscan_batch_bench: no PE images in %s %s\n", folder.c_str(), error.c_str());
    return 1;
  }
  std::string list;
  for (size_t k = 0; k < corpus.images.size(); ++k) {
    const std::string& image = corpus.images[k];
    if (k % kSampleEvery == 0) corpus.sample.push_back(image);
    uint64_t size = 0;
    if (!llvm::sys::fs::file_size(image, size)) corpus.bytes += size;
    list += image + "\n";
  }
  corpus.list_file = "/tmp/sigscan_batch_bench_images.txt";
  if (std::FILE* out = std::fopen(corpus.list_file.c_str(), "w")) {
    std::fwrite(list.data(), 1, list.size(), out);
    std::fclose(out);
  }
  std::printf("corpus: %zu images, %.1f MB, %zu signature files; one process per image on %zu of them\n",
              corpus.images.size(), corpus.bytes / 1e6, BenchSignatures().size(), corpus.sample.size());

  for (benchmark::internal::Benchmark* run : {benchmark::RegisterBenchmark("BatchJobs1", Batch, 1),
                                               benchmark::RegisterBenchmark("BatchJobs2", Batch, 2),
                                               benchmark::RegisterBenchmark("OneProcessPerImage", OneProcessPerImage)})
    run->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
  if (!zav::bench::InitializeRepeatedAndInterleaved(argc, argv)) return 1;
  zav::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("-j 2 against -j 1 (median wall time): %.2f times as fast (target: at least 1.8)\n",
              reporter.RealRatio("BatchJobs1", "BatchJobs2"));
  std::printf("one process per image against -j 1 (median wall time per image): %.2f times as long (target: above 1)\n",
              reporter.RealRatio("OneProcessPerImage", "BatchJobs1") * double(corpus.images.size()) /
                  double(corpus.sample.size()));
  llvm::sys::fs::remove(corpus.list_file);
  return 0;
}
