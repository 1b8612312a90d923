// sigbuild on a large x86-64 library against the floor of any tool that reads
// the same archive with LLVM and writes the same compressed file: every member
// opened as an object, every byte of every section, every symbol's name and
// every relocation with its target's name, plus zlib's deflate, at the level
// sigbuild uses, of the uncompressed file that sigbuild makes of the library.
// Prints the ratio of the two against its target. Built twice: on mingw-w64's
// libstdc++.a (COFF) and on glibc's libc.a (ELF), the library named by
// ZAV_BENCH_LIBRARY, with the target ZAV_BENCH_TARGET.
#include <benchmark/benchmark.h>
#include <llvm/Object/Archive.h>
#include <llvm/Object/COFF.h>
#include <llvm/Object/ELFObjectFile.h>
#include <llvm/Support/MemoryBuffer.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/ratio_reporter.h"
#include "sigbuild/sig_build.h"
#include "sigfile/writer/deflate_body.h"

namespace {

const char kLibrary[] = ZAV_BENCH_LIBRARY;

template <typename T>
T must(llvm::Expected<T> value) {
  if (!value) {
    std::fprintf(stderr, "%s\n", llvm::toString(value.takeError()).c_str());
    std::abort();
  }
  return std::move(*value);
}

size_t read_object(const llvm::object::COFFObjectFile& object) {
  size_t touched = 0;
  for (uint32_t number = 1; number <= object.getNumberOfSections(); ++number) {
    const llvm::object::coff_section* section = must(object.getSection(static_cast<int32_t>(number)));
    llvm::ArrayRef<uint8_t> bytes;
    if (llvm::Error error = object.getSectionContents(section, bytes)) std::abort();
    // Reading a section is reading its bytes: the sum brings every page in.
    for (uint8_t byte : bytes) touched += byte;
    for (const llvm::object::coff_relocation& relocation : object.getRelocations(section))
      touched += must(object.getSymbolName(must(object.getSymbol(relocation.SymbolTableIndex)))).size();
  }
  for (uint32_t index = 0; index < object.getNumberOfSymbols();) {
    llvm::object::COFFSymbolRef symbol = must(object.getSymbol(index));
    touched += must(object.getSymbolName(symbol)).size();
    index += 1 + symbol.getNumberOfAuxSymbols();
  }
  return touched;
}

// An ELF object through LLVM's generic interface, which its ELF reader serves
// directly.
size_t read_elf_object(const llvm::object::ELFObjectFileBase& object) {
  size_t touched = 0;
  for (const llvm::object::SectionRef& section : object.sections()) {
    for (char byte : must(section.getContents())) touched += static_cast<uint8_t>(byte);
    for (const llvm::object::RelocationRef& relocation : section.relocations()) {
      llvm::object::symbol_iterator target = relocation.getSymbol();
      if (target != object.symbol_end()) touched += must(target->getName()).size();
    }
  }
  for (const llvm::object::SymbolRef& symbol : object.symbols()) touched += must(symbol.getName()).size();
  return touched;
}

size_t read_with_llvm_alone() {
  std::unique_ptr<llvm::MemoryBuffer> file =
      std::move(*llvm::MemoryBuffer::getFile(kLibrary, /*IsText=*/false, /*RequiresNullTerminator=*/false));
  std::unique_ptr<llvm::object::Binary> binary = must(llvm::object::createBinary(file->getMemBufferRef()));
  const auto& archive = llvm::cast<llvm::object::Archive>(*binary);
  llvm::Error error = llvm::Error::success();
  size_t touched = 0;
  for (const llvm::object::Archive::Child& child : archive.children(error)) {
    std::unique_ptr<llvm::object::Binary> member = must(llvm::object::createBinary(must(child.getMemoryBufferRef())));
    if (const auto* object = llvm::dyn_cast<llvm::object::COFFObjectFile>(member.get())) touched += read_object(*object);
    if (const auto* object = llvm::dyn_cast<llvm::object::ELFObjectFileBase>(member.get()))
      touched += read_elf_object(*object);
  }
  if (error) std::abort();
  return touched;
}

// As the command line runs it by default.
BuildOptions DefaultOptions() {
  BuildOptions options;
  options.inputs = {kLibrary};
  options.min_length = kDefaultMinLength;
  return options;
}

// The file that sigbuild makes of the library, uncompressed: its body and a
// header of some dozens of bytes.
const std::string& UncompressedFile() {
  static const std::string file = [] {
    BuildOptions options = DefaultOptions();
    options.compress = false;
    BuildOutput output;
    std::string error;
    if (!build_signature(options, nullptr, &output, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    return output.signature;
  }();
  return file;
}

void BM_Sigbuild(benchmark::State& state) {
  const BuildOptions options = DefaultOptions();
  size_t bytes = 0;
  for (auto _ : state) {
    BuildOutput output;
    std::string error;
    if (!build_signature(options, nullptr, &output, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    bytes = output.signature.size();
  }
  state.counters["sig_KiB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_Sigbuild)->Unit(benchmark::kMillisecond);

void BM_LlvmReadingBaseline(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(read_with_llvm_alone());
}
BENCHMARK(BM_LlvmReadingBaseline)->Unit(benchmark::kMillisecond);

void BM_ReadAndDeflateFloor(benchmark::State& state) {
  const std::string& body = UncompressedFile();
  for (auto _ : state) {
    benchmark::DoNotOptimize(read_with_llvm_alone());
    std::string stream;
    if (!deflate_raw(body, DeflateLayout::kFast, &stream)) std::abort();
    benchmark::DoNotOptimize(stream.size());
  }
  state.counters["body_KiB"] = static_cast<double>(body.size()) / 1024;
}
BENCHMARK(BM_ReadAndDeflateFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!zav::bench::InitializeRepeatedAndInterleaved(argc, argv)) return 1;
  zav::bench::RunAndPrintRatio("BM_Sigbuild", "BM_ReadAndDeflateFloor",
                               "sigbuild / reading with LLVM and deflating its body", ZAV_BENCH_TARGET);
  return 0;
}
