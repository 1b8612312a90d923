#include "sigscan/signature_loader.h"

#include <cstdarg>
#include <cstdio>

#include <llvm/Support/MemoryBuffer.h>

#include "base/messages.h"

namespace zav::scan {
namespace {

// The processor id of the 80x86 family, the only one whose code sigscan reads.
constexpr uint8_t kIntel80x86 = 0;

// The reader reports each failure once through msg_hook; while a file loads,
// the hook keeps the text instead of printing it.
class CapturedReport {
 public:
  CapturedReport() : hook_(Capture) { text() = ""; }

  static std::string& text() {
    static std::string captured;
    return captured;
  }

 private:
  static int32_t Capture(int32_t request, ...) {
    if (request != MSG_REQUEST_MESSAGE) return 0;
    va_list args;
    va_start(args, request);
    va_arg(args, int);
    const char* format = va_arg(args, const char*);
    va_list* message_args = va_arg(args, va_list*);
    char line[512];
    std::vsnprintf(line, sizeof line, format, *message_args);
    va_end(args);
    if (!text().empty()) text() += "; ";
    text() += line;
    return 0;
  }

  ScopedMsgHook hook_;
};

}  // namespace

bool LoadSignatureFile(const std::string& path, LoadedSignature* loaded, std::string* error) {
  // Read whole and loaded from memory: a compressed body is unpacked there too,
  // with no temporary file per signature file.
  llvm::ErrorOr<std::unique_ptr<llvm::MemoryBuffer>> file =
      llvm::MemoryBuffer::getFile(path, /*IsText=*/false, /*RequiresNullTerminator=*/false);
  if (!file) {
    *error = path + ": cannot open the file (" + file.getError().message() + ")";
    return false;
  }
  CapturedReport report;
  SignatureOwner header(load_signature_bytes((*file)->getBufferStart(), (*file)->getBufferSize()));
  if (!header) {
    *error = path + ": " + CapturedReport::text();
    return false;
  }
  if (header->processor_id != kIntel80x86) {
    *error = path + ": made for processor " + std::to_string(header->processor_id) + ", not the 80x86 family";
    return false;
  }
  loaded->path = path;
  const size_t slash = path.find_last_of('/');
  loaded->file_name = slash == std::string::npos ? path : path.substr(slash + 1);
  loaded->header = std::move(header);
  return true;
}

std::vector<LoadedSignature> LoadSignatureFiles(const std::vector<std::string>& paths,
                                                std::vector<std::string>* skipped) {
  std::vector<LoadedSignature> signatures;
  for (const std::string& path : paths) {
    LoadedSignature loaded;
    std::string error;
    if (LoadSignatureFile(path, &loaded, &error)) {
      signatures.push_back(std::move(loaded));
    } else {
      skipped->push_back(std::move(error));
    }
  }
  return signatures;
}

bool MadeForImage(const SigHeader& header, const PeImage& image, const std::string& path, std::string* error) {
  // The file type words of the header (bit 11 PE, bit 18 ELF).
  constexpr uint32_t kPe = 0x00000800, kElf = 0x00040000;
  const bool elf = image.format() == ImageFormat::kElf;
  if (header.file_types == 0 || (header.file_types & (elf ? kElf : kPe)) != 0) return true;
  *error = path + ": made for other file types than " + (elf ? "ELF" : "PE") + " images";
  return false;
}

}  // namespace zav::scan
