// An ELF executable read into PeImage's shape (pe_image.h): the image base is
// the lowest loadable segment's address, and the sections are the allocated
// sections that occupy memory, or, where the section headers were stripped,
// the loadable segments (named LOAD0, LOAD1, ... by program header order,
// code where executable). LLVM's ELFFile reads the headers and keeps every
// table it hands out inside the file.
#include <llvm/BinaryFormat/ELF.h>
#include <llvm/Object/ELF.h>

#include <algorithm>

#include "sigscan/pe_image.h"

namespace zav::scan {
namespace {

namespace elf = llvm::ELF;

// Every refusal in this file carries the image name before its reason.
std::string Fail(const std::string& name, const std::string& reason) { return name + ": " + reason; }

template <class ELFT>
class ElfLayout {
 public:
  ElfLayout(const llvm::object::ELFFile<ELFT>& file, size_t file_size, const std::string& name)
      : file_(file), file_size_(file_size), name_(name) {}

  bool Read(uint64_t* base, uint64_t* entry, std::vector<ImageSection>* sections, std::string* error) {
    const auto& header = file_.getHeader();
    // The ELF class decides the expected machine: a 64-bit file must be x86-64, a 32-bit one i386.
    const uint16_t wanted = ELFT::Is64Bits ? elf::EM_X86_64 : elf::EM_386;
    if (header.e_machine != wanted)
      return Refuse(error, "an ELF file for machine " + std::to_string(header.e_machine) +
                               "; sigscan reads 32-bit i386 and 64-bit x86-64 executables");
    // ET_DYN lets position-independent executables through alongside ET_EXEC.
    if (header.e_type != elf::ET_EXEC && header.e_type != elf::ET_DYN)
      return Refuse(error, "not an executable (ELF type " + std::to_string(header.e_type) + ")");
    auto segments = file_.program_headers();
    if (!segments) return Refuse(error, "the program headers: " + llvm::toString(segments.takeError()));
    bool any = false;
    for (const auto& segment : *segments) {
      if (segment.p_type != elf::PT_LOAD) continue;
      // The lowest PT_LOAD address becomes the image base. Place measures every RVA from base_, so
      // it must be set before any section is placed.
      base_ = any ? std::min<uint64_t>(base_, segment.p_vaddr) : segment.p_vaddr;
      any = true;
    }
    if (!any) return Refuse(error, "no loadable segment");
    *base = base_;
    *entry = header.e_entry;
    auto table = file_.sections();
    if (!table) return Refuse(error, "the section headers: " + llvm::toString(table.takeError()));
    // A file whose section headers were stripped falls back to its PT_LOAD segments.
    if (table->empty()) return FromSegments(*segments, sections, error);
    return FromSections(*table, sections, error);
  }

 private:
  bool Refuse(std::string* error, const std::string& reason) {
    *error = Fail(name_, reason);
    return false;
  }

  // Places a section of `memory` bytes at `address`, `bytes` of them in the
  // file from `offset`.
  bool Place(const std::string& name, uint64_t address, uint64_t memory, uint64_t offset, uint64_t bytes, bool code,
             std::vector<ImageSection>* sections, std::string* error) {
    // The section must start at or above the base and end within 32 bits of RVA. With base
    // 0x400000, a section at base plus 0xFFFFF000 with 0x2000 bytes is refused, since 0x2000
    // exceeds 0xFFF.
    if (address < base_ || address - base_ > UINT32_MAX || memory > UINT32_MAX - (address - base_))
      return Refuse(error, name + " lies more than 4 GiB above the lowest loadable segment");
    // File bytes beyond the memory size are never mapped, so they are cut off.
    bytes = std::min(bytes, memory);
    // Written as two comparisons so that offset plus bytes cannot overflow.
    if (bytes > 0 && (offset > file_size_ || bytes > file_size_ - offset))
      return Refuse(error, "the bytes of " + name + " lie outside the file");
    ImageSection section;
    section.name = name;
    section.rva = static_cast<uint32_t>(address - base_);
    section.virtual_size = static_cast<uint32_t>(memory);
    // Clamped, so a section without file bytes may keep any offset; one with bytes past 4 GiB is
    // refused below, before it is added.
    section.file_offset = static_cast<uint32_t>(std::min<uint64_t>(offset, UINT32_MAX));
    section.size = static_cast<uint32_t>(bytes);
    section.code = code;
    if (bytes > 0 && offset > UINT32_MAX) return Refuse(error, "the bytes of " + name + " lie past 4 GiB in the file");
    sections->push_back(section);
    return true;
  }

