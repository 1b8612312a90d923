// The signature writer's text input. The input is a tree dump (with the first
// byte choosing the version and whether the body is compressed) that is packed
// behind a fixed header report. Whatever the text readers and the writer
// accept must load again and dump back to the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/messages.h"
#include "dumper/text_out.h"
#include "dumper/tree_dump.h"
#include "tools/sigpack/report_text.h"
#include "sigfile/loadsig.h"
#include "sigfile/writer/sig_writer.h"
#include "tools/sigpack/tree_text.h"

namespace {

int32_t silent_messages(int32_t, ...) { return 0; }

const char kReport[] =
    "Signature     : fuzz, 65535 modules\r\n"
    "Features      :\r\n"
    "Processor id  : 0 Intel 80x86\r\n"
    "OS types      : 0002 WIN\r\n"
    "App types     : 0104 EXE 32BIT\r\n"
    "File types    : 00000800 PE\r\n";

// The dump text as dravik writes it: every line, the last one too, ends in CR LF.
std::string with_crlf(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  msg_hook = silent_messages;
  std::string_view tree_text(reinterpret_cast<const char*>(data) + 1, size - 1);

  DraftHeader header;
  DraftTree tree;
  TextError text_error;
  if (!parse_header_report(kReport, &header, &text_error)) std::abort();
  if (!parse_tree_dump(tree_text, &tree, &text_error)) return 0;
  if (data[0] & 1) header.features |= 0x10;  // compressed body
  WriteOptions options;
  options.version = static_cast<uint8_t>(4 + (data[0] >> 1) % 3);
  std::string file;
  DraftError draft_error;
  if (!write_signature(header, tree, options, &file, &draft_error)) return 0;

  SigHeader* loaded = load_signature_bytes(file.data(), file.size());
  if (loaded == nullptr) std::abort();  // the writer made a file the reader refuses

  char* dumped = nullptr;
  size_t dumped_size = 0;
  std::FILE* memory = open_memstream(&dumped, &dumped_size);
  {
    TextOut text(memory);
    dump_tree(text, *loaded->root, 0);
  }
  std::fclose(memory);
  free_signature(loaded);
  if (std::string(dumped, dumped_size) != with_crlf(tree_text)) std::abort();  // no round trip
  std::free(dumped);
  return 0;
}
