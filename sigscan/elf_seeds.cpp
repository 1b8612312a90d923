/*
 * Collects procedure starts from an ELF image's own tables into StartSeeds. CollectElfSeeds picks
 * the 64-bit or 32-bit little-endian reader by the image's machine, parses the file bytes with
 * LLVM and hands them to a collector bound to the image, the name and the seeds. With section
 * headers, the collector first records every relocation table, remembering RELATIVE sites so that
 * the later pass over symbol tables and init/fini arrays reads pointers as relocated. Without them
 * it falls back on the .eh_frame_hdr search table. A seed is kept only when its address maps to a
 * relative address inside a code section.
 */
#include "sigscan/elf_seeds.h"

#include <llvm/BinaryFormat/Dwarf.h>
#include <llvm/BinaryFormat/ELF.h>
#include <llvm/DebugInfo/DWARF/DWARFDataExtractor.h>
#include <llvm/Object/ELF.h>

#include <unordered_map>

namespace zav::scan {
namespace {

namespace elf = llvm::ELF;

template <class ELFT>
class ElfSeedCollector {
 public:
  ElfSeedCollector(const llvm::object::ELFFile<ELFT>& file, const PeImage& image, const std::string& name,
                   StartSeeds* seeds)
      : file_(file), image_(image), name_(name), seeds_(*seeds) {}

  // The relocation pass must cover all sections before the symbol and array pass, because Array
  // reads entries through relative_ and only Relocations fills it. An image with no section
  // headers yields only the frame index seeds.
  bool Collect(std::string* error) {
    auto sections = file_.sections();
    if (!sections) return Fail(error, "the section headers", sections.takeError());
    if (sections->empty()) return FrameIndex(error);
    for (const auto& section : *sections)
      if (!Relocations(section, error)) return false;
    for (const auto& section : *sections)
      if (!Symbols(section, error) || !Array(section)) return false;
    return true;
  }

 private:
  static constexpr size_t kPointerSize = ELFT::Is64Bits ? 8 : 4;
  // Relocation types are compared in the x86-64 or the i386 numbering, matching the class that was
  // chosen from the machine.
  static constexpr uint32_t kRelative = ELFT::Is64Bits ? elf::R_X86_64_RELATIVE : elf::R_386_RELATIVE;
  static constexpr uint32_t kIrelative = ELFT::Is64Bits ? elf::R_X86_64_IRELATIVE : elf::R_386_IRELATIVE;

  // Builds "name: table: cause", consuming the llvm::Error, and returns false so that callers can
  // return its result directly.
  bool Fail(std::string* error, const std::string& table, llvm::Error cause) {
    *error = name_ + ": " + table + ": " + llvm::toString(std::move(cause));
    return false;
  }

  // The relative address of `address` when it lies in a code section's bytes.
  bool CodeRva(uint64_t address, uint32_t* rva) const { return image_.RvaOf(address, rva) && image_.InCode(*rva); }

  // An address outside code is dropped without error, so an array's end markers or a symbol
  // outside code add nothing.
  void AddCertain(uint64_t address) {
    uint32_t rva = 0;
    if (CodeRva(address, &rva)) seeds_.certain.push_back(rva);
  }

  // The pointer at `address`: what a RELATIVE relocation puts there, or the
  // file's bytes.
  bool PointerAt(uint64_t address, uint64_t* value) const {
    // A RELATIVE relocation recorded at the address takes precedence over the file's bytes.
    const auto relocated = relative_.find(address);
    if (relocated != relative_.end()) {
      *value = relocated->second;
      return true;
    }
    uint32_t rva = 0;
    *value = 0;
    return image_.RvaOf(address, &rva) && image_.Read(rva, value, kPointerSize);
  }

