// Speed of the tree text reader and matcher on a signature file of a made-up
// run-time library: its tree is written with sigpack, dumped by dravik and
// loaded with LoadTreeText, as the plug-in does it.
//
//   MatchAt            one call per iteration, at the next of 100,000 procedure
//                      starts ("named": the share of calls that found a module)
//   PlainWalk          the same calls with the walk as described, record by record
//   LoadTreeText       the dump file into a table (and freed again)
//   ReadAndCountLines  the same file read into memory and its lines counted
//
// After the runs it prints the two ratios that matter, measured in this run:
// MatchAt against the plain walk (target: at least 20 times faster) and
// LoadTreeText against reading and counting (target: at most 3 times slower).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"

#include "plain_walk.h"
#include "treematch/match_at.h"
#include "treematch/tree_table.h"
#include "synthetic_library.h"

namespace {

constexpr size_t kFunctions = 110000;
constexpr size_t kProcedures = 100000;
constexpr unsigned kCopiedPercent = 30;

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool WriteFile(const std::string& path, const std::string& text) {
  std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "wb"));
  return file && std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
}

size_t FileSize(const std::string& path) {
  std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return 0;
  return static_cast<size_t>(std::ftell(file.get()));
}

bool Run(const std::string& command) {
  if (std::system(command.c_str()) == 0) return true;
  std::fprintf(stderr, "failed: %s\n", command.c_str());
  return false;
}

// The library's files in a fresh temporary folder, removed with it.
struct Workspace {
  Workspace() = default;
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;
  ~Workspace() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }

  std::string folder;
  std::string dump;  // dravik's tree dump of the library
};

bool PrepareWorkspace(const SyntheticLibrary& library, Workspace& space) {
  char pattern[] = "/tmp/treematch_bench.XXXXXX";
  if (!mkdtemp(pattern)) return false;
  space.folder = pattern;
  const std::string report = space.folder + "/report.txt", tree = space.folder + "/tree.txt",
                    sig = space.folder + "/library.sig";
  space.dump = space.folder + "/dump.txt";
  return WriteFile(report, LibraryReport(library.functions.size())) && WriteFile(tree, library.tree_dump) &&
         Run("'" ZAV_SIGPACK "' '" + report + "' '" + tree + "' '" + sig + "'") &&
         Run("'" ZAV_DRAVIK "' '" + sig + "' '" + space.dump + "' > /dev/null 2>&1");
}

template <typename Match>
void MatchEveryStart(benchmark::State& state, const TreeTable& table, const AnalysedFile& file, Match match) {
  const uint8_t* const begin = file.bytes.data();
  const uint8_t* const end = begin + file.bytes.size();
  size_t next = 0;
  size_t named = 0;
  for (auto _ : state) {
    const TreeRecord* found = match(begin + file.starts[next], end, table);
    benchmark::DoNotOptimize(found);
    named += found != nullptr;
    if (++next == file.starts.size()) next = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.counters["named"] = benchmark::Counter(static_cast<double>(named) / static_cast<double>(state.iterations()));
}

void LoadTable(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    TreeTable* table = LoadTreeText(path.c_str());
    if (!table) state.SkipWithError("LoadTreeText failed");
    benchmark::DoNotOptimize(table);
    FreeTreeTable(table);
  }
}

void ReadAndCountLines(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    std::fseek(file.get(), 0, SEEK_END);
    const long size = std::ftell(file.get());
    std::fseek(file.get(), 0, SEEK_SET);
    std::unique_ptr<char[]> text(new char[static_cast<size_t>(size)]);
    const size_t read = std::fread(text.get(), 1, static_cast<size_t>(size), file.get());
    size_t lines = 0;
    for (const char* end = text.get() + read, *lf = text.get();
         (lf = static_cast<const char*>(std::memchr(lf, '\n', static_cast<size_t>(end - lf)))); ++lf) {
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!zav::bench::InitializeRepeatedAndInterleaved(argc, argv)) return 1;

  const SyntheticLibrary library = MakeLibrary(kFunctions, 1);
  Workspace space;
  if (!PrepareWorkspace(library, space)) return 1;
  const TreeTableOwner table(LoadTreeText(space.dump.c_str()));
  if (!table) {
    std::fprintf(stderr, "cannot load %s\n", space.dump.c_str());
    return 1;
  }
  const AnalysedFile file = MakeAnalysedFile(library, kProcedures, kCopiedPercent, 2);
  std::printf("tree dump: %zu bytes; table: %u records, depth up to %u, %zu bytes; %zu procedure starts\n",
              FileSize(space.dump), table->count, table->max_depth, table->memory_size, file.starts.size());

  benchmark::RegisterBenchmark("MatchAt", [&](benchmark::State& state) {
    MatchEveryStart(state, *table, file, [](const uint8_t* p, const uint8_t* end, const TreeTable& t) {
      return MatchAt(p, end, &t);
    });
  })->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("PlainWalk", [&](benchmark::State& state) {
    MatchEveryStart(state, *table, file, PlainMatchAt);
  })->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("LoadTreeText", [&](benchmark::State& state) { LoadTable(state, space.dump); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ReadAndCountLines", [&](benchmark::State& state) {
    ReadAndCountLines(state, space.dump);
  })->Unit(benchmark::kMillisecond);

  zav::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double match_speedup = reporter.Ratio("PlainWalk", "MatchAt");
  const double load_cost = reporter.Ratio("LoadTreeText", "ReadAndCountLines");
  if (match_speedup > 0) {
    std::printf("MatchAt is %.0f times as fast as the plain walk (target: at least 20)\n", match_speedup);
  }
  if (load_cost > 0) {
    std::printf("LoadTreeText takes %.2f times as long as reading and counting lines (target: at most 3)\n",
                load_cost);
  }
  return 0;
}
