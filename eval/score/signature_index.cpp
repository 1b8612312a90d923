/*
 * Builds a name-to-module index from signature files. Each file is loaded, its tree is walked in
 * order, and the modules under one leaf are grouped by CRC length and value. Every library
 * function name in a module is then recorded with that module's flags, look-alike count and twin
 * group, and `add` keeps the first record of a name.
 */
#include "eval/score/signature_index.h"

#include <map>
#include <tuple>

#include "sigfile/sig_format.h"
#include "sigscan/signature_loader.h"
#include "sigfile/tree_lines.h"

namespace zav::eval {

bool SignatureIndex::load(const std::vector<std::string>& paths, std::string* error) {
  size_t twin_groups = 0;
  for (const std::string& path : paths) {
    zav::scan::LoadedSignature loaded;
    if (!zav::scan::LoadSignatureFile(path, &loaded, error)) return false;
    // A leaf's module lines follow each other; a pattern line starts the next leaf.
    size_t leaf = 0;
    // Keyed by (leaf, CRC length, CRC value); a group of three modules gives each of them a
    // look_alikes of 2.
    std::map<std::tuple<size_t, uint8_t, uint16_t>, std::vector<const SigModule*>> groups;
    ForEachTreeLine(*loaded.header->root, [&](const TreeLine& line) {
      if (line.module == nullptr)
        ++leaf;
      else
        groups[{leaf, line.module->crc_length, line.module->crc_value}].push_back(line.module);
      return true;
    });
    for (const auto& [key, modules] : groups) {
      std::map<uint32_t, size_t> twin_group_by_length;
      for (const SigModule* m : modules) {
        NamedModule named;
        named.has_reference = m->referenced_name != nullptr;
        named.look_alikes = modules.size() - 1;
        // Twin numbers run on across groups and files. With twin_groups at 4, modules of lengths
        // 10, 10 and 12 in one group get 5, 5 and 6.
        const auto group = twin_group_by_length.emplace(m->length, twin_groups + 1);
        if (group.second) ++twin_groups;
        named.twin_group = group.first->second;
        for (uint32_t i = 0; i < m->libfunc_count; ++i)
          named.unresolved |= (m->libfuncs[i].flags & kSigLibfuncUnresolved) != 0;
        for (uint32_t i = 0; i < m->libfunc_count; ++i) add(m->libfuncs[i].name, named);
      }
    }
  }
  return true;
}

const NamedModule* SignatureIndex::find(const std::string& name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : &it->second;
}

}  // namespace zav::eval
