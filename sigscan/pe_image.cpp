#include "sigscan/pe_image.h"

#include <llvm/BinaryFormat/COFF.h>
#include <llvm/Object/COFF.h>
#include <llvm/Support/Endian.h>
#include <llvm/Support/Error.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zav::scan {

const char* MachineName(Machine machine) { return machine == Machine::kI386 ? "i386" : "x86_64"; }

namespace {

// Zeros after the file's bytes in the buffer LLVM reads: it reads the fixed
// records of the TLS and load configuration directories whole, however short
// the directory says it is.
constexpr size_t kZeroTail = 4096;

std::string Fail(const std::string& name, const std::string& reason) { return name + ": " + reason; }

}  // namespace

std::unique_ptr<PeImage> PeImage::Open(const std::string& path, std::string* error) {
  // Read straight into the buffer that LLVM and the scan read.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *error = Fail(path, std::strerror(errno));
    return nullptr;
  }
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  std::unique_ptr<PeImage> image(new PeImage());
  bool read = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0 && image->Allocate(static_cast<size_t>(size)) &&
              std::fread(image->bytes_.get(), 1, image->file_size_, file) == image->file_size_;
  std::fclose(file);
  if (!read) {
    *error = Fail(path, size < 0 ? "cannot read the file" : "cannot read the file into memory");
    return nullptr;
  }
  if (!image->Load(path, error)) return nullptr;
  return image;
}

bool PeImage::Allocate(size_t size) {
  bytes_.reset(static_cast<uint8_t*>(std::calloc(size + kZeroTail, 1)));
  file_data_ = bytes_.get();
  file_size_ = size;
  return bytes_ != nullptr;
}

std::unique_ptr<PeImage> PeImage::FromBytes(const uint8_t* bytes, size_t size, const std::string& name,
                                            std::string* error) {
  std::unique_ptr<PeImage> image(new PeImage());
  if (!image->Allocate(size)) {
    *error = Fail(name, "no memory for the image");
    return nullptr;
  }
  if (size > 0) std::memcpy(image->bytes_.get(), bytes, size);
  if (!image->Load(name, error)) return nullptr;
  return image;
}

PeImage::~PeImage() = default;

void PeImage::FreeBytes::operator()(uint8_t* bytes) const { std::free(bytes); }

