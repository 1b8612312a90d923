// zav-cxxfilt: decodes the C++ linker names given as arguments, or one per
// line of standard input, and prints one line for each.
#include <cstdio>
#include <string>

#include "dumper/console_messages.h"
#include "name_filter.h"
#include "options.h"
#include "zav_version.h"

namespace {

// Reads one line of any length without its line end; false at the end of input.
bool read_line(std::FILE* in, std::string& line) {
  line.clear();
  char chunk[4096];
  bool any = false;
  while (std::fgets(chunk, sizeof chunk, in) != nullptr) {
    any = true;
    line += chunk;
    if (!line.empty() && line.back() == '\n') break;
  }
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

void print_line(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // The GNU-style scheme reports unusual names as feedback on standard error.
  msg_hook = console_messages;
  FilterOptions options;
  std::string error = parse_options(argc, argv, options);
  if (!error.empty()) {
    std::fprintf(stderr, "zav-cxxfilt: %s\nTry 'zav-cxxfilt --help'.\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(usage_text(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(ZAV_VERSION_LINE("zav-cxxfilt"), stdout);
    return 0;
  }
  NameFilter filter(options);
  if (!options.names.empty()) {
    for (const std::string& name : options.names) print_line(filter.line_for(name));
  } else {
    std::string line;
    while (read_line(stdin, line)) print_line(filter.line_for(line));
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