  // REL entries (i386) keep their addend in the field they relocate.
  bool Relocations(const typename ELFT::Shdr& section, std::string* error) {
    if (section.sh_type == elf::SHT_RELA) {
      auto entries = file_.relas(section);
      if (!entries) return Fail(error, "a relocation table", entries.takeError());
      // getType(false) reads the type field as for a non-MIPS target; the addend comes from the
      // entry itself.
      for (const auto& entry : *entries) Relocation(entry.r_offset, entry.getType(false), uint64_t(entry.r_addend));
    } else if (section.sh_type == elf::SHT_REL) {
      auto entries = file_.rels(section);
      if (!entries) return Fail(error, "a relocation table", entries.takeError());
      for (const auto& entry : *entries) {
        // For a REL entry the addend is the pointer-sized value already stored at the site. An
        // entry whose site cannot be read is skipped, not reported.
        uint64_t addend = 0;
        uint32_t rva = 0;
        if (image_.RvaOf(entry.r_offset, &rva) && image_.Read(rva, &addend, kPointerSize))
          Relocation(entry.r_offset, entry.getType(false), addend);
      }
    }
    return true;
  }

  // IRELATIVE values are resolver addresses and become certain seeds. RELATIVE values are
  // remembered by site for PointerAt, and a pair is recorded when the site lies in the image and
  // the pointer lands in code. For example, site 0x4010 with value 0x1230 in .text gives
  // {RvaOf(0x4010), RvaOf(0x1230)}.
  void Relocation(uint64_t site, uint32_t type, uint64_t value) {
    if (type == kIrelative) AddCertain(value);
    if (type != kRelative) return;
    // A later relocation of the same site overwrites an earlier one.
    relative_[site] = value;
    uint32_t site_rva = 0, target = 0;
    if (image_.RvaOf(site, &site_rva) && CodeRva(value, &target)) seeds_.pointers.push_back({site_rva, target});
  }

  bool Symbols(const typename ELFT::Shdr& section, std::string* error) {
    // Only SHT_SYMTAB sections are read; a dynamic symbol table has another type and is passed
    // over.
    if (section.sh_type != elf::SHT_SYMTAB) return true;
    auto symbols = file_.symbols(&section);
    if (!symbols) return Fail(error, "the symbol table", symbols.takeError());
    for (const auto& symbol : *symbols) {
      const uint8_t type = symbol.getType();
      // Undefined symbols have no address in this file. Defined ones outside code are dropped by
      // AddCertain.
      if ((type == elf::STT_FUNC || type == elf::STT_GNU_IFUNC) && symbol.st_shndx != elf::SHN_UNDEF)
        AddCertain(symbol.st_value);
    }
    return true;
  }

  // 0 and -1 mark the ends of the old-style lists; neither is code.
  bool Array(const typename ELFT::Shdr& section) {
    const uint32_t type = section.sh_type;
    if (type != elf::SHT_INIT_ARRAY && type != elf::SHT_FINI_ARRAY && type != elf::SHT_PREINIT_ARRAY) return true;
    // Only whole pointers are read: a trailing partial entry is ignored and an empty section reads
    // nothing. For example, sh_size 20 on a 64-bit image reads offsets 0 and 8.
    for (uint64_t at = 0; at + kPointerSize <= section.sh_size; at += kPointerSize) {
      uint64_t pointer = 0;
      if (PointerAt(section.sh_addr + at, &pointer)) AddCertain(pointer);
    }
    return true;
  }

