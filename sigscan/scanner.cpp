/*
 * Applies loaded signature files to each procedure start of an image and fills a ScanResult. Scan
 * records the start and instruction counts, then picks a mode. Strict mode gathers each start's
 * candidates from every signature file and hands the starts that have any to ResolveNames. Plug-in
 * mode looks up each start's file bytes in one table per signature file, keeping the first name
 * and recording later differing names as conflicts. Progress is reported every 16384 starts and
 * once more at the end.
 */
#include "sigscan/scanner.h"

#include <algorithm>

#include "treematch/match_at.h"
#include "sigscan/instruction_decoder.h"
#include "sigscan/name_evidence.h"
#include "sigscan/name_resolution.h"
#include "sigscan/strict_matcher.h"

namespace zav::scan {
namespace {

// 1 << 14 = 16384; since k % 16384 == 0 holds at k = 0, the first call comes before any start is
// tested.
constexpr uint64_t kProgressEvery = 1 << 14;

// The length of the function that the image says begins at `rva`, or 0.
uint32_t ExtentAt(const std::vector<StartSeeds::Extent>& extents, uint32_t rva) {
  // Extents are sorted by rising begin, so lower_bound finds the first extent whose begin is not
  // below rva.
  const auto at = std::lower_bound(extents.begin(), extents.end(), rva,
                                   [](const StartSeeds::Extent& e, uint32_t value) { return e.begin < value; });
  // Only an extent beginning exactly at rva counts; e.g. {0x1000, 0x1040} gives 0x40 at 0x1000 and
  // 0 at 0x1010.
  return at != extents.end() && at->begin == rva && at->end > rva ? at->end - rva : 0;
}

void ScanStrict(const PeImage& image, const std::vector<LoadedSignature>& signatures,
                const std::vector<uint32_t>& starts, const std::vector<StartSeeds::Extent>& extents,
                const ProgressSink& progress, uint32_t min_fixed_bytes, ScanResult* result) {
  InstructionDecoder decoder(image.machine());
  StrictMatcher matcher(image, decoder);
  std::vector<StartCandidates> found;
  std::vector<Candidate> candidates;
  for (size_t k = 0; k < starts.size(); ++k) {
    if (progress && k % kProgressEvery == 0) progress(k, starts.size());
    // One buffer is reused across starts; clearing keeps one start's candidates from reaching the
    // next.
    candidates.clear();
    const uint32_t extent = ExtentAt(extents, starts[k]);
    for (uint32_t s = 0; s < signatures.size(); ++s)
      matcher.Match(*signatures[s].header->root, s, starts[k], extent, &candidates);
    // Only starts with a candidate reach ResolveNames, keyed by virtual address rather than rva.
    if (!candidates.empty()) found.push_back({image.AddressOf(starts[k]), candidates});
  }
  ResolveNames(image, found, result, min_fixed_bytes);
}

// The file offset of `rva`, when the file holds its byte.
bool FileOffsetOf(const PeImage& image, uint32_t rva, size_t* offset) {
  const ImageSection* section = image.SectionAt(rva);
  // A start in no section, or past its section's size, has no file byte and is skipped by the
  // caller.
  if (!section || rva - section->rva >= section->size) return false;
  *offset = size_t(section->file_offset) + (rva - section->rva);
  return true;
}

void ScanPlugin(const PeImage& image, const std::vector<PluginTable>& tables, const std::vector<uint32_t>& starts,
                const ProgressSink& progress, ScanResult* result) {
  // MatchAt may read from the start up to the end of the file, not just the function.
  const uint8_t* file_end = image.file_data() + image.file_size();
  result->summary.passes = 1;
  for (size_t k = 0; k < starts.size(); ++k) {
    if (progress && k % kProgressEvery == 0) progress(k, starts.size());
    size_t offset = 0;
    if (!FileOffsetOf(image, starts[k], &offset)) continue;
    const uint64_t address = image.AddressOf(starts[k]);
    bool named = false;
    for (uint32_t s = 0; s < tables.size(); ++s) {
      const TreeTable* table = tables[s].table.get();
      const TreeRecord* record = MatchAt(image.file_data() + offset, file_end, table);
      if (!record) continue;
      // The record's index in table->records picks its module from the parallel modules array.
      const SigModule* module = tables[s].modules[static_cast<size_t>(record - table->records)];
      NamedAddress name{address, record->name, s, module->length, kEvidencePattern | kEvidenceCrc};
      if (!named) {
        result->functions.push_back(name);
        named = true;
      } else if (result->functions.back().name != name.name) {
        result->conflicts.push_back({result->functions.back(), name});
      }
    }
  }
}

}  // namespace

std::vector<PluginTable> BuildPluginTables(const std::vector<LoadedSignature>& signatures) {
  std::vector<PluginTable> tables;
  for (const LoadedSignature& signature : signatures) tables.push_back(BuildPluginTable(*signature.header->root));
  return tables;
}

void Scan(const PeImage& image, const std::vector<LoadedSignature>& signatures, const ProcedureStarts& starts,
          MatchMode mode, const ProgressSink& progress, ScanResult* result,
          uint32_t min_fixed_bytes, const std::vector<PluginTable>* plugin_tables) {
  result->summary.starts = starts.rvas.size();
  result->summary.instructions = starts.instructions;
  if (mode == MatchMode::kStrict) {
    ScanStrict(image, signatures, starts.rvas, starts.extents, progress, min_fixed_bytes, result);
  } else if (plugin_tables) {
    ScanPlugin(image, *plugin_tables, starts.rvas, progress, result);
  } else {
    // Tables built here last only for this call; callers scanning several images can pass shared
    // ones.
    ScanPlugin(image, BuildPluginTables(signatures), starts.rvas, progress, result);
  }
  // The closing call reports done equal to total.
  if (progress) progress(starts.rvas.size(), starts.rvas.size());
}

}  // namespace zav::scan