namespace {

namespace object = llvm::object;

// One of LLVM's header records at `at`. They are packed little-endian
// fields of alignment 1, so they lie over the file's bytes as they are; the
// caller has checked that the record's bytes are in the file.
template <class Record>
const Record& RecordAt(const uint8_t* at) {
  return *reinterpret_cast<const Record*>(at);
}

// The directories LLVM follows as soon as it opens an image: exports,
// imports, base relocations, debug, TLS, load configuration, delay imports.
constexpr uint32_t kDirectoriesReadAtOnce[] = {0, 1, 5, 6, 9, 10, 13};
constexpr const char* kDirectoryNames[] = {"export", "import", "", "", "", "base relocation", "debug", "", "",
                                           "TLS", "load configuration", "", "", "delay import"};

// LLVM 14's COFF reader trusts two things of an image before it checks
// them: the DOS header's offset of the PE signature, which it compares
// without a bound, and the relative addresses of the directories it follows
// at once, which it turns into pointers into the raw data of the first
// section whose memory holds them, without asking whether the file holds
// those bytes. Both are checked here first; on a fault returns false with the
// reason.
bool CheckWhatLlvmTrusts(const uint8_t* bytes, size_t size, std::string* why) {
  if (size < 2 || bytes[0] != 'M' || bytes[1] != 'Z') return true;
  if (size < sizeof(object::dos_header)) {
    *why = "the DOS header is cut short";
    return false;
  }
  const uint64_t coff = uint64_t(RecordAt<object::dos_header>(bytes).AddressOfNewExeHeader) + sizeof llvm::COFF::PEMagic;
  if (coff + sizeof(object::coff_file_header) > size) {
    *why = "the DOS header points outside the file";
    return false;
  }
  const object::coff_file_header& file_header = RecordAt<object::coff_file_header>(bytes + coff);
  const uint64_t optional = coff + sizeof(object::coff_file_header);
  const uint64_t optional_size = file_header.SizeOfOptionalHeader;
  const uint64_t table = optional + optional_size;
  const uint64_t sections = file_header.NumberOfSections;
  if (optional_size < 2 || optional + 2 > size) return true;  // LLVM refuses these itself
  const bool plus = llvm::support::endian::read16le(bytes + optional) == llvm::COFF::PE32Header::PE32_PLUS;
  const uint64_t directories = optional + (plus ? sizeof(object::pe32plus_header) : sizeof(object::pe32_header));
  if (directories > optional + optional_size || directories > size) return true;
  const uint32_t stated = plus ? RecordAt<object::pe32plus_header>(bytes + optional).NumberOfRvaAndSize
                               : RecordAt<object::pe32_header>(bytes + optional).NumberOfRvaAndSize;
  const uint64_t count =
      std::min<uint64_t>(stated, (optional + optional_size - directories) / sizeof(object::data_directory));
  for (uint32_t index : kDirectoriesReadAtOnce) {
    const uint64_t entry = directories + sizeof(object::data_directory) * uint64_t(index);
    if (index >= count || entry + sizeof(object::data_directory) > size) continue;
    const object::data_directory& directory = RecordAt<object::data_directory>(bytes + entry);
    const uint32_t rva = directory.RelativeVirtualAddress;
    const uint32_t length = directory.Size;
    if (rva == 0) continue;
    for (uint64_t k = 0; k < sections; ++k) {
      const uint64_t header = table + k * sizeof(object::coff_section);
      if (header + sizeof(object::coff_section) > size) break;
      const object::coff_section& section = RecordAt<object::coff_section>(bytes + header);
      const uint32_t start = section.VirtualAddress;
      const uint32_t end = start + section.VirtualSize;  // wraps as LLVM's does
      if (rva < start || rva >= end) continue;
      if (uint64_t(section.PointerToRawData) + (rva - start) + length > size) {
        *why = std::string("the ") + kDirectoryNames[index] + " directory lies outside the file";
        return false;
      }
      break;
    }
  }
  return true;
}

}  // namespace

