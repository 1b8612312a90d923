// dravik: prints the header report of a signature file and, given a second
// path, writes its whole module tree there as text. "dravik --version" alone
// prints the version on standard output.
#include <cstdio>
#include <cstring>

#include "dumper/console_messages.h"
#include "dumper/fatal_error.h"
#include "dumper/header_report.h"
#include "dumper/tree_dump.h"
#include "sigfile/loadsig.h"
#include "zav_version.h"

int main(int argc, char** argv) {
  msg_hook = console_messages;
  std::fputs("ZAV signature file dumper by the ZAV developers. Version " ZAV_VERSION "\n", stderr);
  if (argc < 2) {
    std::fputs("Usage: dravik sign-file [tree-file]\n", stderr);
    return 2;
  }
  // Only the single argument "--version": any other command line means what it
  // always did, and a signature file of that name is still "./--version".
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs(ZAV_VERSION_LINE("dravik"), stdout);
    return 0;
  }
  SigHeader* header = load_signature(argv[1]);
  if (header == nullptr) fatal_error("Can't load signature file '%s'", argv[1]);
  print_header_report(stdout, *header);
  if (argc < 3) {
    free_signature(header);
    return 0;
  }

  // Binary mode: the tree dump writes its own CR LF line ends on every platform.
  std::FILE* tree_file = std::fopen(argv[2], "wb");
  if (tree_file == nullptr) fatal_error("Can't open debug file '%s'", argv[2]);
  write_tree_dump(tree_file, *header->root);
  free_signature(header);
  std::fclose(tree_file);
  return 0;
}
