// Signature files loaded with the project's reader for matching.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sigfile/loadsig.h"
#include "sigscan/pe_image.h"

namespace zav::scan {

struct SignatureRelease {
  void operator()(SigHeader* header) const { free_signature(header); }
};
using SignatureOwner = std::unique_ptr<SigHeader, SignatureRelease>;

struct LoadedSignature {
  std::string path;
  std::string file_name;  // the path's last component, as the results name it
  SignatureOwner header;
};

// Loads the signature file at `path`. On failure returns false with a message
// naming the file and the reader's reason (the reader's report is captured,
// not printed), or saying that the file is made for a processor other than
// the 80x86 family. Not thread-safe: the reader and its message hook are
// process-wide.
bool LoadSignatureFile(const std::string& path, LoadedSignature* loaded, std::string* error);

// Loads each file of `paths` in turn, keeping those that load; the reason
// why another does not is added to `skipped`.
std::vector<LoadedSignature> LoadSignatureFiles(const std::vector<std::string>& paths,
                                                std::vector<std::string>* skipped);

// Whether the signature file `header` (loaded from `path`) is made for the
// kind of file `image` is: its file types name PE or ELF, as the image is, or
// name no type at all. Otherwise false with a message naming the file.
bool MadeForImage(const SigHeader& header, const PeImage& image, const std::string& path, std::string* error);

}  // namespace zav::scan
