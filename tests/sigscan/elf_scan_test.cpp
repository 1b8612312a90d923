// sigscan on static Linux programs that the test builds with the native GCC
// from fixtures/ (x86-64 and i386): the library's functions named where the
// unstripped program puts them, in stripped, static-PIE and section-less
// programs; the names written back with objcopy; signature files for other
// file types skipped; damaged executables refused.
#include <gtest/gtest.h>

#include <llvm/BinaryFormat/ELF.h>
#include <llvm/Object/ELFTypes.h>
#include <llvm/Object/ObjectFile.h>

#include <cstring>
#include <map>
#include <sstream>

#include "run_program.h"
#include "sigfile/sig_format.h"
#include "temp_dir.h"

namespace {

using zav::test::ProgramUnderTest;
using zav::test::read_file;
using zav::test::run_program;
using zav::test::RunResult;
using zav::test::TempDir;

// The library functions each test looks for, both in sigscan's reports and in the programs' symbol
// tables.
const char* const kLibraryFunctions[] = {"lib_sum", "lib_max", "lib_collatz", "lib_dispatch", "lib_len"};

// Runs one tool command line and fails the test with the tool's standard error when it exits
// non-zero.
void Build(const std::vector<std::string>& argv) {
  RunResult result = run_program(argv);
  ASSERT_EQ(result.exit_code, 0) << argv[0] << ": " << result.err;
}

// Name to address of the symbols of `path`.
std::map<std::string, uint64_t> Symbols(const std::string& path) {
  std::map<std::string, uint64_t> symbols;
  // If the file cannot be opened, a non-fatal failure is recorded and the map is left empty.
  auto binary = llvm::object::ObjectFile::createObjectFile(path);
  if (!binary) {
    ADD_FAILURE() << llvm::toString(binary.takeError());
    return symbols;
  }
  for (const llvm::object::SymbolRef& symbol : binary->getBinary()->symbols()) {
    llvm::Expected<llvm::StringRef> name = symbol.getName();
    llvm::Expected<uint64_t> address = symbol.getAddress();
    // Symbols whose name or address cannot be read are left out. A later symbol with the same name
    // overwrites an earlier one.
    if (name && address) symbols[name->str()] = *address;
    // Each failed llvm::Expected must have its error consumed; one left unhandled aborts in builds
    // with assertions.
    if (!name) llvm::consumeError(name.takeError());
    if (!address) llvm::consumeError(address.takeError());
  }
  return symbols;
}

// The names of sigscan's text report, by address.
std::map<uint64_t, std::string> Named(const std::string& report) {
  std::map<uint64_t, std::string> named;
  std::istringstream lines(report);
  std::string address, name;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    // Keeps only lines whose first word is all uppercase hex. For example "0040102A lib_max" gives
    // named[0x40102A] = "lib_max", while header lines are skipped. A repeated address keeps the
    // last name.
    if (words >> address >> name && address.find_first_not_of("0123456789ABCDEF") == std::string::npos)
      named[std::stoull(address, nullptr, 16)] = name;
  }
  return named;
}

// An ELF file stripped of its section headers, as sstrip leaves it.
template <class ELFT>
std::string WithoutSectionHeaders(std::string bytes) {
  typename ELFT::Ehdr header;
  // The header is copied out and back rather than cast in place. Only the offset, count and name
  // index of the section-header table are zeroed, so readers see no sections while every byte of
  // code and every program header stays.
  std::memcpy(&header, bytes.data(), sizeof header);
  header.e_shoff = 0;
  header.e_shnum = 0;
  header.e_shstrndx = 0;
  std::memcpy(&bytes[0], &header, sizeof header);
  return bytes;
}

struct Program {
  // File paths of the builds for one architecture.
  std::string unstripped, stripped, pie, headerless, library, signature;
};

class ElfScan : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Kept on the heap so it spans the whole suite; TearDownTestSuite deletes it.
    folder_ = new TempDir();
    for (const char* arch : {"-m64", "-m32"}) {
      // `arch + 1` skips the '-', giving the tags "m64" and "m32". These tags name the files and
      // key programs_.
      const std::string tag = arch + 1;
      Program p;
      std::vector<std::string> objects;
      // The two sources are compiled apart so that the archive holds two members.
      for (const char* source : {"numbers", "text"}) {
        objects.push_back(folder_->file(tag + "-" + source + ".o"));
        Build({ZAV_GCC, arch, "-O2", "-c", std::string(ZAV_SCAN_FIXTURES) + "/" + source + ".c", "-o", objects.back()});
      }
      p.library = folder_->file(tag + "-lib.a");
      // The archive is linked into every program and is also the input from which the signature
      // file is built.
      Build({ZAV_AR, "rcs", p.library, objects[0], objects[1]});
      const std::string main = std::string(ZAV_SCAN_FIXTURES) + "/program.c";
      p.unstripped = folder_->file(tag + "-program");
      Build({ZAV_GCC, arch, "-O2", "-static", main, p.library, "-o", p.unstripped});
      p.stripped = folder_->file(tag + "-stripped");
      // Stripped from the unstripped program, so the addresses in the unstripped program's symbol
      // table are the truth for it.
      Build({ZAV_STRIP, "-o", p.stripped, p.unstripped});
      p.pie = folder_->file(tag + "-pie");
      Build({ZAV_GCC, arch, "-O2", "-fPIE", "-static-pie", main, p.library, "-o", p.pie});
      // Static links leave out .eh_frame_hdr unless asked for it.
      const std::string indexed = folder_->file(tag + "-indexed");
      // With --eh-frame-hdr the linker also emits a PT_GNU_EH_FRAME program header, so the
      // section-less copy still reaches its unwind index through the program headers.
      Build({ZAV_GCC, arch, "-O2", "-static", "-Wl,--eh-frame-hdr", main, p.library, "-o", indexed});
      const std::string bytes = read_file(indexed);
      // The header layout follows the tag: 64-bit little-endian for m64, 32-bit for m32.
      p.headerless = folder_->write(tag + "-headerless", tag == "m64"
                                                             ? WithoutSectionHeaders<llvm::object::ELF64LE>(bytes)
                                                             : WithoutSectionHeaders<llvm::object::ELF32LE>(bytes));
      p.signature = folder_->file(tag + "-lib.sig");
      Build({ZAV_SIGBUILD_PATH, "-o", p.signature, p.library});
      programs_[tag] = p;
    }
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  static TempDir* folder_;
  static std::map<std::string, Program> programs_;
  const ProgramUnderTest sigscan_{"ZAV_SIGSCAN"};
};

