#include "sigbuild/coff_reader.h"

#include <llvm/Object/Archive.h>
#include <llvm/Object/COFF.h>
#include <llvm/Object/COFFImportFile.h>
#include <llvm/Object/ELFObjectFile.h>
#include <llvm/Support/MemoryBuffer.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "sigbuild/elf_reader.h"
#include "sigbuild/module_cutter.h"
#include "sigbuild/relocation_width.h"
#include "sigbuild/section_function_name.h"
#include "sigbuild/section_reference.h"

namespace {

using llvm::object::Archive;
using llvm::object::COFFObjectFile;
using llvm::object::COFFSymbolRef;
using llvm::object::coff_section;

bool fail(std::string* error, const std::string& where, const std::string& reason) {
  *error = where + ": " + reason;
  return false;
}

bool fail(std::string* error, const std::string& where, llvm::Error cause) {
  return fail(error, where, llvm::toString(std::move(cause)));
}

std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
  return text;
}

std::string_view view(llvm::StringRef text) { return {text.data(), text.size()}; }

// A section's own symbol: static, with an auxiliary record. GCC gives static
// functions an auxiliary record too, which LLVM's isSectionDefinition does not
// tell from a section's; their function type does.
bool is_section_symbol(const COFFSymbolRef& symbol) {
  return symbol.isSectionDefinition() && symbol.getComplexType() != llvm::COFF::IMAGE_SYM_DTYPE_FUNCTION;
}

// What the reading of one object leaves for the next: the record handed to
// the visitor and the reader's tables, all emptied but keeping their memory,
// so that an archive of thousands of sections (one per COMDAT function) is
// read without allocating for each.
struct ReadScratch {
  ObjectCode code;
  std::vector<CodeSection> spare_sections;
  std::vector<int32_t> slot_of_section;        // by section number: index in code.sections, or -1
  std::vector<uint32_t> number_of_slot;        // by index in code.sections: the section's number
  std::vector<bool> target_known;              // by symbol index: whether target_names holds its name
  std::vector<std::string_view> target_names;  // by symbol index; empty for a section's own symbol
  std::vector<int32_t> target_sections;        // by symbol index: a section's own symbol's section number, else 0
  // Relocations against a section's own symbol, named once the symbols are read.
  struct SectionTarget {
    size_t slot;        // the relocation's section, in code.sections
    size_t relocation;  // its index there
    int32_t section;    // the number of the section whose symbol it is
  };
  std::vector<SectionTarget> section_targets;
};

// The part of one object that the extraction needs, or a fault.
class ObjectReader {
 public:
  ObjectReader(const COFFObjectFile& object, ReadScratch& scratch, std::string* error)
      : object_(object), scratch_(scratch), code_(scratch.code), error_(error) {
    for (CodeSection& section : code_.sections) {
      section.symbols.clear();
      section.relocations.clear();
      scratch_.spare_sections.push_back(std::move(section));
    }
    code_.sections.clear();
    code_.section_names.clear();
    code_.format = ObjectFormat::kCoff;
    scratch_.number_of_slot.clear();
    scratch_.target_known.clear();
    scratch_.section_targets.clear();
  }

  bool read() {
    uint16_t machine = object_.getMachine();
    if (machine != static_cast<uint16_t>(Machine::kI386) && machine != static_cast<uint16_t>(Machine::kX86_64))
      return fail(error_, code_.source,
                  "an object for machine " + hex(machine) + "; sigbuild reads i386 (14C) and x86-64 (8664) objects");
    code_.machine = static_cast<Machine>(machine);
    return symbol_table_fits() && read_sections() && read_symbols() && name_functions_by_section() &&
           name_section_targets();
  }

 private:
  std::string where(uint32_t section_number) const {
    return code_.source + ": section " + std::to_string(section_number);
  }

  // LLVM 14 checks the symbol table's extent with a count that it has not
  // set yet (zero), so a damaged header could claim billions of symbols
  // and send every read of one past the object's end.
  bool symbol_table_fits() {
    uint64_t count = object_.getNumberOfSymbols();
    if (count == 0) return true;
    uint64_t size = object_.getData().size(), start = object_.getPointerToSymbolTable();
    if (start <= size && (size - start) / object_.getSymbolTableEntrySize() >= count) return true;
    return fail(error_, code_.source,
                "the symbol table (" + std::to_string(count) + " symbols at offset " + hex(start) +
                    ") reaches past the object's end");
  }

