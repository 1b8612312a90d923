// One scan: the signature files applied to the procedure starts of an image,
// by the strict rule or by the plug-in's.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "sigscan/module_evidence.h"
#include "sigscan/pe_image.h"
#include "sigscan/plugin_table.h"
#include "sigscan/scan_result.h"
#include "sigscan/signature_loader.h"
#include "sigscan/start_finder.h"

namespace zav::scan {

enum class MatchMode {
  kStrict,  // the strict rule (strict_matcher.h, name_resolution.h)
  kPlugin,  // the plug-in's rule: MatchAt on the plug-in's table, at the start's file offset
};

// Called now and then with the starts tested so far and their number.
using ProgressSink = std::function<void(uint64_t done, uint64_t total)>;

// Tests every start of `starts` (relative addresses) against every signature
// file of `signatures`, in one pass over the starts, and decides the names.
// In plug-in mode each start is tested as the plug-in tests a procedure: the
// bytes from its file offset to the end of the file, each signature file's
// table in turn; the first file that names a start gives it the module's
// first name as the plug-in's table holds it, and a later file's different
// name is a conflict. Starts without bytes in the file are skipped.
// In strict mode, the starts' extents, where the image gives them, bound the
// length of a module at a start where one begins, and a module that fixes
// fewer than `min_fixed_bytes` bytes names only with evidence
// (module_evidence.h).
// The plug-in mode's tables come from `plugin_tables` (by signature index)
// when given, made for this scan otherwise.
// Fills everything of `result` but the summary's time.
// Reads `signatures` and `plugin_tables` only: scans of several images may
// share them between threads.
void Scan(const PeImage& image, const std::vector<LoadedSignature>& signatures, const ProcedureStarts& starts,
          MatchMode mode, const ProgressSink& progress, ScanResult* result,
          uint32_t min_fixed_bytes = kMinFixedBytes, const std::vector<PluginTable>* plugin_tables = nullptr);

// The plug-in's table of each signature file, by signature index.
std::vector<PluginTable> BuildPluginTables(const std::vector<LoadedSignature>& signatures);

}  // namespace zav::scan
