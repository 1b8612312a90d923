// A Windows executable or DLL (PE32 for i386, PE32+ for x86-64) as sigscan
// reads it: its sections laid out by relative virtual address, and the bytes of
// the file behind them. LLVM's Object library parses the headers; this class
// keeps what the scan needs and checks every address against the file.
//
// A Linux executable (ELF, elf_image.cpp) is read into the same shape: its
// allocated sections, or its loadable segments where the section headers are
// stripped, by address relative to its lowest loadable segment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace llvm {
namespace object {
class COFFObjectFile;
}
}  // namespace llvm

namespace zav::scan {

enum class Machine { kI386, kX8664 };

enum class ImageFormat { kPe, kElf };

// "i386" or "x86_64".
const char* MachineName(Machine machine);

struct ImageSection {
  std::string name;
  uint32_t rva = 0;           // where the section starts in memory
  uint32_t virtual_size = 0;  // its size in memory
  uint32_t file_offset = 0;   // where its bytes start in the file
  // The bytes the file holds for it: the smaller of its size in memory and its
  // raw size (the rest of its memory is zero, and no function lies there).
  uint32_t size = 0;
  bool code = false;  // holds code or is executable
};

// A section's bytes from one address on, as far as the section holds bytes.
struct ByteSpan {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

class PeImage {
 public:
  // Reads and checks the image at `path`, PE or ELF (by its first bytes). On
  // failure returns null and sets `error` to a message that names the file
  // and the reason (for ELF, those of LoadElf): not a PE image,
  // a processor other than i386 and x86-64, truncated headers, sections whose
  // bytes lie outside the file, whose addresses overflow or overlap.
  static std::unique_ptr<PeImage> Open(const std::string& path, std::string* error);
  // The same for an image already in memory (`name` is used in messages); the
  // bytes are copied.
  static std::unique_ptr<PeImage> FromBytes(const uint8_t* bytes, size_t size, const std::string& name,
                                            std::string* error);
  ~PeImage();

  ImageFormat format() const { return format_; }
  Machine machine() const { return machine_; }
  uint64_t image_base() const { return image_base_; }
  uint32_t entry_rva() const { return entry_rva_; }  // 0 when the image has no entry point
  const std::vector<ImageSection>& sections() const { return sections_; }  // by rising address
  const uint8_t* file_data() const { return file_data_; }
  size_t file_size() const { return file_size_; }
  // Of a PE image only.
  const llvm::object::COFFObjectFile& object() const { return *object_; }

  // The section that holds `rva` in memory, or null.
  const ImageSection* SectionAt(uint32_t rva) const;
  // The bytes from `rva` to the end of its section's bytes; empty when the
  // address lies in no section or past its bytes.
  ByteSpan BytesAt(uint32_t rva) const;
  // Copies `size` bytes at `rva` into `out`; false when they do not all lie in
  // the bytes of one section.
  bool Read(uint32_t rva, void* out, size_t size) const;
  // The relative address of a virtual address, when it lies inside the image's
  // sections.
  bool RvaOf(uint64_t address, uint32_t* rva) const;
  uint64_t AddressOf(uint32_t rva) const { return image_base_ + rva; }
  // Whether `rva` lies in the bytes of a code section.
  bool InCode(uint32_t rva) const;

 private:
  PeImage() = default;
  // Makes the buffer for `size` bytes of file; false when there is no memory.
  bool Allocate(size_t size);
  // Checks and parses the bytes in the buffer.
  bool Load(const std::string& name, std::string* error);
  // The same for an ELF executable (elf_image.cpp): ET_EXEC or ET_DYN,
  // 32-bit i386 or 64-bit x86-64, little-endian. Refused: other kinds and
  // machines, damaged headers, sections or segments whose bytes lie outside
  // the file, that overlap or lie more than 4 GiB above the lowest segment.
  bool LoadElf(const std::string& name, std::string* error);
  // Orders the sections by address; false with a message naming the file
  // when two of them overlap.
  bool SortSections(const std::string& name, std::string* error);

  struct FreeBytes {
    void operator()(uint8_t* bytes) const;
  };
  // The file's bytes, followed by a few zeros (see kZeroTail).
  std::unique_ptr<uint8_t, FreeBytes> bytes_;
  std::unique_ptr<llvm::object::COFFObjectFile> object_;
  const uint8_t* file_data_ = nullptr;
  size_t file_size_ = 0;
  ImageFormat format_ = ImageFormat::kPe;
  Machine machine_ = Machine::kI386;
  uint64_t image_base_ = 0;
  uint32_t entry_rva_ = 0;
  std::vector<ImageSection> sections_;
};

}  // namespace zav::scan
