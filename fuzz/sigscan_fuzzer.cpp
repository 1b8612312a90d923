// sigscan's whole path on arbitrary images: the image read (LLVM's Object
// library and our checks), the seeds from its directories, the traversal,
// and both rules with a signature file whose modules reach every check (a
// root leaf that every start reaches, tails, references forward and back).
// PeImage copies the input into a buffer of exactly its size, so the
// sanitizer sees any read beyond it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sigfile/writer/sig_writer.h"
#include "sigscan/pe_image.h"
#include "sigscan/scanner.h"
#include "sigscan/start_finder.h"
#include "sigscan/start_seeds.h"
#include "tools/sigpack/tree_text.h"

namespace {

constexpr char kTree[] =
    "0. 00 0000 0010 0000:_any 0004:_inner (0003: C3) (REF 0001: _any)\n"
    "1. 00 0000 0020 0000:_other (REF -0002: _any)\n"
    "2. 02 1234 0008 (!)0000:_twin\n";

std::vector<zav::scan::LoadedSignature>& Signatures() {
  static std::vector<zav::scan::LoadedSignature> signatures;
  return signatures;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  DraftTree tree;
  TextError text_error;
  DraftHeader header;
  DraftError error;
  std::string file;
  if (!parse_tree_dump(kTree, &tree, &text_error)) std::abort();
  header.module_count = static_cast<uint32_t>(tree.module_count());
  if (!write_signature(header, tree, WriteOptions{}, &file, &error)) std::abort();
  char path[] = "/tmp/sigscan-fuzz-XXXXXX";
  const int descriptor = mkstemp(path);
  if (descriptor < 0 || write(descriptor, file.data(), file.size()) != static_cast<ssize_t>(file.size())) std::abort();
  close(descriptor);
  zav::scan::LoadedSignature loaded;
  std::string message;
  const bool ok = zav::scan::LoadSignatureFile(path, &loaded, &message);
  std::remove(path);
  if (!ok) std::abort();
  Signatures().push_back(std::move(loaded));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto image = zav::scan::PeImage::FromBytes(data, size, "fuzz.exe", &error);
  if (!image) return 0;
  zav::scan::StartSeeds seeds;
  if (!zav::scan::CollectSeeds(*image, "fuzz.exe", &seeds, &error)) return 0;
  const zav::scan::ProcedureStarts starts = zav::scan::FindStarts(*image, seeds);
  for (zav::scan::MatchMode mode : {zav::scan::MatchMode::kStrict, zav::scan::MatchMode::kPlugin}) {
    zav::scan::ScanResult result;
    zav::scan::Scan(*image, Signatures(), starts, mode, nullptr, &result);
  }
  return 0;
}
