// sigscan's whole run (image, starts, signature files, strict matching,
// report) on a large program, against the floor of decoding every instruction
// of its code sections once with Zydis, both measured in this run; and the
// peak memory of the sigscan program on the same input. Built twice: on a
// large PE program and on a large static ELF program (ZAV_BENCH_IMAGE).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "bench_signatures.h"
#include "sigscan/instruction_decoder.h"
#include "sigscan/pe_image.h"
#include "sigscan/scan_run.h"

namespace {

// The image read, and every byte of its code sections decoded as one
// instruction after another (an undecodable byte is stepped over).
void DecodeFloor(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    auto image = zav::scan::PeImage::Open(ZAV_BENCH_IMAGE, &error);
    const zav::scan::InstructionDecoder decoder(image->machine());
    uint64_t instructions = 0;
    for (const zav::scan::ImageSection& section : image->sections()) {
      if (!section.code) continue;
      const uint8_t* bytes = image->file_data() + section.file_offset;
      for (size_t at = 0; at < section.size; ++instructions) {
        const zav::scan::DecodedStep step = decoder.Step(bytes + at, section.size - at);
        at += step.length ? step.length : 1;
      }
    }
    benchmark::DoNotOptimize(instructions);
  }
}

void WholeScan(benchmark::State& state) {
  zav::scan::ScanRequest request;
  request.image = ZAV_BENCH_IMAGE;
  request.signatures = BenchSignatures();
  request.format = zav::scan::ReportFormat::kJson;
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) benchmark::DoNotOptimize(zav::scan::RunScan(request, sink, sink));
  std::fclose(sink);
}

// The peak resident memory of one run of the sigscan program, in KiB.
long PeakMemoryOfProgram() {
  std::vector<std::string> words = {ZAV_SIGSCAN, "--json", ZAV_BENCH_IMAGE};
  for (const std::string& path : BenchSignatures()) words.push_back(path);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);  // the child must not write what this process has buffered
  const pid_t child = fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (child < 0 || wait4(child, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  if (!zav::bench::InitializeRepeatedAndInterleaved(argc, argv)) return 1;
  std::string error;
  auto image = zav::scan::PeImage::Open(ZAV_BENCH_IMAGE, &error);
  if (!image) {
    std::fprintf(stderr, "%s\n(build the target sigscan_bench_inputs first)\n", error.c_str());
    return 1;
  }
  size_t code = 0;
  for (const zav::scan::ImageSection& section : image->sections())
    if (section.code) code += section.size;
  std::printf("image: %s, %zu bytes of code; %zu signature files\n", ZAV_BENCH_IMAGE, code, BenchSignatures().size());

  benchmark::RegisterBenchmark("DecodeFloor", DecodeFloor)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("WholeScan", WholeScan)->Unit(benchmark::kMillisecond);
  zav::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double ratio = reporter.Ratio("WholeScan", "DecodeFloor");
  if (ratio > 0) std::printf("sigscan takes %.2f times as long as decoding every instruction once (target: at most 2)\n", ratio);
  const long peak = PeakMemoryOfProgram();
  if (peak > 0) std::printf("sigscan's peak memory: %.1f MiB\n", peak / 1024.0);
  return 0;
}
