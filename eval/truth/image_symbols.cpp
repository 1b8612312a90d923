/*
 * Reads the code symbols of a PE image, or hands an ELF executable to read_elf_symbols. Sections
 * and symbols get absolute virtual addresses, with the image base added. A symbol is kept when it
 * lies in a code section and is a typed function or external. The list is sorted by address, then
 * name, and bytes_at later looks up raw bytes for a range inside one recorded section.
 */
#include "eval/truth/image_symbols.h"

#include <algorithm>
#include <tuple>

#include "llvm/BinaryFormat/COFF.h"
#include "llvm/Object/Binary.h"
#include "llvm/Object/COFF.h"

#include "eval/truth/elf_symbols.h"

namespace zav::eval {
namespace {

llvm::Error fail(const std::string& path, const llvm::Twine& reason) {
  return llvm::createStringError(llvm::inconvertibleErrorCode(), path + ": " + reason);
}

bool is_code(const llvm::object::coff_section& section) {
  return (section.Characteristics & (llvm::COFF::IMAGE_SCN_CNT_CODE | llvm::COFF::IMAGE_SCN_MEM_EXECUTE)) != 0;
}

}  // namespace

llvm::Expected<ImageSymbols> read_image_symbols(const std::string& path) {
  auto binary = llvm::object::createBinary(path);
  if (!binary) return fail(path, llvm::toString(binary.takeError()));
  if (const auto* elf = llvm::dyn_cast<llvm::object::ELFObjectFileBase>(binary->getBinary()))
    return read_elf_symbols(*elf, path);
  const auto* coff = llvm::dyn_cast<llvm::object::COFFObjectFile>(binary->getBinary());
  // A COFF object file has no DOS header, so this check leaves only PE images.
  if (coff == nullptr || coff->getDOSHeader() == nullptr) return fail(path, "not a PE image");
  ImageSymbols image;
  switch (coff->getMachine()) {
    case llvm::COFF::IMAGE_FILE_MACHINE_I386: image.machine = "i386"; break;
    case llvm::COFF::IMAGE_FILE_MACHINE_AMD64: image.machine = "x86_64"; break;
    default: return fail(path, "neither an i386 nor an x86-64 image");
  }
  const uint64_t image_base = coff->getImageBase();
  for (const llvm::object::SectionRef& ref : coff->sections()) {
    const llvm::object::coff_section* section = coff->getCOFFSection(ref);
    if (!is_code(*section)) continue;
    auto contents = ref.getContents();
    if (!contents) return fail(path, "section contents: " + llvm::toString(contents.takeError()));
    image.code.push_back({image_base + section->VirtualAddress, contents->str()});
  }
  for (const llvm::object::SymbolRef& ref : coff->symbols()) {
    const llvm::object::COFFSymbolRef symbol = coff->getCOFFSymbol(ref);
    // Section symbols are told by their names (".text"): the test of their
    // auxiliary record also takes static functions that carry one.
    if (symbol.getSectionNumber() <= 0 || symbol.isFileRecord()) continue;
    auto section = coff->getSection(symbol.getSectionNumber());
    if (!section) return fail(path, "symbol in a missing section: " + llvm::toString(section.takeError()));
    if (!is_code(**section)) continue;
    CodeSymbol code;
    code.typed_function = symbol.getComplexType() == llvm::COFF::IMAGE_SYM_DTYPE_FUNCTION;
    code.global = symbol.isExternal();
    if (!code.typed_function && !code.global) continue;
    auto name = coff->getSymbolName(symbol);
    if (!name) return fail(path, "symbol name: " + llvm::toString(name.takeError()));
    // Names starting with '.' are dropped only after the name lookup, so a name that cannot be
    // read still fails the read.
    if (name->empty() || name->startswith(".")) continue;
    code.name = name->str();
    // The symbol value is an offset into its section. With image base 0x400000, section RVA 0x1000
    // and value 0x20, the address is 0x401020.
    code.address = image_base + (*section)->VirtualAddress + symbol.getValue();
    image.symbols.push_back(std::move(code));
  }
  std::sort(image.symbols.begin(), image.symbols.end(), [](const CodeSymbol& a, const CodeSymbol& b) {
    return std::tie(a.address, a.name) < std::tie(b.address, b.name);
  });
  return image;
}

std::string_view ImageSymbols::bytes_at(uint64_t address, uint64_t size) const {
  for (const CodeSection& section : code) {
    if (address < section.address) continue;
    const uint64_t offset = address - section.address;
    // Both tests are written to avoid unsigned overflow. With a section at 0x401000 holding 0x200
    // bytes, address 0x401100 and size 0x80 give offset 0x100 and fit. Size 0x180 does not fit,
    // and the search moves on to the next section.
    if (offset <= section.bytes.size() && size <= section.bytes.size() - offset)
      return std::string_view(section.bytes).substr(offset, size);
  }
  return {};
}

}  // namespace zav::eval
