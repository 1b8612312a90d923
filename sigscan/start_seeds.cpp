#include "sigscan/start_seeds.h"

#include <algorithm>

#include <llvm/ADT/Triple.h>
#include <llvm/BinaryFormat/COFF.h>
#include <llvm/DebugInfo/DWARF/DWARFDataExtractor.h>
#include <llvm/DebugInfo/DWARF/DWARFDebugFrame.h>
#include <llvm/Object/COFF.h>
#include <llvm/Support/Win64EH.h>

#include "sigscan/elf_seeds.h"
#include "sigscan/unreadable_place.h"

namespace zav::scan {
namespace {

namespace coff = llvm::COFF;
using llvm::object::coff_base_reloc_block_entry;
using llvm::object::coff_base_reloc_block_header;
using llvm::object::data_directory;
using llvm::object::export_directory_table_entry;

// Every table is read through PeImage::Read, which keeps each read inside the
// bytes of one section: LLVM's iterators over exports and base relocations
// trust the counts and sizes that the file gives.
class SeedCollector {
 public:
  SeedCollector(const PeImage& image, const std::string& name, StartSeeds* seeds)
      : image_(image), name_(name), seeds_(*seeds) {}

  bool Collect(std::string* error) {
    if (image_.entry_rva() != 0) AddCertain(image_.entry_rva());
    if (image_.format() == ImageFormat::kElf)
      return UnwindFrames(error) && CollectElfSeeds(image_, name_, &seeds_, error);
    return Exports(error) && TlsCallbacks(error) && ExceptionTable(error) && UnwindFrames(error) &&
           Relocations(error);
  }

 private:
  void AddCertain(uint32_t rva) {
    if (image_.InCode(rva)) seeds_.certain.push_back(rva);
  }

  bool Fail(std::string* error, const std::string& what) {
    *error = name_ + ": " + what;
    return false;
  }

  // The directory `index`, or none (size 0) when the image has none.
  data_directory Directory(uint32_t index) const {
    const data_directory* directory = image_.object().getDataDirectory(index);
    return directory ? *directory : data_directory{};
  }

  bool Exports(std::string* error) {
    const data_directory directory = Directory(coff::EXPORT_TABLE);
    if (directory.Size == 0) return true;
    export_directory_table_entry table;
    if (!image_.Read(directory.RelativeVirtualAddress, &table, sizeof table))
      return Fail(error, "the export directory " + UnreadablePlace(image_, directory.RelativeVirtualAddress));
    const uint32_t count = table.AddressTableEntries;
    if (count > image_.BytesAt(table.ExportAddressTableRVA).size / 4)
      return Fail(error, "the export address table holds " + std::to_string(count) +
                             " entries, more than its section has room for");
    const uint64_t directory_end = uint64_t(directory.RelativeVirtualAddress) + directory.Size;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t rva = 0;
      image_.Read(table.ExportAddressTableRVA + 4 * i, &rva, 4);
      // An address inside the export directory is a forwarder's text.
      const bool forwarder = rva >= directory.RelativeVirtualAddress && rva < directory_end;
      if (rva != 0 && !forwarder) AddCertain(rva);
    }
    return true;
  }

  // The callbacks are an array of virtual addresses ending with 0.
  bool TlsCallbacks(std::string* error) {
    uint64_t array = 0;
    const size_t pointer_size = image_.machine() == Machine::kX8664 ? 8 : 4;
    if (const auto* tls = image_.object().getTLSDirectory64()) {
      array = tls->AddressOfCallBacks;
    } else if (const auto* tls32 = image_.object().getTLSDirectory32()) {
      array = tls32->AddressOfCallBacks;
    }
    if (array == 0) return true;
    uint32_t at = 0;
    if (!image_.RvaOf(array, &at)) return Fail(error, "the TLS callback array lies outside the image's sections");
    for (;; at += static_cast<uint32_t>(pointer_size)) {
      uint64_t callback = 0;
      if (!image_.Read(at, &callback, pointer_size))
        return Fail(error, "the TLS callback array " + UnreadablePlace(image_, at));
      if (callback == 0) return true;
      uint32_t rva = 0;
      if (image_.RvaOf(callback, &rva)) AddCertain(rva);
    }
  }

  // x86-64: one RUNTIME_FUNCTION per function with unwind data. An entry
  // whose unwind data chains to another describes a part of a function moved
  // away from its start (a cold block), not a start.
  bool ExceptionTable(std::string* error) {
    if (image_.machine() != Machine::kX8664) return true;
    const data_directory directory = Directory(coff::EXCEPTION_TABLE);
    if (directory.Size == 0) return true;
    using llvm::Win64EH::RuntimeFunction;
    const size_t count = directory.Size / sizeof(RuntimeFunction);
    if (image_.BytesAt(directory.RelativeVirtualAddress).size < count * sizeof(RuntimeFunction))
      return Fail(error, "the exception directory " + UnreadablePlace(image_, directory.RelativeVirtualAddress));
    for (size_t i = 0; i < count; ++i) {
      RuntimeFunction entry;
      image_.Read(static_cast<uint32_t>(directory.RelativeVirtualAddress + i * sizeof entry), &entry, sizeof entry);
      uint8_t version_and_flags = 0;
      const bool chained = image_.Read(entry.UnwindInfoOffset, &version_and_flags, 1) &&
                           ((version_and_flags >> 3) & llvm::Win64EH::UNW_ChainInfo) != 0;
      if (!chained) AddCertain(entry.StartAddress);
      seeds_.extents.push_back({entry.StartAddress, entry.EndAddress});
    }
    SortExtents();
    return true;
  }

