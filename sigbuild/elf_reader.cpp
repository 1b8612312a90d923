/*
 * Reads one ELF relocatable object into an ObjectCode whose byte and name views point into the
 * object. read_elf_object checks the machine and class, then instantiates ElfObjectReader for
 * 32-bit or 64-bit little-endian. read runs three passes and stops at the first failure with one
 * message. read_sections lists the code sections and maps each ELF section index to its slot in
 * code_.sections; the symbol and relocation passes use that map to skip anything outside code.
 * read_symbols keeps the symbol and string tables, which add_relocation needs to name targets, so
 * the passes must run in this order.
 */
#include "sigbuild/elf_reader.h"

#include <llvm/BinaryFormat/ELF.h>
#include <llvm/Object/ELFObjectFile.h>

#include <cstdio>
#include <vector>

#include "sigbuild/relocation_width.h"

namespace {

using llvm::object::ELFFile;

// Only rewraps the pointer and size, so the view stays tied to the object's memory.
std::string_view view(llvm::StringRef text) { return {text.data(), text.size()}; }

// Upper-case hex with no prefix: 4096 gives "1000". The 24 bytes hold any 64-bit value's 16
// digits.
std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
  return text;
}

template <class ELFT>
class ElfObjectReader {
 public:
  using Shdr = typename ELFT::Shdr;
  using Sym = typename ELFT::Sym;

  // The reader keeps references to file and code, so both must outlive it.
  ElfObjectReader(const ELFFile<ELFT>& file, ObjectCode& code, std::string* error)
      : file_(file), code_(code), error_(error) {}

  bool read() {
    const auto& header = file_.getHeader();
    if (header.e_type != llvm::ELF::ET_REL)
      return fail(code_.source, "not a relocatable object (ELF type " + std::to_string(header.e_type) +
                                    "); sigbuild reads objects and archives of them");
    llvm::Expected<typename ELFT::ShdrRange> sections = file_.sections();
    if (!sections) return fail(code_.source, sections.takeError());
    sections_ = *sections;
    // The && chain stops at the first pass that fails, leaving its message in error_.
    return read_sections() && read_symbols() && read_relocations();
  }

 private:
  bool fail(const std::string& where, const std::string& reason) {
    *error_ = where + ": " + reason;
    return false;
  }
  bool fail(const std::string& where, llvm::Error cause) { return fail(where, llvm::toString(std::move(cause))); }

  std::string where(const Shdr& section) const {
    llvm::Expected<llvm::StringRef> name = file_.getSectionName(section);
    // An unreadable name still yields a message. The error is consumed, as LLVM requires of a
    // failed Expected, and the section is named by its index, taken from the pointer difference.
    if (!name) {
      llvm::consumeError(name.takeError());
      return code_.source + ": section " + std::to_string(&section - sections_.begin());
    }
    return code_.source + ": section " + name->str();
  }

  // Only sections that are loaded, executable and carry file contents count, so SHT_NOBITS or
  // non-executable sections never become code.
  static bool is_code(const Shdr& section) {
    const uint64_t flags = section.sh_flags;
    return section.sh_type == llvm::ELF::SHT_PROGBITS && (flags & llvm::ELF::SHF_EXECINSTR) &&
           (flags & llvm::ELF::SHF_ALLOC);
  }

  bool read_sections() {
    slot_of_section_.assign(sections_.size(), -1);
    for (size_t index = 0; index < sections_.size(); ++index) {
      const Shdr& section = sections_[index];
      // If several SHT_SYMTAB sections exist, the last one seen is used.
      if (section.sh_type == llvm::ELF::SHT_SYMTAB) symbol_table_ = &section;
      if (!is_code(section)) continue;
      llvm::Expected<llvm::ArrayRef<uint8_t>> bytes = file_.getSectionContents(section);
      if (!bytes) return fail(where(section), bytes.takeError());
      // The slot is taken before emplace_back, so it equals the new element's index.
      slot_of_section_[index] = static_cast<int32_t>(code_.sections.size());
      code_.sections.emplace_back();
      code_.sections.back().bytes = std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }
    return true;
  }

