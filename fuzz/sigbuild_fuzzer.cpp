// sigbuild after LLVM: objects and archives as LLVM's Object library reads
// them, then everything sigbuild does with what it gets (cutting, checks,
// merging, separation, the collision file, the tree and the writer). Any
// object LLVM accepts must give modules the writer takes: a refusal is a
// fault, and so is any read outside the input.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sigbuild/coff_reader.h"
#include "sigbuild/collision_file.h"
#include "sigbuild/module_cutter.h"
#include "sigbuild/module_separation.h"
#include "sigbuild/pattern_tree.h"
#include "sigfile/writer/sig_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<Module> modules;
  std::vector<LeftOut> left_out;
  std::vector<std::string> sources;
  std::vector<std::shared_ptr<const std::string>> section_names;  // the modules view them
  CutLimits limits;
  limits.min_length = 2;
  std::string error;
  read_objects(bytes, "fuzz.o",
               [&](const ObjectCode& object, std::string*) {
                 sources.push_back(object.source);
                 section_names.insert(section_names.end(), object.section_names.begin(), object.section_names.end());
                 cut_modules(object, static_cast<uint32_t>(sources.size() - 1), limits, &modules, &left_out);
                 return true;
               },
               &error);
  if (modules.empty()) return 0;
  sort_and_merge(modules);
  std::vector<std::vector<size_t>> groups = separate_modules(modules);
  write_collision_file(modules, groups, sources);
  for (const std::vector<size_t>& group : groups)
    for (size_t index : group) modules[index].unresolved = true;
  DraftHeader header;
  header.module_count = static_cast<uint32_t>(modules.size());
  header.features = SIG_FEATURE_COMPRESSED;
  WriteOptions options;
  options.layout = DeflateLayout::kFast;
  std::string file;
  DraftError draft_error;
  if (!write_signature(header, build_pattern_tree(modules), options, &file, &draft_error)) std::abort();
  return 0;
}