  // Code sections are those marked as holding code; a section the linker
  // drops (LNK_REMOVE) never reaches an executable.
  bool read_sections() {
    uint32_t count = object_.getNumberOfSections();
    scratch_.slot_of_section.assign(static_cast<size_t>(count) + 1, -1);
    code_.sections.reserve(count);
    for (uint32_t number = 1; number <= count; ++number) {
      llvm::Expected<const coff_section*> section = object_.getSection(static_cast<int32_t>(number));
      if (!section) return fail(error_, where(number), section.takeError());
      uint32_t flags = (*section)->Characteristics;
      if (!(flags & llvm::COFF::IMAGE_SCN_CNT_CODE) || (flags & llvm::COFF::IMAGE_SCN_LNK_REMOVE)) continue;
      llvm::ArrayRef<uint8_t> bytes;
      if (llvm::Error cause = object_.getSectionContents(*section, bytes)) return fail(error_, where(number), std::move(cause));
      scratch_.slot_of_section[number] = static_cast<int32_t>(code_.sections.size());
      scratch_.number_of_slot.push_back(number);
      add_section();
      code_.sections.back().bytes = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      if (!read_relocations(number, **section, code_.sections.back())) return false;
    }
    return true;
  }

  void add_section() {
    if (scratch_.spare_sections.empty()) {
      code_.sections.emplace_back();
      return;
    }
    code_.sections.push_back(std::move(scratch_.spare_sections.back()));
    scratch_.spare_sections.pop_back();
  }

  bool read_relocations(uint32_t number, const coff_section& section, CodeSection& code) {
    llvm::ArrayRef<llvm::object::coff_relocation> relocations = object_.getRelocations(&section);
    // LLVM gives a table it cannot place in the file as a count without data.
    if (!relocations.empty() && relocations.data() == nullptr)
      return fail(error_, where(number), "the relocation table lies outside the file");
    code.relocations.reserve(relocations.size());
    for (const llvm::object::coff_relocation& relocation : relocations) {
      uint32_t offset = relocation.VirtualAddress;
      RelocationWidth width = relocation_width(code_.machine, relocation.Type);
      if (offset > code.bytes.size() || code.bytes.size() - offset < width.bytes)
        return fail(error_, where(number),
                    "a relocation at offset " + hex(offset) + " reaches past the section's end (" +
                        hex(code.bytes.size()) + ")");
      CodeRelocation out;
      out.offset = offset;
      out.width = width.bytes;
      out.known_type = width.known;
      int32_t target_section = 0;
      if (!target_name(relocation.SymbolTableIndex, number, &out.target, &target_section)) return false;
      if (target_section != 0)
        scratch_.section_targets.push_back({code_.sections.size() - 1, code.relocations.size(), target_section});
      code.relocations.push_back(out);
    }
    return true;
  }

  // Relocations name the same few targets again and again: each symbol's
  // name is looked up once per object. The table grows with the indices
  // found, which lie inside the symbol table (symbol_table_fits).
  // `section` is the section number of a section's own symbol, else 0.
  bool target_name(uint32_t index, uint32_t number, std::string_view* name, int32_t* section) {
    std::vector<bool>& known = scratch_.target_known;
    if (index < known.size() && known[index]) {
      *name = scratch_.target_names[index];
      *section = scratch_.target_sections[index];
      return true;
    }
    if (!look_up_target(index, number, name, section)) return false;
    if (index >= known.size()) {
      known.resize(static_cast<size_t>(index) + 1, false);
      scratch_.target_names.resize(known.size());
      scratch_.target_sections.resize(known.size());
    }
    known[index] = true;
    scratch_.target_names[index] = *name;
    scratch_.target_sections[index] = *section;
    return true;
  }

  // A section's own symbol has no name of its own worth naming a reference
  // by; its section may give one (name_section_targets).
  bool look_up_target(uint32_t index, uint32_t number, std::string_view* name, int32_t* section) {
    llvm::Expected<COFFSymbolRef> symbol = object_.getSymbol(index);
    if (!symbol) {
      llvm::consumeError(symbol.takeError());
      return fail(error_, where(number), "a relocation refers to symbol " + std::to_string(index) +
                                             ", past the symbol table's end");
    }
    *section = 0;
    if (is_section_symbol(*symbol)) {
      *section = symbol->getSectionNumber();
      return true;
    }
    llvm::Expected<llvm::StringRef> text = object_.getSymbolName(*symbol);
    if (!text) return fail(error_, where(number), text.takeError());
    *name = view(*text);
    return true;
  }