  // The code section that section index `index` names, or null.
  CodeSection* code_section(size_t index) {
    // Guards the indexes that come from relocation tables' sh_info as well as from symbols,
    // returning null for non-code or out-of-range sections.
    if (index >= slot_of_section_.size() || slot_of_section_[index] < 0) return nullptr;
    return &code_.sections[static_cast<size_t>(slot_of_section_[index])];
  }

  bool read_symbols() {
    // Without a symbol table the object yields sections with no symbols. symbols_ then stays
    // empty, so any relocation later fails the symbol bound check.
    if (symbol_table_ == nullptr) return true;
    llvm::Expected<typename ELFT::SymRange> symbols = file_.symbols(symbol_table_);
    if (!symbols) return fail(code_.source, symbols.takeError());
    llvm::Expected<llvm::StringRef> strings = file_.getStringTableForSymtab(*symbol_table_);
    if (!strings) return fail(code_.source, strings.takeError());
    symbols_ = *symbols;
    strings_ = *strings;
    for (const Sym& symbol : symbols_) {
      const uint8_t type = symbol.getType();
      const bool function = type == llvm::ELF::STT_FUNC || type == llvm::ELF::STT_GNU_IFUNC;
      if (!function && type != llvm::ELF::STT_NOTYPE) continue;
      const uint16_t index = symbol.st_shndx;
      // Undefined symbols and reserved indexes (absolute, common, or extended through SHN_XINDEX)
      // name no section here and are skipped.
      if (index == llvm::ELF::SHN_UNDEF || index >= llvm::ELF::SHN_LORESERVE) continue;
      llvm::Expected<llvm::StringRef> name = symbol.getName(strings_);
      if (!name) return fail(code_.source, name.takeError());
      if (name->empty()) continue;
      // code_section would silently return null here; instead, an index past the table is reported
      // as damage.
      if (index >= sections_.size())
        return fail(code_.source, "symbol '" + name->str() + "' refers to section " + std::to_string(index) +
                                      ", past the section table's end");
      CodeSection* section = code_section(index);
      if (section == nullptr) continue;
      const uint64_t offset = symbol.st_value;
      // An offset equal to the size is allowed: that is a symbol at the section's very end.
      if (offset > section->bytes.size())
        return fail(where(sections_[index]), "symbol '" + name->str() + "' at offset " + hex(offset) +
                                                 " lies past the section's end (" + hex(section->bytes.size()) + ")");
      CodeSymbol out;
      out.offset = static_cast<uint32_t>(offset);
      out.name = view(*name);
      out.external = symbol.getBinding() != llvm::ELF::STB_LOCAL;
      out.function = function;
      section->symbols.push_back(out);
    }
    return true;
  }

  bool read_relocations() {
    for (const Shdr& table : sections_) {
      if (table.sh_type != llvm::ELF::SHT_REL && table.sh_type != llvm::ELF::SHT_RELA) continue;
      CodeSection* section = code_section(table.sh_info);
      if (section == nullptr) continue;
      const Shdr& target = sections_[table.sh_info];
      // Addends of SHT_RELA entries are not read; only the offset, type and symbol index reach
      // add_relocation.
      if (table.sh_type == llvm::ELF::SHT_REL) {
        llvm::Expected<typename ELFT::RelRange> entries = file_.rels(table);
        if (!entries) return fail(where(table), entries.takeError());
        for (const auto& entry : *entries)
          if (!add_relocation(target, *section, entry.r_offset, entry.getType(false), entry.getSymbol(false)))
            return false;
      } else {
        llvm::Expected<typename ELFT::RelaRange> entries = file_.relas(table);
        if (!entries) return fail(where(table), entries.takeError());
        for (const auto& entry : *entries)
          if (!add_relocation(target, *section, entry.r_offset, entry.getType(false), entry.getSymbol(false)))
            return false;
      }
    }
    return true;
  }