  // A TLS section without bytes (.tbss) takes no address of its own: the
  // sections after it share its addresses.
  bool FromSections(typename ELFT::ShdrRange table, std::vector<ImageSection>* sections, std::string* error) {
    for (const auto& section : table) {
      const uint64_t flags = section.sh_flags;
      // Only sections mapped into memory with a nonzero size become image sections.
      if (!(flags & elf::SHF_ALLOC) || section.sh_size == 0) continue;
      const bool nobits = section.sh_type == elf::SHT_NOBITS;
      if (nobits && (flags & elf::SHF_TLS)) continue;
      auto name = file_.getSectionName(section);
      if (!name) return Refuse(error, "a section name: " + llvm::toString(name.takeError()));
      // A NOBITS section such as .bss takes address space but passes 0 file bytes.
      if (!Place(name->str(), section.sh_addr, section.sh_size, section.sh_offset, nobits ? 0 : section.sh_size,
                 (flags & elf::SHF_EXECINSTR) != 0, sections, error))
        return false;
    }
    return true;
  }

  bool FromSegments(typename ELFT::PhdrRange segments, std::vector<ImageSection>* sections, std::string* error) {
    size_t index = 0;
    for (const auto& segment : segments) {
      if (segment.p_type != elf::PT_LOAD) continue;
      // index counts only PT_LOAD entries, so the names stay consecutive when other segments lie
      // between them.
      const std::string name = "LOAD" + std::to_string(index++);
      // p_filesz may be smaller than p_memsz; Place keeps the full memory size and reads only the
      // file part.
      if (!Place(name, segment.p_vaddr, segment.p_memsz, segment.p_offset, segment.p_filesz,
                 (segment.p_flags & elf::PF_X) != 0, sections, error))
        return false;
    }
    return true;
  }

  // A reference, not an owned copy: the bytes the ELFFile reads must outlive this layout, which
  // ReadLayout ensures by building and using it in one expression.
  const llvm::object::ELFFile<ELFT>& file_;
  size_t file_size_;
  const std::string& name_;
  uint64_t base_ = 0;
};

template <class ELFT>
bool ReadLayout(llvm::StringRef bytes, const std::string& name, uint64_t* base, uint64_t* entry,
                std::vector<ImageSection>* sections, std::string* error) {
  auto file = llvm::object::ELFFile<ELFT>::create(bytes);
  if (!file) {
    *error = Fail(name, "not an ELF executable: " + llvm::toString(file.takeError()));
    return false;
  }
  // The byte range's size is the bound against which Place checks every section's file bytes.
  return ElfLayout<ELFT>(*file, bytes.size(), name).Read(base, entry, sections, error);
}

}  // namespace

bool PeImage::LoadElf(const std::string& name, std::string* error) {
  format_ = ImageFormat::kElf;
  const llvm::StringRef bytes(reinterpret_cast<const char*>(file_data_), file_size_);
  // The class and byte order are checked from the identification bytes before a template is
  // chosen; big-endian files are refused here.
  const auto [word, order] = llvm::object::getElfArchType(bytes);
  if (order != elf::ELFDATA2LSB || (word != elf::ELFCLASS32 && word != elf::ELFCLASS64)) {
    *error = Fail(name, "not a little-endian 32-bit or 64-bit ELF file");
    return false;
  }
  const bool wide = word == elf::ELFCLASS64;
  // The machine follows from the class alone; Read then refuses a file whose e_machine does not
  // match it.
  machine_ = wide ? Machine::kX8664 : Machine::kI386;
  uint64_t entry = 0;
  const bool read = wide ? ReadLayout<llvm::object::ELF64LE>(bytes, name, &image_base_, &entry, &sections_, error)
                         : ReadLayout<llvm::object::ELF32LE>(bytes, name, &image_base_, &entry, &sections_, error);
  if (!read) return false;
  // An entry point below the base or more than 4 GiB above it becomes RVA 0 instead of a failure.
  entry_rva_ = entry >= image_base_ && entry - image_base_ <= UINT32_MAX ? uint32_t(entry - image_base_) : 0;
  return SortSections(name, error);
}

}  // namespace zav::scan
