#include "sigscan/symbol_writer.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>

extern char** environ;

namespace zav::scan {
namespace {

bool Executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

std::string OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  for (size_t begin = 0; begin <= folders.size();) {
    size_t end = folders.find(':', begin);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(begin, end - begin);
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
    if (Executable(candidate)) return candidate;
    begin = end + 1;
  }
  return "";
}

// A word of a response file, as binutils reads one: single quotes keep
// everything but a backslash and a quote, which take a backslash.
std::string ResponseWord(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out + "'";
}

// Removes a file when it goes.
struct TemporaryFile {
  std::string path;
  ~TemporaryFile() {
    if (!path.empty()) std::remove(path.c_str());
  }
};

}  // namespace

std::string FindObjcopy(const PeImage& image, const std::string& configured) {
  if (!configured.empty()) return configured;
  if (image.format() == ImageFormat::kElf) return OnPath("objcopy");
  const Machine machine = image.machine();
  const char* own = machine == Machine::kI386 ? "i686-w64-mingw32-objcopy" : "x86_64-w64-mingw32-objcopy";
  const char* other = machine == Machine::kI386 ? "x86_64-w64-mingw32-objcopy" : "i686-w64-mingw32-objcopy";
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
    const ImageSection* section = image.RvaOf(name.address, &rva) ? image.SectionAt(rva) : nullptr;
    if (!section || name.name.empty() || name.name.find('=') != std::string::npos) {
      ++*skipped;
      continue;
    }
    char value[64];
    std::snprintf(value, sizeof value, "0x%" PRIX32 ",function,global", rva - section->rva);
    words += "--add-symbol " + ResponseWord(name.name + "=" + section->name + ":" + value) + "\n";
  }

  char pattern[] = "/tmp/sigscan-symbols-XXXXXX";
  const int descriptor = mkstemp(pattern);
  if (descriptor < 0) {
    *error = "cannot create a temporary file for the symbols";
    return false;
  }
  close(descriptor);
  TemporaryFile response{pattern};
  std::ofstream(response.path, std::ios::binary) << words;

  const std::string at_file = "@" + response.path;
  std::vector<std::string> arguments = {objcopy, at_file, image_path, out_path};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, objcopy.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    *error = "cannot run " + objcopy;
    return false;
  }
  int status = 0;
  if (waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = objcopy + " failed to write " + out_path;
    return false;
  }
  return true;
}

}  // namespace zav::scan