  bool add_relocation(const Shdr& target, CodeSection& section, uint64_t offset, uint32_t type, uint32_t symbol) {
    const RelocationWidth width = elf_relocation_width(code_.machine, type);
    if (!width.known)
      return fail(where(target), "relocation type " + std::to_string(type) + " (" +
                                     llvm::object::getELFRelocationTypeName(file_.getHeader().e_machine, type).str() +
                                     ") at offset " + hex(offset) + " is not one sigbuild knows the width of");
    const uint64_t size = section.bytes.size();
    // Ordered so that size - offset is computed only once offset <= size, avoiding unsigned wrap.
    // With size 0x10, offset 0x0E and a 4-byte field, 2 < 4 fails.
    if (offset > size || size - offset < width.bytes)
      return fail(where(target), "a relocation at offset " + hex(offset) + " reaches past the section's end (" +
                                     hex(size) + ")");
    CodeRelocation out;
    // The recorded span starts width.before bytes early, clamped at 0. Offset 0x10 with before 1
    // and bytes 4 gives offset 0x0F and width 5; at offset 0 the same field gives offset 0 and
    // width 4.
    const uint64_t first = offset >= width.before ? offset - width.before : 0;
    out.offset = static_cast<uint32_t>(first);
    out.width = static_cast<uint8_t>(offset + width.bytes - first);
    if (symbol >= symbols_.size())
      return fail(where(target), "a relocation refers to symbol " + std::to_string(symbol) +
                                     ", past the symbol table's end");
    // Symbol 0 and a section's own symbol name nothing worth a reference.
    const Sym& named = symbols_[symbol];
    // These keep an empty target, which the module cutter's storable_reference rejects.
    if (symbol != 0 && named.getType() != llvm::ELF::STT_SECTION) {
      llvm::Expected<llvm::StringRef> name = named.getName(strings_);
      if (!name) return fail(where(target), name.takeError());
      out.target = view(*name);
    }
    section.relocations.push_back(out);
    return true;
  }

  const ELFFile<ELFT>& file_;
  ObjectCode& code_;
  std::string* error_;
  // Empty until read() fills it; where() measures section indexes from its begin.
  typename ELFT::ShdrRange sections_{nullptr, nullptr};
  const Shdr* symbol_table_ = nullptr;
  typename ELFT::SymRange symbols_{nullptr, nullptr};
  llvm::StringRef strings_;
  std::vector<int32_t> slot_of_section_;  // by section index: index in code_.sections, or -1
};

}  // namespace

bool read_elf_object(const llvm::object::ELFObjectFileBase& object, const std::string& source, ObjectCode* code,
                     std::string* error) {
  *code = ObjectCode();
  code->source = source;
  code->format = ObjectFormat::kElf;
  const uint16_t machine = object.getEMachine();
  // The machine and the file class must both agree: an EM_386 header in a 64-bit file, or any
  // big-endian file, reaches the error below.
  const auto* i386 = llvm::dyn_cast<llvm::object::ELF32LEObjectFile>(&object);
  const auto* x86_64 = llvm::dyn_cast<llvm::object::ELF64LEObjectFile>(&object);
  if (machine == llvm::ELF::EM_386 && i386 != nullptr) {
    code->machine = Machine::kI386;
    return ElfObjectReader<llvm::object::ELF32LE>(i386->getELFFile(), *code, error).read();
  }
  if (machine == llvm::ELF::EM_X86_64 && x86_64 != nullptr) {
    code->machine = Machine::kX86_64;
    return ElfObjectReader<llvm::object::ELF64LE>(x86_64->getELFFile(), *code, error).read();
  }
  *error = source + ": an ELF object for machine " + std::to_string(machine) + " (" +
           std::string(object.getFileFormatName()) + "); sigbuild reads 32-bit i386 and 64-bit x86-64 little-endian objects";
  return false;
}