  // Only names the object defines in a code section count; section
  // symbols, file records and debugging records (.bf, .ef) do not.
  bool read_symbols() {
    uint32_t count = object_.getNumberOfSymbols();
    for (uint32_t index = 0; index < count;) {
      llvm::Expected<COFFSymbolRef> symbol = object_.getSymbol(index);
      if (!symbol) return fail(error_, code_.source, symbol.takeError());
      index += 1 + static_cast<uint32_t>(symbol->getNumberOfAuxSymbols());
      int32_t number = symbol->getSectionNumber();
      uint8_t storage = symbol->getStorageClass();
      if (number <= 0) continue;
      if (storage != llvm::COFF::IMAGE_SYM_CLASS_EXTERNAL && storage != llvm::COFF::IMAGE_SYM_CLASS_STATIC) continue;
      if (is_section_symbol(*symbol)) continue;
      llvm::Expected<llvm::StringRef> name = object_.getSymbolName(*symbol);
      if (!name) return fail(error_, code_.source, name.takeError());
      if (static_cast<uint32_t>(number) >= scratch_.slot_of_section.size())
        return fail(error_, code_.source,
                    "symbol '" + name->str() + "' refers to section " + std::to_string(number) +
                        ", past the section table's end");
      int32_t slot = scratch_.slot_of_section[static_cast<size_t>(number)];
      if (slot < 0) continue;
      CodeSection& section = code_.sections[static_cast<size_t>(slot)];
      uint32_t offset = symbol->getValue();
      if (offset > section.bytes.size())
        return fail(error_, where(static_cast<uint32_t>(number)),
                    "symbol '" + name->str() + "' at offset " + hex(offset) + " lies past the section's end (" +
                        hex(section.bytes.size()) + ")");
      CodeSymbol out;
      out.offset = offset;
      out.name = view(*name);
      out.external = storage == llvm::COFF::IMAGE_SYM_CLASS_EXTERNAL;
      out.function = symbol->getComplexType() == llvm::COFF::IMAGE_SYM_DTYPE_FUNCTION;
      section.symbols.push_back(out);
    }
    return true;
  }

  // A ".text$NAME" section that no symbol names a module of holds one
  // function whose symbol was stripped; its section's name names it.
  bool name_functions_by_section() {
    for (size_t slot = 0; slot < code_.sections.size(); ++slot) {
      CodeSection& section = code_.sections[slot];
      const uint32_t number = scratch_.number_of_slot[slot];
      const bool named = std::any_of(section.symbols.begin(), section.symbols.end(), names_a_module);
      if (named || section.bytes.empty()) continue;
      llvm::Expected<const coff_section*> header = object_.getSection(static_cast<int32_t>(number));
      if (!header) return fail(error_, where(number), header.takeError());
      llvm::Expected<llvm::StringRef> section_name = object_.getSectionName(*header);
      if (!section_name) return fail(error_, where(number), section_name.takeError());
      std::string name = section_function_name(view(*section_name), code_.machine);
      if (name.empty()) continue;
      code_.section_names.push_back(std::make_shared<const std::string>(std::move(name)));
      CodeSymbol symbol;
      symbol.name = *code_.section_names.back();
      symbol.function = true;
      section.symbols.push_back(symbol);
    }
    return true;
  }

  // A relocation against the own symbol of a code section that holds one
  // function, at the target its field's addend gives, refers to that
  // function (section_reference.h); any other keeps no target.
  bool name_section_targets() {
    for (const ReadScratch::SectionTarget& pending : scratch_.section_targets) {
      if (pending.section <= 0 || static_cast<size_t>(pending.section) >= scratch_.slot_of_section.size()) continue;
      const int32_t slot = scratch_.slot_of_section[static_cast<size_t>(pending.section)];
      if (slot < 0) continue;
      CodeSection& from = code_.sections[pending.slot];
      CodeRelocation& relocation = from.relocations[pending.relocation];
      const std::optional<int64_t> addend = field_addend(from.bytes, relocation.offset, relocation.width);
      if (addend) relocation.target = one_function_at(code_.sections[static_cast<size_t>(slot)], *addend);
    }
    return true;
  }