bool PeImage::Load(const std::string& name, std::string* error) {
  if (file_size_ >= 4 && std::memcmp(file_data_, "\x7F" "ELF", 4) == 0) return LoadElf(name, error);
  std::string why;
  if (!CheckWhatLlvmTrusts(file_data_, file_size_, &why)) {
    *error = Fail(name, "not a PE image: " + why);
    return false;
  }
  const size_t readable = file_size_ + kZeroTail;
  auto object = llvm::object::COFFObjectFile::create(
      llvm::MemoryBufferRef(llvm::StringRef(reinterpret_cast<const char*>(file_data_), readable), name));
  if (!object) {
    *error = Fail(name, "not a PE image: " + llvm::toString(object.takeError()));
    return false;
  }
  object_ = std::move(*object);
  const auto* pe32 = object_->getPE32Header();
  const auto* pe32plus = object_->getPE32PlusHeader();
  if (!pe32 && !pe32plus) {
    *error = Fail(name, "not a PE image (no optional header; a COFF object file?)");
    return false;
  }
  switch (object_->getMachine()) {
    case llvm::COFF::IMAGE_FILE_MACHINE_I386: machine_ = Machine::kI386; break;
    case llvm::COFF::IMAGE_FILE_MACHINE_AMD64: machine_ = Machine::kX8664; break;
    default: {
      char text[64];
      std::snprintf(text, sizeof text, "unsupported processor (machine 0x%04X)", object_->getMachine());
      *error = Fail(name, text);
      return false;
    }
  }
  if ((machine_ == Machine::kX8664) != (pe32plus != nullptr)) {
    *error = Fail(name, "the optional header does not suit the processor");
    return false;
  }
  image_base_ = object_->getImageBase();
  entry_rva_ = pe32 ? pe32->AddressOfEntryPoint : pe32plus->AddressOfEntryPoint;

  for (const llvm::object::SectionRef& ref : object_->sections()) {
    const llvm::object::coff_section* raw = object_->getCOFFSection(ref);
    ImageSection section;
    llvm::StringRef section_name;
    if (auto got = object_->getSectionName(raw)) {
      section_name = *got;
    } else {
      *error = Fail(name, "a section name: " + llvm::toString(got.takeError()));
      return false;
    }
    section.name = section_name.str();
    section.rva = raw->VirtualAddress;
    // A size of 0 in memory means the raw size (some linkers leave it so).
    section.virtual_size = raw->VirtualSize != 0 ? uint32_t(raw->VirtualSize) : uint32_t(raw->SizeOfRawData);
    section.file_offset = raw->PointerToRawData;
    section.code = (raw->Characteristics & (llvm::COFF::IMAGE_SCN_CNT_CODE | llvm::COFF::IMAGE_SCN_MEM_EXECUTE)) != 0;
    if (uint64_t(section.rva) + section.virtual_size > UINT32_MAX) {
      *error = Fail(name, "section " + section.name + " ends beyond the 32-bit address space");
      return false;
    }
    section.size = std::min<uint32_t>(section.virtual_size, raw->SizeOfRawData);
    if (section.size > 0 && (section.file_offset > file_size_ || section.size > file_size_ - section.file_offset)) {
      *error = Fail(name, "the bytes of section " + section.name + " lie outside the file");
      return false;
    }
    sections_.push_back(section);
  }
  return SortSections(name, error);
}

bool PeImage::SortSections(const std::string& name, std::string* error) {
  std::sort(sections_.begin(), sections_.end(),
            [](const ImageSection& a, const ImageSection& b) { return a.rva < b.rva; });
  for (size_t i = 1; i < sections_.size(); ++i) {
    const ImageSection& before = sections_[i - 1];
    if (uint64_t(before.rva) + before.virtual_size > sections_[i].rva) {
      *error = Fail(name, "sections " + before.name + " and " + sections_[i].name + " overlap");
      return false;
    }
  }
  return true;
}

const ImageSection* PeImage::SectionAt(uint32_t rva) const {
  auto after = std::upper_bound(sections_.begin(), sections_.end(), rva,
                                [](uint32_t value, const ImageSection& s) { return value < s.rva; });
  if (after == sections_.begin()) return nullptr;
  const ImageSection& section = *(after - 1);
  return rva - section.rva < section.virtual_size ? &section : nullptr;
}

ByteSpan PeImage::BytesAt(uint32_t rva) const {
  const ImageSection* section = SectionAt(rva);
  if (!section) return {};
  const uint32_t into = rva - section->rva;
  if (into >= section->size) return {};
  return {file_data_ + section->file_offset + into, section->size - into};
}

bool PeImage::Read(uint32_t rva, void* out, size_t size) const {
  const ByteSpan span = BytesAt(rva);
  if (span.size < size || (size == 0 && !span.data)) return false;
  std::memcpy(out, span.data, size);
  return true;
}

bool PeImage::RvaOf(uint64_t address, uint32_t* rva) const {
  if (address < image_base_ || address - image_base_ > UINT32_MAX) return false;
  const uint32_t candidate = static_cast<uint32_t>(address - image_base_);
  if (!SectionAt(candidate)) return false;
  *rva = candidate;
  return true;
}

bool PeImage::InCode(uint32_t rva) const {
  const ImageSection* section = SectionAt(rva);
  return section && section->code && rva - section->rva < section->size;
}

}  // namespace zav::scan
