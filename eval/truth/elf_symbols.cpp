/*
 * Reads an ELF executable's machine, the raw contents of its executable sections and the symbols
 * that lie in them into ImageSymbols, the shape the PE reader fills. An LLVM error while reading a
 * section, or a symbol's section, name or address, fails the whole read with a message prefixed by
 * the path. Symbols that do not qualify are skipped silently.
 */
#include "eval/truth/elf_symbols.h"

#include <llvm/BinaryFormat/ELF.h>

#include <algorithm>
#include <tuple>

namespace zav::eval {
namespace {

llvm::Error fail(const std::string& path, const llvm::Twine& reason) {
  return llvm::createStringError(llvm::inconvertibleErrorCode(), path + ": " + reason);
}

bool is_code(const llvm::object::ELFSectionRef& section) {
  // Only PROGBITS counts, so an executable section of another type, such as NOBITS, gives no bytes
  // to record.
  return (section.getFlags() & llvm::ELF::SHF_EXECINSTR) != 0 && section.getType() == llvm::ELF::SHT_PROGBITS;
}

}  // namespace

llvm::Expected<ImageSymbols> read_elf_symbols(const llvm::object::ELFObjectFileBase& file, const std::string& path) {
  ImageSymbols image;
  switch (file.getEMachine()) {
    case llvm::ELF::EM_386: image.machine = "i386"; break;
    case llvm::ELF::EM_X86_64: image.machine = "x86_64"; break;
    default: return fail(path, "neither an i386 nor an x86-64 executable");
  }
  for (const llvm::object::ELFSectionRef section : file.sections()) {
    if (!is_code(section)) continue;
    auto contents = section.getContents();
    if (!contents) return fail(path, "section contents: " + llvm::toString(contents.takeError()));
    image.code.push_back({section.getAddress(), contents->str()});
  }
  for (const llvm::object::ELFSymbolRef symbol : file.symbols()) {
    const uint8_t type = symbol.getELFType();
    CodeSymbol code;
    code.typed_function = type == llvm::ELF::STT_FUNC || type == llvm::ELF::STT_GNU_IFUNC;
    code.global = symbol.getBinding() != llvm::ELF::STB_LOCAL;
    // Keeps STT_FUNC and STT_GNU_IFUNC symbols of any binding, and global or weak untyped ones.
    // Section, file, object and local untyped symbols fall out here.
    if (!code.typed_function && !(type == llvm::ELF::STT_NOTYPE && code.global)) continue;
    auto section = symbol.getSection();
    if (!section) return fail(path, "symbol in a missing section: " + llvm::toString(section.takeError()));
    // section_end means the symbol has no section of its own, such as an undefined or absolute
    // one.
    if (*section == file.section_end() || !is_code(llvm::object::ELFSectionRef(**section))) continue;
    auto name = symbol.getName();
    if (!name) return fail(path, "symbol name: " + llvm::toString(name.takeError()));
    auto address = symbol.getAddress();
    if (!address) return fail(path, "symbol address: " + llvm::toString(address.takeError()));
    if (name->empty()) continue;
    code.name = name->str();
    code.address = *address;
    image.symbols.push_back(std::move(code));
  }
  // Ties on address are ordered by name, so symbols that share an address sit next to each other
  // in a fixed order.
  std::sort(image.symbols.begin(), image.symbols.end(), [](const CodeSymbol& a, const CodeSymbol& b) {
    return std::tie(a.address, a.name) < std::tie(b.address, b.name);
  });
  return image;
}

}  // namespace zav::eval
