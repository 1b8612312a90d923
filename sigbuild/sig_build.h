// sigbuild's whole job between the command line and the files: read the
// inputs, cut and check the modules, tell them apart, apply the user's
// choices for collisions, and write the signature file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sigbuild/collision_file.h"
#include "sigbuild/left_out.h"

// The default minimum module length of the command line; docs/signatures.md
// gives the measurement behind it.
constexpr size_t kDefaultMinLength = 8;

struct BuildOptions {
  std::vector<std::string> inputs;  // object files and archives, read in this order
  std::string library_name;         // empty: made from the inputs' file names
  size_t min_length = 1;            // modules shorter than this are left out
  uint8_t version = 6;              // of the file: 4, 5 or 6
  bool compress = true;
  bool list_collisions = false;     // write BuildOutput::collisions
  // The choices of an edited collision file, and its path for messages.
  std::vector<CollisionChoice> resolutions;
  std::string resolve_path;
};

struct BuildSummary {
  size_t inputs = 0;
  size_t objects = 0;
  size_t functions = 0;  // modules cut, before any is left out or merged
  size_t written = 0;    // modules in the file
  size_t merged = 0;     // identical modules (same bytes and names) written once
  size_t left_out[static_cast<size_t>(LeftOutReason::kCount)] = {};
  size_t groups = 0;    // collision groups found
  size_t resolved = 0;  // of them, resolved by the collision file given
};

struct BuildOutput {
  std::string signature;   // the signature file's bytes
  std::string collisions;  // the collision file (write_collision_file), when asked for
  BuildSummary summary;
  std::vector<std::string> left_out_lines;  // one per module left out, for --verbose
  std::vector<std::string> warnings;        // choices that match no group
};

// Reports the input being read and how many objects were read so far.
using BuildProgress = std::function<void(const std::string& input, size_t objects)>;

// Builds the signature file of `options`. Returns false with one message in
// `error` (naming the file, and the archive member when there is one) for an
// input that cannot be read, an object for another machine or of another
// format (COFF, ELF) than the first,
// a collision choice that names no module of its group, or inputs with no
// module to write. Same inputs and options give the same bytes.
bool build_signature(const BuildOptions& options, const BuildProgress& progress, BuildOutput* output,
                     std::string* error);

// The one-line summary: inputs, objects, functions, modules written, left out
// by reason, merged, collision groups.
std::string summary_line(const BuildSummary& summary);

// The library name made from the inputs: their file names without folder and
// last extension, joined by ", ", cut to the format's 255 bytes.
std::string default_library_name(const std::vector<std::string>& inputs);