  // .eh_frame_hdr: a version byte, the encodings of the .eh_frame pointer,
  // of the count and of the table, the .eh_frame pointer, the count, then the
  // table of (initial location, FDE address) pairs by rising location.
  // Encodings relative to the header's own start (datarel) or to the field
  // (pcrel) are resolved here; LLVM reads the values.
  bool FrameIndex(std::string* error) {
    auto segments = file_.program_headers();
    if (!segments) return Fail(error, "the program headers", segments.takeError());
    for (const auto& segment : *segments) {
      // Only PT_GNU_EH_FRAME segments are read; with none, nothing is added and the call succeeds.
      if (segment.p_type != elf::PT_GNU_EH_FRAME) continue;
      uint32_t rva = 0;
      // The whole segment must be backed by image bytes and must hold at least the four header
      // bytes, or the image is reported as damaged.
      if (!image_.RvaOf(segment.p_vaddr, &rva) || image_.BytesAt(rva).size < segment.p_memsz || segment.p_memsz < 4) {
        *error = name_ + ": the unwind table index (PT_GNU_EH_FRAME) lies outside the image";
        return false;
      }
      const ByteSpan span = image_.BytesAt(rva);
      const llvm::StringRef bytes(reinterpret_cast<const char*>(span.data), segment.p_memsz);
      const llvm::DWARFDataExtractor data(bytes, /*IsLittleEndian=*/true, kPointerSize);
      const uint8_t count_encoding = span.data[2], table_encoding = span.data[3];
      // Offset 4 is the .eh_frame pointer field, which is decoded only to move past it.
      uint64_t offset = 4;
      // An undecodable .eh_frame pointer or an omitted table means there is no search table, which
      // is not an error.
      if (!Encoded(data, span.data[1], segment.p_vaddr, &offset) || table_encoding == llvm::dwarf::DW_EH_PE_omit)
        return true;
      const llvm::Optional<uint64_t> count = Encoded(data, count_encoding, segment.p_vaddr, &offset);
      if (!count) return true;
      // Each entry is two values in the table encoding; the FDE address is decoded only to advance
      // the offset. A count larger than the bytes can hold ends in the error below.
      for (uint64_t k = 0; k < *count; ++k) {
        const llvm::Optional<uint64_t> location = Encoded(data, table_encoding, segment.p_vaddr, &offset);
        if (!location || !Encoded(data, table_encoding, segment.p_vaddr, &offset)) {
          *error = name_ + ": the unwind table index (.eh_frame_hdr) holds fewer entries than it counts";
          return false;
        }
        AddCertain(*location);
      }
    }
    return true;
  }

  // Reads one value at *offset and advances it, then adds the base: pcrel adds the field's own
  // address (header plus the offset before the read), datarel adds the header's address. Only the
  // low format bits go to LLVM, with pc 0, so no base is applied there. Omit and any other base
  // give None. Example: pcrel sdata4 -0x100 at offset 8 of a header at 0x5000 gives 0x5008 - 0x100
  // = 0x4F08.
  static llvm::Optional<uint64_t> Encoded(const llvm::DWARFDataExtractor& data, uint8_t encoding, uint64_t header,
                                          uint64_t* offset) {
    if (encoding == llvm::dwarf::DW_EH_PE_omit) return llvm::None;
    const uint64_t field = header + *offset;
    const uint8_t relative_to = encoding & 0x70;
    if (relative_to != llvm::dwarf::DW_EH_PE_absptr && relative_to != llvm::dwarf::DW_EH_PE_pcrel &&
        relative_to != llvm::dwarf::DW_EH_PE_datarel)
      return llvm::None;
    const llvm::Optional<uint64_t> value = data.getEncodedPointer(offset, encoding & 0x0F, 0);
    if (!value) return llvm::None;
    if (relative_to == llvm::dwarf::DW_EH_PE_pcrel) return *value + field;
    if (relative_to == llvm::dwarf::DW_EH_PE_datarel) return *value + header;
    return value;
  }

  // The collector holds references only, so the file, the image, the name and the seeds must
  // outlive it.
  const llvm::object::ELFFile<ELFT>& file_;
  const PeImage& image_;
  const std::string& name_;
  StartSeeds& seeds_;
  std::unordered_map<uint64_t, uint64_t> relative_;  // RELATIVE relocations: site to pointer
};

// Parses the image's whole file bytes as an ELF of class ELFT. A parse failure is reported as
// "name: cause".
template <class ELFT>
bool Collect(const PeImage& image, const std::string& name, StartSeeds* seeds, std::string* error) {
  auto file = llvm::object::ELFFile<ELFT>::create(
      llvm::StringRef(reinterpret_cast<const char*>(image.file_data()), image.file_size()));
  if (!file) {
    *error = name + ": " + llvm::toString(file.takeError());
    return false;
  }
  return ElfSeedCollector<ELFT>(*file, image, name, seeds).Collect(error);
}

}  // namespace

bool CollectElfSeeds(const PeImage& image, const std::string& name, StartSeeds* seeds, std::string* error) {
  // Any machine other than x86-64 is read as 32-bit little-endian ELF.
  return image.machine() == Machine::kX8664 ? Collect<llvm::object::ELF64LE>(image, name, seeds, error)
                                            : Collect<llvm::object::ELF32LE>(image, name, seeds, error);
}

}  // namespace zav::scan
