// sigpack: writes a signature file from a header report and a tree dump as
// dravik prints them, so that dumping the new file gives back both texts.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/whole_file.h"
#include "report_text.h"
#include "sigfile/writer/sig_writer.h"
#include "tree_text.h"
#include "zav_version.h"

namespace {

const char kUsage[] = "Usage: sigpack REPORT TREE SIGFILE [--version 4|5|6]\n";

int fail(const std::string& where, const std::string& message) {
  std::fprintf(stderr, "sigpack: %s: %s\n", where.c_str(), message.c_str());
  return 1;
}

void warn(const std::string& where, const std::string& message) {
  std::fprintf(stderr, "sigpack: %s: warning: %s\n", where.c_str(), message.c_str());
}

std::string at_line(const char* path, size_t line) { return std::string(path) + ":" + std::to_string(line); }

}  // namespace

int main(int argc, char** argv) {
  // "--version N" chooses the format version of the file written; alone, the
  // word asks for the program's version.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs(ZAV_VERSION_LINE("sigpack"), stdout);
    return 0;
  }
  const char* paths[3];
  int path_count = 0;
  WriteOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0 && i + 1 < argc) {
      const char* v = argv[++i];
      if (std::strlen(v) != 1 || v[0] < '4' || v[0] > '6') {
        std::fputs(kUsage, stderr);
        return 2;
      }
      options.version = static_cast<uint8_t>(v[0] - '0');
    } else if (path_count < 3) {
      paths[path_count++] = argv[i];
    } else {
      path_count = 4;
    }
  }
  if (path_count != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const char* report_path = paths[0];
  const char* tree_path = paths[1];
  const char* sig_path = paths[2];

  std::string report_text, tree_text;
  if (!ReadWholeFile(report_path, &report_text)) return fail(report_path, "cannot read the file");
  if (!ReadWholeFile(tree_path, &tree_text)) return fail(tree_path, "cannot read the file");

  DraftHeader header;
  DraftTree tree;
  TextError text_error;
  if (!parse_header_report(report_text, &header, &text_error))
    return fail(at_line(report_path, text_error.line), text_error.message);
  if (!parse_tree_dump(tree_text, &tree, &text_error))
    return fail(at_line(tree_path, text_error.line), text_error.message);
  // The reader takes a tree of fewer modules than its header counts (never of
  // more), so a count above the tree's is kept as the report says it.
  size_t modules = tree.module_count();
  auto counted = static_cast<int32_t>(header.module_count);
  std::string count_text = "the report counts " + std::to_string(counted) + " modules, the tree holds " +
                           std::to_string(modules);
  if (counted < 0 || static_cast<size_t>(counted) < modules)
    return fail(at_line(report_path, 1), count_text);
  if (static_cast<size_t>(counted) != modules)
    warn(at_line(report_path, 1), count_text + "; the file keeps the report's count");

  std::string bytes;
  DraftError error;
  if (!write_signature(header, tree, options, &bytes, &error))
    return fail(error.line != 0 ? at_line(tree_path, error.line) : std::string(report_path), error.message);
  if (!WriteWholeFile(sig_path, bytes)) return fail(sig_path, "cannot write the file");
  return 0;
}