  void SortExtents() {
    std::sort(seeds_.extents.begin(), seeds_.extents.end(),
              [](const StartSeeds::Extent& a, const StartSeeds::Extent& b) { return a.begin < b.begin; });
  }

  // i686 and ELF images (and any image that keeps one): the DWARF unwind
  // table in a section named .eh_frame. Each FDE covers the code of one function from its start.
  // LLVM's parser keeps its reads inside the section's bytes; on a damaged
  // table it stops with an error, which names the file.
  bool UnwindFrames(std::string* error) {
    const ImageSection* frames = nullptr;
    for (const ImageSection& section : image_.sections())
      if (section.name == ".eh_frame") frames = &section;
    if (!frames || frames->size == 0) return true;
    const bool x86_64 = image_.machine() == Machine::kX8664;
    const llvm::StringRef bytes(reinterpret_cast<const char*>(image_.BytesAt(frames->rva).data), frames->size);
    llvm::DWARFDataExtractor data(bytes, /*IsLittleEndian=*/true, x86_64 ? 8 : 4);
    llvm::DWARFDebugFrame table(x86_64 ? llvm::Triple::x86_64 : llvm::Triple::x86, /*IsEH=*/true,
                                image_.AddressOf(frames->rva));
    if (llvm::Error failure = table.parse(data))
      return Fail(error, "the unwind table (.eh_frame) is damaged: " + llvm::toString(std::move(failure)));
    for (const llvm::dwarf::FrameEntry& entry : table.entries()) {
      const auto* fde = llvm::dyn_cast<llvm::dwarf::FDE>(&entry);
      uint32_t begin = 0;
      if (!fde || !image_.RvaOf(fde->getInitialLocation(), &begin) || !image_.InCode(begin)) continue;
      AddCertain(begin);
      const uint64_t end = uint64_t(begin) + fde->getAddressRange();
      seeds_.extents.push_back({begin, static_cast<uint32_t>(std::min<uint64_t>(end, UINT32_MAX))});
    }
    SortExtents();
    return true;
  }

  // Blocks of a page address and a size, then 16-bit entries: a type in the
  // top four bits and an offset into the page.
  bool Relocations(std::string* error) {
    const data_directory directory = Directory(coff::BASE_RELOCATION_TABLE);
    uint64_t at = directory.RelativeVirtualAddress;
    const uint64_t end = at + directory.Size;
    const uint8_t wanted = image_.machine() == Machine::kX8664 ? coff::IMAGE_REL_BASED_DIR64
                                                               : coff::IMAGE_REL_BASED_HIGHLOW;
    const size_t pointer_size = image_.machine() == Machine::kX8664 ? 8 : 4;
    while (at + sizeof(coff_base_reloc_block_header) <= end) {
      coff_base_reloc_block_header block;
      if (!image_.Read(static_cast<uint32_t>(at), &block, sizeof block))
        return Fail(error, "the base relocation table " + UnreadablePlace(image_, static_cast<uint32_t>(at)));
      const uint32_t block_size = block.BlockSize;
      if (block_size < sizeof block || block_size > end - at)
        return Fail(error, "a block of base relocations has a size of " + std::to_string(block_size) +
                               ", which does not fit its directory");
      for (uint64_t entry_at = at + sizeof block; entry_at + 2 <= at + block_size; entry_at += 2) {
        uint16_t entry = 0;
        if (!image_.Read(static_cast<uint32_t>(entry_at), &entry, 2))
          return Fail(error, "the base relocation table " + UnreadablePlace(image_, static_cast<uint32_t>(entry_at)));
        if ((entry >> 12) != wanted) continue;
        const uint64_t site = uint64_t(block.PageRVA) + (entry & 0xFFF);
        if (site > UINT32_MAX) continue;
        uint64_t pointer = 0;
        uint32_t target = 0;
        if (image_.Read(static_cast<uint32_t>(site), &pointer, pointer_size) && image_.RvaOf(pointer, &target) &&
            image_.InCode(target))
          seeds_.pointers.push_back({static_cast<uint32_t>(site), target});
      }
      at += block_size;
    }
    return true;
  }

  const PeImage& image_;
  const std::string& name_;
  StartSeeds& seeds_;
};

}  // namespace

bool CollectSeeds(const PeImage& image, const std::string& name, StartSeeds* seeds, std::string* error) {
  return SeedCollector(image, name, seeds).Collect(error);
}

}  // namespace zav::scan
