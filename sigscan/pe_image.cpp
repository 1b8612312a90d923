#include "sigscan/pe_image.h"

#include <llvm/BinaryFormat/COFF.h>
#include <llvm/Object/COFF.h>
#include <llvm/Support/Error.h>
#include <llvm/Support/MemoryBuffer.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zav::scan {

const char* MachineName(Machine machine) { return machine == Machine::kI386 ? "i386" : "x86_64"; }

namespace {

std::string Fail(const std::string& name, const std::string& reason) { return name + ": " + reason; }

}  // namespace

std::unique_ptr<PeImage> PeImage::Open(const std::string& path, std::string* error) {
  auto buffer = llvm::MemoryBuffer::getFile(path, /*IsText=*/false, /*RequiresNullTerminator=*/false);
  if (!buffer) {
    *error = Fail(path, buffer.getError().message());
    return nullptr;
  }
  std::unique_ptr<PeImage> image(new PeImage());
  image->buffer_ = std::move(*buffer);
  if (!image->Load(path, error)) return nullptr;
  return image;
}

std::unique_ptr<PeImage> PeImage::FromBytes(const uint8_t* bytes, size_t size, const std::string& name,
                                            std::string* error) {
  std::unique_ptr<PeImage> image(new PeImage());
  image->buffer_ = llvm::MemoryBuffer::getMemBufferCopy(
      llvm::StringRef(reinterpret_cast<const char*>(bytes), size), name);
  if (!image->Load(name, error)) return nullptr;
  return image;
}

PeImage::~PeImage() = default;

bool PeImage::Load(const std::string& name, std::string* error) {
  file_data_ = reinterpret_cast<const uint8_t*>(buffer_->getBufferStart());
  file_size_ = buffer_->getBufferSize();
  auto object = llvm::object::COFFObjectFile::create(buffer_->getMemBufferRef());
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
