// sigbuild: makes a signature file from COFF objects and static libraries.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "base/whole_file.h"
#include "options.h"
#include "sigbuild/coff_reader.h"
#include "sigbuild/sig_build.h"
#include "zav_version.h"

namespace {

// Prints with the program's prefix and returns 1, the status main uses for every failure after the
// command line was accepted.
int fail(const std::string& message) {
  std::fprintf(stderr, "sigbuild: %s\n", message.c_str());
  return 1;
}

// The progress line is rewritten in place, so it is only for a terminal.
class ProgressLine {
 public:
  // isatty returns 1 only for a terminal; otherwise show and clear print nothing, so redirected
  // stderr gets no carriage returns or escape sequences.
  ProgressLine() : shown_(isatty(STDERR_FILENO) == 1) {}
  void show(const std::string& input, size_t objects) {
    if (!shown_) return;
    // The \r goes back to the start of the line, and \033[K erases whatever a longer earlier line
    // left to the right.
    std::fprintf(stderr, "\rsigbuild: reading %s (%zu objects so far)\033[K", input.c_str(), objects);
    std::fflush(stderr);
  }
  void clear() {
    if (shown_) std::fputs("\r\033[K", stderr);
  }

 private:
  bool shown_;
};

}  // namespace

int main(int argc, char** argv) {
  CommandLine line;
  std::string usage_error = parse_command_line(argc, argv, &line);
  // Usage faults exit with 2, apart from the 1 of fail, and print the usage text after the
  // message.
  if (!usage_error.empty()) {
    std::fprintf(stderr, "sigbuild: %s\n%s", usage_error.c_str(), usage_text());
    return 2;
  }
  // Help and the program version are answered before anything is built; help wins when both are
  // asked for.
  if (line.help) {
    std::fputs(usage_text(), stdout);
    return 0;
  }
  if (line.print_version) {
    std::fputs(ZAV_VERSION_LINE("sigbuild"), stdout);
    return 0;
  }

  BuildOptions options;
  options.inputs = line.inputs;
  options.library_name = line.library_name;
  options.min_length = line.min_length;
  options.version = line.version;
  options.compress = line.compress;
  options.list_collisions = !line.collisions_path.empty();
  // The resolve file is read and parsed before any input, so a bad line in it stops the run with
  // "path:line: message" before any work is done.
  if (!line.resolve_path.empty()) {
    std::string error;
    std::unique_ptr<MappedInput> text = map_input(line.resolve_path, &error);
    if (text == nullptr) return fail(error);
    size_t error_line = 0;
    if (!parse_collision_file(std::string(text->bytes()), &options.resolutions, &error_line, &error))
      return fail(line.resolve_path + ":" + std::to_string(error_line) + ": " + error);
    options.resolve_path = line.resolve_path;
  }

  ProgressLine progress;
  BuildOutput output;
  std::string error;
  bool built = build_signature(
      options, [&](const std::string& input, size_t objects) { progress.show(input, objects); }, &output, &error);
  // The progress line is erased before any message, so warnings and errors start on a clean line.
  progress.clear();
  if (!built) return fail(error);
  for (const std::string& warning : output.warnings) std::fprintf(stderr, "sigbuild: warning: %s\n", warning.c_str());
  if (line.verbose)
    for (const std::string& left : output.left_out_lines) std::fprintf(stderr, "sigbuild: %s\n", left.c_str());
  // The signature is written first; if the collision file then cannot be written, the signature
  // just written is removed.
  if (!WriteWholeFile(line.output, output.signature)) return fail(line.output + ": cannot write the file");
  if (!line.collisions_path.empty() && !WriteWholeFile(line.collisions_path, output.collisions)) {
    std::remove(line.output.c_str());
    return fail(line.collisions_path + ": cannot write the file");
  }
  std::fprintf(stderr, "sigbuild: %s\n", summary_line(output.summary).c_str());
  return 0;
}
