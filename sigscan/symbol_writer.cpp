/*
 * Turns a scan's names into objcopy --add-symbol options and writes them to a temporary response
 * file. It then runs objcopy directly with "@file", the image path and the output path.
 * FindObjcopy picks which objcopy runs; an empty choice makes WriteSymbols fail before any file is
 * made.
 */
#include "sigscan/symbol_writer.h"

#include <cinttypes>
#include <cstdio>

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/FileUtilities.h"
#include "llvm/Support/Program.h"
#include "llvm/Support/raw_ostream.h"

namespace zav::scan {
namespace {

// A program that is not found gives "", which both callers take as none.
std::string OnPath(const std::string& program) {
  llvm::ErrorOr<std::string> found = llvm::sys::findProgramByName(program);
  return found ? *found : "";
}

// A word of a response file, as binutils reads one: single quotes keep
// everything but a backslash and a quote, which take a backslash.
std::string ResponseWord(const std::string& word) {
  // Example: it's becomes 'it\'s', and a\b becomes 'a\\b'.
  std::string out = "'";
  for (char c : word) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out + "'";
}

}  // namespace

std::string FindObjcopy(const PeImage& image, const std::string& configured) {
  if (!configured.empty()) return configured;
  if (image.format() == ImageFormat::kElf) return OnPath("objcopy");
  const Machine machine = image.machine();
  const char* own = machine == Machine::kI386 ? "i686-w64-mingw32-objcopy" : "x86_64-w64-mingw32-objcopy";
  const char* other = machine == Machine::kI386 ? "x86_64-w64-mingw32-objcopy" : "i686-w64-mingw32-objcopy";
  // The image's own machine's objcopy is tried first, and only when it is missing the other one.
  std::string found = OnPath(own);
  return found.empty() ? OnPath(other) : found;
}

bool WriteSymbols(const PeImage& image, const std::string& image_path, const std::vector<NamedAddress>& names,
                  const std::string& objcopy, const std::string& out_path, size_t* skipped, std::string* error) {
  if (objcopy.empty()) {
    *error = image.format() == ImageFormat::kElf ? "no objcopy found on PATH (--objcopy names one)"
                                                 : "no objcopy of mingw-w64 found on PATH (--objcopy names one)";
    return false;
  }
  *skipped = 0;
  std::string words;
  for (const NamedAddress& name : names) {
    uint32_t rva = 0;
    // A name is skipped when its address maps to no relative address or to no section.
    const ImageSection* section = image.RvaOf(name.address, &rva) ? image.SectionAt(rva) : nullptr;
    if (!section || name.name.empty() || name.name.find('=') != std::string::npos) {
      ++*skipped;
      continue;
    }
    char value[64];
    // The symbol's value is the offset within its section, for example 0x234 for relative address
    // 0x1234 in a section starting at 0x1000, written as NAME=SECTION:0x234,function,global.
    std::snprintf(value, sizeof value, "0x%" PRIX32 ",function,global", rva - section->rva);
    words += "--add-symbol " + ResponseWord(name.name + "=" + section->name + ":" + value) + "\n";
  }

  llvm::SmallString<128> response_path;
  int descriptor = -1;
  if (llvm::sys::fs::createTemporaryFile("sigscan-symbols", "rsp", descriptor, response_path)) {
    *error = "cannot create a temporary file for the symbols";
    return false;
  }
  // Deletes the response file when the function returns, on every path below, the failing ones
  // included.
  llvm::FileRemover response(response_path);
  {
    // The stream owns the descriptor and closes it, and the close comes before the error check so
    // that errors of the final flush are seen.
    llvm::raw_fd_ostream out(descriptor, /*shouldClose=*/true);
    out << words;
    out.close();
    if (out.has_error()) {
      // Clearing the error keeps the stream's destructor from treating an unhandled write error as
      // fatal.
      out.clear_error();
      *error = "cannot write the symbols to " + std::string(response_path);
      return false;
    }
  }

  const std::string at_file = "@" + std::string(response_path);
  // The first element repeats the program as its own name. The words go straight to the process
  // with no shell, so nothing in a name is interpreted except by objcopy's response-file quoting.
  const llvm::StringRef arguments[] = {objcopy, at_file, image_path, out_path};
  bool not_run = false;
  // A wait of 0 seconds means no time limit. not_run reports that the process could not be
  // started, as opposed to a nonzero exit status.
  const int status = llvm::sys::ExecuteAndWait(objcopy, arguments, /*Env=*/llvm::None, /*Redirects=*/{},
                                               /*SecondsToWait=*/0, /*MemoryLimit=*/0, /*ErrMsg=*/nullptr, &not_run);
  if (not_run) {
    *error = "cannot run " + objcopy;
    return false;
  }
  if (status != 0) {
    *error = objcopy + " failed to write " + out_path;
    return false;
  }
  return true;
}

}  // namespace zav::scan
