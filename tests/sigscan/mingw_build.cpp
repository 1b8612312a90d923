/*
 * Builds the mingw-w64 test images on demand and caches them for the rest of the process.
 * BuildImage looks in a static map keyed by architecture, plus "+" for C++, and calls Build only
 * when the key is missing. Build compiles the two fixture sources to objects, archives them, links
 * program.c statically against the archive, strips a copy, runs sigbuild on the archive and
 * finally reads the unstripped image's symbols with LLVM. Every file goes into the one static
 * BuildFolder under a name tagged with the architecture and "-cxx" for C++, so builds for
 * different architectures or languages never write the same file.
 */
#include "mingw_build.h"

#include <llvm/Object/COFF.h>
#include <llvm/Object/ObjectFile.h>
#include <llvm/Support/Error.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "run_program.h"

namespace zav::test {
namespace {

// A nonzero exit becomes std::runtime_error carrying the tool path and its stderr, so Build stops
// at the failed step.
void Run(const std::vector<std::string>& argv) {
  RunResult result = run_program(argv);
  if (result.exit_code != 0) throw std::runtime_error(argv[0] + " failed: " + result.err);
}

// For example, "x86_64" and "strip" give /usr/bin/x86_64-w64-mingw32-strip.
std::string Tool(const std::string& arch, const std::string& tool) { return "/usr/bin/" + arch + "-w64-mingw32-" + tool; }

void ReadSymbols(BuiltImage& image) {
  auto binary = llvm::object::ObjectFile::createObjectFile(image.unstripped);
  if (!binary) throw std::runtime_error(llvm::toString(binary.takeError()));
  const auto& object = *binary->getBinary();
  for (const llvm::object::SymbolRef& symbol : object.symbols()) {
    auto name = symbol.getName();
    auto address = symbol.getAddress();
    auto section = symbol.getSection();
    auto type = symbol.getType();
    // A symbol with any unreadable property is skipped. All four errors are consumed because LLVM
    // aborts on an unchecked error, and consuming a success does nothing.
    if (!name || !address || !section || !type) {
      llvm::consumeError(name.takeError());
      llvm::consumeError(address.takeError());
      llvm::consumeError(section.takeError());
      llvm::consumeError(type.takeError());
      continue;
    }
    // Symbols that lie in no section are left out of all three collections.
    if (*section == object.section_end()) continue;
    image.symbols[name->str()] = *address;
    // Only symbols in text sections count as code, and only the function-typed ones among them
    // join functions.
    if (!(*section)->isText()) continue;
    image.code_symbols.insert(*address);
    if (*type == llvm::object::SymbolRef::ST_Function) image.functions.push_back(*address);
  }
  // Aliases can put one address into functions twice; sorting and then removing duplicates keeps
  // the list rising and distinct, as the header promises.
  std::sort(image.functions.begin(), image.functions.end());
  image.functions.erase(std::unique(image.functions.begin(), image.functions.end()), image.functions.end());
}

BuiltImage Build(const std::string& arch, bool cplusplus) {
  const TempDir& dir = BuildFolder();
  const std::string tag = arch + (cplusplus ? "-cxx" : "");
  BuiltImage image;
  image.arch = arch;
  image.prefix = arch == "i686" ? "_" : "";
  const std::string compiler = Tool(arch, cplusplus ? "g++" : "gcc");
  const std::string language = cplusplus ? "c++" : "c";
  std::vector<std::string> objects;
  for (const char* source : {"numbers", "text"}) {
    const std::string object = dir.file(tag + "-" + source + ".o");
    // The -x flag makes the .c fixtures compile as C++ when cplusplus is set.
    Run({compiler, "-O2", "-x", language, "-c", std::string(ZAV_SCAN_FIXTURES) + "/" + source + ".c", "-o", object});
    objects.push_back(object);
  }
  image.library = dir.file(tag + "-lib.a");
  std::vector<std::string> archive = {Tool(arch, "ar"), "rcs", image.library};
  archive.insert(archive.end(), objects.begin(), objects.end());
  Run(archive);
  image.unstripped = dir.file(tag + "-program.exe");
  image.stripped = dir.file(tag + "-stripped.exe");
  // "-x none" makes the driver go by file extension again, so the archive is linked rather than
  // compiled as source.
  Run({compiler, "-O2", "-static", "-x", language, std::string(ZAV_SCAN_FIXTURES) + "/program.c", "-x", "none",
       image.library, "-o", image.unstripped});
  Run({Tool(arch, "strip"), "-o", image.stripped, image.unstripped});
  image.signature = dir.file(tag + "-lib.sig");
  Run({ZAV_SIGBUILD_PATH, "-o", image.signature, image.library});
  ReadSymbols(image);
  return image;
}

}  // namespace

const TempDir& BuildFolder() {
  static const TempDir dir;
  return dir;
}

const BuiltImage& BuildImage(const std::string& arch, bool cplusplus) {
  static std::map<std::string, BuiltImage> built;
  // For example, "i686" is the key for C and "i686+" for C++.
  const std::string key = arch + (cplusplus ? "+" : "");
  auto found = built.find(key);
  // Map nodes don't move when other keys are inserted, so the returned reference stays valid for
  // the process. If Build throws, nothing is stored and a later call builds again.
  if (found == built.end()) found = built.emplace(key, Build(arch, cplusplus)).first;
  return found->second;
}

}  // namespace zav::test