  const COFFObjectFile& object_;
  ReadScratch& scratch_;
  ObjectCode& code_;  // scratch_.code
  std::string* error_;
};

bool read_archive(const Archive& archive, const std::string& file, const ObjectVisitor& visit, ReadScratch& scratch,
                  std::string* error);

// An input file or an archive member: a COFF or ELF object is read, an
// archive (only as an input file) read member by member, a short import
// member passed over, anything else refused.
bool read_binary(llvm::MemoryBufferRef buffer, const std::string& source, bool is_member, const ObjectVisitor& visit,
                 ReadScratch& scratch, std::string* error) {
  llvm::Expected<std::unique_ptr<llvm::object::Binary>> binary = llvm::object::createBinary(buffer);
  if (!binary) return fail(error, source, "cannot read it as an object or archive: " + llvm::toString(binary.takeError()));
  if (const auto* archive = llvm::dyn_cast<Archive>(binary->get()); archive != nullptr && !is_member)
    return read_archive(*archive, source, visit, scratch, error);
  if (llvm::isa<llvm::object::COFFImportFile>(binary->get())) return true;
  if (const auto* elf = llvm::dyn_cast<llvm::object::ELFObjectFileBase>(binary->get())) {
    if (!read_elf_object(*elf, source, &scratch.code, error)) return false;
    return visit(scratch.code, error);
  }
  const auto* object = llvm::dyn_cast<COFFObjectFile>(binary->get());
  if (object == nullptr) return fail(error, source, "not a COFF or ELF object");
  scratch.code.source = source;
  if (!ObjectReader(*object, scratch, error).read()) return false;
  return visit(scratch.code, error);
}

bool read_archive(const Archive& archive, const std::string& file, const ObjectVisitor& visit, ReadScratch& scratch,
                  std::string* error) {
  // A thin archive holds only the paths of its members' files.
  if (archive.isThin())
    return fail(error, file, "a thin archive, whose members lie in other files; sigbuild reads archives that hold them");
  llvm::Error iteration = llvm::Error::success();
  bool ok = true;
  for (const Archive::Child& child : archive.children(iteration)) {
    llvm::Expected<llvm::StringRef> name = child.getName();
    if (!name) {
      ok = fail(error, file + "(member at " + hex(child.getChildOffset()) + ")", name.takeError());
      break;
    }
    std::string source = file + "(" + name->str() + ")";
    llvm::Expected<llvm::MemoryBufferRef> member = child.getMemoryBufferRef();
    if (!member) {
      ok = fail(error, source, member.takeError());
      break;
    }
    // LLVM can hand out the last member of a cut archive at its full recorded
    // size, past the archive's end.
    llvm::StringRef whole = archive.getData();
    if (member->getBufferStart() < whole.begin() || member->getBufferEnd() > whole.end()) {
      ok = fail(error, source, "the member reaches past the end of the archive");
      break;
    }
    if (!(ok = read_binary(*member, source, /*is_member=*/true, visit, scratch, error))) break;
  }
  if (iteration) {
    if (ok) return fail(error, file, std::move(iteration));
    llvm::consumeError(std::move(iteration));
  }
  return ok;
}

}  // namespace

bool read_objects(std::string_view bytes, const std::string& name, const ObjectVisitor& visit, std::string* error) {
  llvm::MemoryBufferRef buffer(llvm::StringRef(bytes.data(), bytes.size()), name);
  ReadScratch scratch;
  return read_binary(buffer, name, /*is_member=*/false, visit, scratch, error);
}

MappedInput::MappedInput(std::unique_ptr<llvm::MemoryBuffer> buffer) : buffer_(std::move(buffer)) {}
MappedInput::MappedInput(MappedInput&&) noexcept = default;
MappedInput::~MappedInput() = default;

std::string_view MappedInput::bytes() const { return {buffer_->getBufferStart(), buffer_->getBufferSize()}; }

std::unique_ptr<MappedInput> map_input(const std::string& path, std::string* error) {
  llvm::ErrorOr<std::unique_ptr<llvm::MemoryBuffer>> file =
      llvm::MemoryBuffer::getFile(path, /*IsText=*/false, /*RequiresNullTerminator=*/false);
  if (!file) {
    fail(error, path, "cannot read the file: " + file.getError().message());
    return nullptr;
  }
  return std::make_unique<MappedInput>(std::move(*file));
}