TempDir* ElfScan::folder_ = nullptr;
std::map<std::string, Program> ElfScan::programs_;

TEST_F(ElfScan, NamesTheLibraryFunctionsWhereTheUnstrippedProgramHasThem) {
  for (const auto& [tag, p] : programs_) {
    // The stripped programs have the unstripped one's layout; the section-less
    // one was linked apart, the same way.
    const std::pair<std::string, std::string> images[] = {
        {p.stripped, p.unstripped}, {p.pie, p.pie}, {p.headerless, folder_->file(tag + "-indexed")}};
    for (const auto& [image, truth] : images) {
      SCOPED_TRACE(image);
      RunResult result = sigscan_.run({image, p.signature});
      ASSERT_EQ(result.exit_code, 0) << result.err;
      const std::map<uint64_t, std::string> named = Named(result.out);
      const std::map<std::string, uint64_t> symbols = Symbols(truth);
      for (const char* function : kLibraryFunctions) {
        // `at` throws if the truth program lacks the function. The function must be named at
        // exactly its symbol's address.
        const auto at = named.find(symbols.at(function));
        ASSERT_NE(at, named.end()) << function;
        EXPECT_EQ(at->second, function);
      }
      // The reverse check: every name sigscan reports must be a symbol of the truth program at
      // that address, so wrong names fail as well.
      for (const auto& [address, name] : named) {
        const auto symbol = symbols.find(name);
        EXPECT_TRUE(symbol != symbols.end() && symbol->second == address) << name;
      }
    }
  }
}

TEST_F(ElfScan, SymbolsAreWrittenIntoACopy) {
  for (const auto& [tag, p] : programs_) {
    SCOPED_TRACE(tag);
    const std::string copy = folder_->file(tag + "-named");
    // `--symbols copy` writes the found names into a copy of the stripped program, which is then
    // read back like any ELF file.
    RunResult result = sigscan_.run({"--symbols", copy, p.stripped, p.signature});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::map<std::string, uint64_t> written = Symbols(copy), truth = Symbols(p.unstripped);
    for (const char* function : kLibraryFunctions) {
      ASSERT_EQ(written.count(function), 1u) << function;
      EXPECT_EQ(written.at(function), truth.at(function)) << function;
    }
  }
}

TEST_F(ElfScan, SignatureFilesForOtherFileTypesAreSkipped) {
  const Program& p = programs_.at("m64");
  std::string pe = read_file(p.signature);
  const uint32_t pe_type = 0x800;  // the file type word PE
  // Overwrites the file-type word in host byte order; the rest of the signature file is unchanged.
  std::memcpy(&pe[SIG_OFF_FILE_TYPES], &pe_type, 4);
  const std::string pe_path = folder_->write("pe.sig", pe);
  // With one usable signature file the other is skipped with a warning, and the scan still names
  // lib_sum.
  RunResult both = sigscan_.run({p.stripped, pe_path, p.signature});
  EXPECT_EQ(both.exit_code, 0) << both.err;
  EXPECT_NE(both.err.find("pe.sig: made for other file types than ELF images; skipped"), std::string::npos)
      << both.err;
  EXPECT_NE(both.out.find("lib_sum"), std::string::npos);
  // With no usable signature file left, the scan fails.
  RunResult alone = sigscan_.run({p.stripped, pe_path});
  EXPECT_EQ(alone.exit_code, 1);
}

TEST_F(ElfScan, DamagedExecutablesAreRefused) {
  const Program& p = programs_.at("m64");
  const std::string good = read_file(p.stripped);
  struct Case {
    const char* name;
    std::string bytes;
    const char* expected;
  };
  std::string other_machine = good;
  // Copies the good header with only e_machine changed; EM_AARCH64 is machine number 183, which
  // the expected message names.
  llvm::object::ELF64LE::Ehdr header;
  std::memcpy(&header, good.data(), sizeof header);
  header.e_machine = llvm::ELF::EM_AARCH64;
  std::memcpy(&other_machine[0], &header, sizeof header);
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() / 2), "bad: "},
      {"cut in the header", good.substr(0, 20), "bad: "},
      {"another machine", other_machine, "an ELF file for machine 183"},
      {"an object", read_file(folder_->file("m64-numbers.o")), "not an executable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case overwrites the same file "bad"; the object case reuses the relocatable numbers.o
    // from SetUpTestSuite.
    const std::string path = folder_->write("bad", c.bytes);
    RunResult result = sigscan_.run({path, p.signature});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find(c.expected), std::string::npos) << result.err;
  }
}

}  // namespace
