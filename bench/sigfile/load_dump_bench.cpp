// Loading and dumping a large compressed signature file, as dravik does it,
// against a baseline that only inflates the same body and writes as many
// bytes as the dump has. Prints the ratio of the two and dravik's peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "dumper/tree_dump.h"
#include "sigfile/loadsig.h"
#include "sigfile/sig_format.h"
#include "sigfile/writer/random_draft.h"
#include "sigfile/writer/sig_writer.h"

extern char** environ;

namespace {

constexpr size_t kModules = 200000;

// dravik's peak resident memory, in KiB, when it loads `sig_path` and dumps
// it to `tree_path`; -1 if it failed. The figure of a child also covers what its
// parent held when it was started, so this runs while the benchmark is small.
long dravik_peak_kib(const std::string& sig_path, const std::string& tree_path) {
  std::string program = ZAV_DRAVIK;
  std::vector<char*> argv{&program[0], const_cast<char*>(sig_path.c_str()), const_cast<char*>(tree_path.c_str()),
                          nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  long peak = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) peak = usage.ru_maxrss;
  }
  posix_spawn_file_actions_destroy(&actions);
  return peak;
}

// The signature file and where the dumps go, made once. The draft of 200,000
// modules is built in a child process, so that this process stays small for
// the measurement of dravik's memory.
struct Workload {
  std::string folder;
  std::string sig_path;
  std::string tree_path;
  size_t body_offset = 0;  // of the compressed stream in the file
  size_t dump_size = 0;
  long dravik_peak = -1;

  Workload() {
    char folder_template[] = "/tmp/zavbench.XXXXXX";
    if (mkdtemp(folder_template) == nullptr) std::abort();
    folder = folder_template;
    sig_path = folder + "/large.sig";
    tree_path = folder + "/large.txt";
    body_offset = SIG_HEADER_SIZE + random_header(1, kModules, true).library_name.size();
    pid_t pid = fork();
    if (pid == 0) _exit(write_file() ? 0 : 1);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    dravik_peak = dravik_peak_kib(sig_path, tree_path);
  }
  ~Workload() {
    std::remove(sig_path.c_str());
    std::remove(tree_path.c_str());
    rmdir(folder.c_str());
  }

  bool write_file() const {
    std::string bytes;
    DraftError error;
    if (!write_signature(random_header(1, kModules, true), random_tree(1, kModules), WriteOptions{}, &bytes, &error))
      return false;
    std::FILE* file = std::fopen(sig_path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
  }
};

Workload& workload() {
  static Workload w;
  return w;
}

// What dravik does with a signature file and a tree file; notes the dump's size.
void load_and_dump(Workload& w) {
  SigHeader* header = load_signature(w.sig_path.c_str());
  if (header == nullptr) std::abort();
  std::FILE* tree = std::fopen(w.tree_path.c_str(), "wb");
  write_tree_dump(tree, *header->root);
  free_signature(header);
  w.dump_size = static_cast<size_t>(std::ftell(tree));
  std::fclose(tree);
}

// Inflates the body from the file, 1024 bytes at a time, into a buffer that is
// thrown away, then writes `dump_size` bytes in pieces of 64 KiB.
void inflate_and_write(const Workload& w) {
  std::FILE* in = std::fopen(w.sig_path.c_str(), "rb");
  std::fseek(in, static_cast<long>(w.body_offset), SEEK_SET);
  z_stream z{};
  inflateInit2(&z, -MAX_WBITS);
  unsigned char input[1024];
  static unsigned char output[32768];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (z.avail_in == 0) {
      z.avail_in = static_cast<uInt>(std::fread(input, 1, sizeof input, in));
      z.next_in = input;
      if (z.avail_in == 0) break;
    }
    z.next_out = output;
    z.avail_out = sizeof output;
    rc = inflate(&z, Z_NO_FLUSH);
    benchmark::DoNotOptimize(output);
  }
  inflateEnd(&z);
  std::fclose(in);
  std::FILE* out = std::fopen(w.tree_path.c_str(), "wb");
  static const std::string piece(65536, 'x');
  for (size_t left = w.dump_size; left != 0;) {
    size_t n = left < piece.size() ? left : piece.size();
    std::fwrite(piece.data(), 1, n, out);
    left -= n;
  }
  std::fclose(out);
}

void BM_LoadAndDump(benchmark::State& state) {
  Workload& w = workload();
  for (auto _ : state) load_and_dump(w);
  state.counters["dump_MiB"] = static_cast<double>(w.dump_size) / (1 << 20);
  state.counters["dravik_peak_MiB"] = static_cast<double>(w.dravik_peak) / 1024;
}
BENCHMARK(BM_LoadAndDump)->Unit(benchmark::kMillisecond);

void BM_InflateAndWriteBaseline(benchmark::State& state) {
  Workload& w = workload();
  if (w.dump_size == 0) load_and_dump(w);
  for (auto _ : state) inflate_and_write(w);
}
BENCHMARK(BM_InflateAndWriteBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!zav::bench::InitializeRepeatedAndInterleaved(argc, argv)) return 1;
  zav::bench::RunAndPrintRatio("BM_LoadAndDump", "BM_InflateAndWriteBaseline", "load and dump / inflate and write", "at most 2.0");
  return 0;
}
