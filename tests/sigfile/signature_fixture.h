// Signature files for the reader's tests, made with the writer: a header
// around any body, plain or compressed, loaded from memory (or through a file)
// with the reader's messages captured and the record released afterwards.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "captured_messages.h"
#include "dumper/tree_dump.h"
#include "sigfile/loadsig.h"
#include "sigfile/sig_format.h"
#include "sigfile/writer/deflate_body.h"
#include "sigfile/writer/sig_writer.h"
#include "temp_dir.h"

namespace zav::test {

// The library name of every fixture; with it the body starts at kBodyStart.
constexpr char kFixtureLibrary[] = "Fixture";
constexpr long kBodyStart = SIG_HEADER_SIZE + sizeof kFixtureLibrary - 1;

// A version-6 file of `module_count` modules around `body`, deflated when
// `compressed`.
inline std::string sig_file(const std::string& body, uint32_t module_count, bool compressed = false,
                            DeflateLayout layout = DeflateLayout::kBest) {
  DraftHeader h;
  h.library_name = kFixtureLibrary;
  h.module_count = module_count;
  if (compressed) h.features = SIG_FEATURE_COMPRESSED;
  std::string file = encode_header(h, 6);
  if (!compressed) return file + body;
  deflate_raw(body, layout, &file);
  return file;
}

// A file of `module_count` modules whose compressed body is `stream` as given.
inline std::string sig_file_with_stream(const std::string& stream, uint32_t module_count) {
  DraftHeader h;
  h.library_name = kFixtureLibrary;
  h.module_count = module_count;
  h.features = SIG_FEATURE_COMPRESSED;
  return encode_header(h, 6) + stream;
}

// The reader's message for a format fault at `position`.
inline std::string format_error_at(long position) {
  char text[64];
  std::snprintf(text, sizeof text, "2: signature file format error (file pos=%lx)", position);
  return text;
}

constexpr char kIoError[] = "2: file i/o error (disk full?) in signature file";

// The tree dump of `root`, as dravik writes it.
inline std::string dump_of(const SigNode& root) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return "(no temporary file)";
  write_tree_dump(file, root);
  std::string text;
  char piece[4096];
  std::rewind(file);
  for (size_t got; (got = std::fread(piece, 1, sizeof piece, file)) != 0;) text.append(piece, got);
  std::fclose(file);
  return text;
}

// How a fixture reaches the reader.
enum class LoadFrom {
  kBytes,  // load_signature_bytes: a compressed body is unpacked into memory
  kFile,   // load_signature on a file: a compressed body goes through a temporary file
};

// Loads `bytes`; releases the record when it goes.
class LoadedSignature {
 public:
  explicit LoadedSignature(const std::string& bytes, LoadFrom from = LoadFrom::kBytes) {
    if (from == LoadFrom::kBytes) {
      header_ = load_signature_bytes(bytes.data(), bytes.size());
    } else {
      TempDir dir;
      header_ = load_signature(dir.write("fixture.sig", bytes).c_str());
    }
  }
  LoadedSignature(const LoadedSignature&) = delete;
  LoadedSignature& operator=(const LoadedSignature&) = delete;
  ~LoadedSignature() { free_signature(header_); }

  SigHeader* header() const { return header_; }
  const SigNode& root() const { return *header_->root; }
  const std::vector<std::string>& messages() const { return messages_.all(); }

 private:
  CapturedMessages messages_;
  SigHeader* header_ = nullptr;
};

}  // namespace zav::test
