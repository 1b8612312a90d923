#include "plugin/apply_worker.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>

#include "plugin/dialog_ids.h"
#include "plugin/dialog_state.h"
#include "plugin/fixed_text.h"
#include "plugin/kap_interface.h"
#include "plugin/mapped_file.h"
#include "plugin/plugin_texts.h"
#include "plugin/run_dumper.h"
#include "plugin/run_names.h"
#include "plugin/run_progress.h"
#include "plugin/settings.h"
#include "plugin/sig_header.h"
#include "plugin/system_error.h"
#include "treematch/match_at.h"
#include "treematch/tree_table.h"

namespace {

constexpr char kTreeFileName[] = "zs_temp.txt";
constexpr int kNoRow = -1;

// What every row of one run uses: the fields' texts as they stood when the run
// began, expanded, and the temporary tree file.
struct RunPaths {
  char dumper[kTextSize];
  char folder[kTextSize];
  char tree_file[kTextSize];
};

int NextSelectedRow(int after) {
  return static_cast<int>(
      SendMessageA(g_dialog.list, LVM_GETNEXTITEM, static_cast<WPARAM>(after), MAKELPARAM(LVNI_SELECTED, 0)));
}

void ReadCell(int row, int column, char* text) {
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = kTextSize;
  text[0] = '\0';
  SendMessageA(g_dialog.list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void ReadExpandedField(int id, char* out) {
  char text[kTextSize];
  GetDlgItemTextA(g_dialog.dialog, id, text, sizeof text);
  ExpandSetting(text, out);
}

// The system's temporary folder (as the system gives it, normally with a
// backslash at its end) followed by "\zs_temp.txt"; empty when it does not fit.
void TreeFilePath(char* out) {
  char folder[kTextSize];
  DWORD length = GetTempPathA(sizeof folder, folder);
  if (length == 0 || length >= sizeof folder || !JoinText(out, kTextSize, {folder, "\\", kTreeFileName}))
    out[0] = '\0';
}

// The bytes at `offset` of the analysed file, or null when the host's offset
// lies outside it.
const uint8_t* PositionOf(const MappedFile& analysed, HostValue offset) {
  auto at = static_cast<uintptr_t>(offset);
  return at < analysed.size() ? analysed.begin() + at : nullptr;
}

// What one naming pass did.
struct PassCounts {
  long named = 0;     // names given
  long replaced = 0;  // of them, at addresses that an earlier pass of the run had named
};

// Walks the host's procedures over its code range and names every one that
// the table matches. Frees `table`.
PassCounts NamingPass(const MappedFile& analysed, TreeTable* table, RunNames& run_names) {
  SendMessageA(g_dialog.dialog, kMsgPassBegin, 0, 0);
  HostValue start = 0, size = 0;
  HostGetCodeRange(&start, &size);
  PassCounts counts;
  // The host gives addresses in increasing order; one that does not increase
  // ends the walk, so that no host answer can make it endless.
  uintptr_t previous = 0;
  for (HostValue address = HostNextProcedure(start);
       address != 0 && static_cast<uintptr_t>(address) > previous; address = HostNextProcedure(address)) {
    previous = static_cast<uintptr_t>(address);
    const uint8_t* position = PositionOf(analysed, HostFileOffset(0, address));
    const TreeRecord* module = position != nullptr ? MatchAt(position, analysed.end(), table) : nullptr;
    if (module != nullptr) {
      HostSetName(address, kHostNameKind, module->name);
      ++counts.named;
      if (run_names.Name(static_cast<uintptr_t>(address))) ++counts.replaced;
    }
    if (g_dialog.run_flag == 0) break;
    g_dialog.progress_percent = PassPercent(static_cast<uint32_t>(address), static_cast<uint32_t>(start),
                                            static_cast<uint32_t>(size));
  }
  HostNamingDone();
  run_names.EndPass();
  FreeTreeTable(table);
  SendMessageA(g_dialog.dialog, kMsgPassEnd, 0, 0);
  return counts;
}

// Logs why the dumper left no tree: its own message lines, else how it ended.
void LogDumperFailure(const DumperRun& dumper) {
  char line[kTextSize];
  if (dumper.result == DUMPER_NOT_STARTED) {
    char reason[kTextSize];
    if (dumper.code == 0) {
      JoinText(reason, sizeof reason, {kDumperNoCommandText});
    } else {
      SystemErrorText(dumper.code, reason, sizeof reason);
    }
    JoinText(line, sizeof line, {kDumperNotStartedPrefix, reason});
    AddLogLine(line);
    return;
  }
  const DumperMessages messages = DumperMessageLines({dumper.err, dumper.err_size});
  for (size_t i = 0; i < messages.count; ++i) {
    JoinText(line, sizeof line, {kDumperMessagePrefix, messages.lines[i]});
    AddLogLine(line);
  }
  if (messages.count == 0 && dumper.result == DUMPER_FAILED) {
    std::snprintf(line, sizeof line, kDumperExitFormat, static_cast<unsigned long>(dumper.code));
    AddLogLine(line);
  }
}

// Logs why the tree text that the dumper left could not be read, when the
// reason is the plug-in's own.
void LogTreeTextFailure(TreeTextError error) {
  char line[kTextSize];
  if (error == TREE_TEXT_TOO_DEEP) {
    std::snprintf(line, sizeof line, kTreeTooDeepFormat, kTreeDepthMax);
    AddLogLine(line);
  } else if (error == TREE_TEXT_NO_MEMORY) {
    AddLogLine(kTreeNoMemoryLine);
  }
}

// Dumps, loads and applies one row's signature file and logs its result, and
// after it why the file failed or how many of its names replaced earlier ones.
void ApplyRow(const MappedFile& analysed, const RunPaths& paths, int row, RunNames& run_names) {
  char name[kTextSize], file_name[kTextSize], signature_file[kTextSize], line[kTextSize];
  ReadCell(row, 0, name);
  ReadCell(row, 2, file_name);
  AddLogLine(kDashLine);
  JoinText(line, sizeof line, {kApplyingPrefix, name});
  AddLogLine(line);
  JoinText(signature_file, sizeof signature_file, {paths.folder, "\\", file_name});
  AddLogLine(signature_file);

  const DumperRun dumper = RunDumper(paths.dumper, signature_file, paths.tree_file);
  if (ReadSigHeader(signature_file, nullptr, nullptr) == 0) {
    AddLogLine(kBadSigFileLine);
    LogDumperFailure(dumper);
  } else if (dumper.result != DUMPER_ENDED_WELL) {
    AddLogLine(kBadTreeFileLine);
    LogDumperFailure(dumper);
  } else {
    TreeTextError error = TREE_TEXT_UNREADABLE;
    TreeTable* table = LoadTreeText(paths.tree_file, &error);
    if (table == nullptr) {
      AddLogLine(kBadTreeFileLine);
      LogTreeTextFailure(error);
    } else {
      const PassCounts counts = NamingPass(analysed, table, run_names);
      std::snprintf(line, sizeof line, kAppliedLineFormat, counts.named);
      AddLogLine(line);
      if (counts.replaced > 0) {
        std::snprintf(line, sizeof line, kReplacedLineFormat, counts.replaced);
        AddLogLine(line);
      }
    }
  }
  g_dialog.progress_percent = 0;
}

// Applies the selected rows in order until the last one or a stop.
void ApplySelectedRows(const MappedFile& analysed) {
  int row = NextSelectedRow(kNoRow);
  if (row == kNoRow) {
    AddLogLine(kNoneSelectedLine);
    return;
  }
  RunPaths paths;
  ReadExpandedField(IDC_DUMPER_PATH, paths.dumper);
  TreeFilePath(paths.tree_file);
  ReadExpandedField(IDC_SIG_FOLDER, paths.folder);
  RunNames run_names;
  for (;;) {
    ApplyRow(analysed, paths, row, run_names);
    row = NextSelectedRow(row);
    if (g_dialog.run_flag == 0 || row == kNoRow) {
      AddLogLine(kDashLine);
      AddLogLine(g_dialog.run_flag == 0 ? kStoppedLine : kAllAppliedLine);
      break;
    }
  }
  DeleteFileA(paths.tree_file);
}

void Apply() {
  if (HostGetValue(kHostFileIsOpen) == 0) {
    AddLogLine(kNothingToAnalyseLine);
    return;
  }
  const auto* analysed_path = reinterpret_cast<const char*>(HostGetValue(kHostAnalysedPath));
  if (analysed_path == nullptr) return;
  g_dialog.progress_percent = 0;
  SendMessageA(g_dialog.dialog, kMsgRunState, /*running=*/1, 0);
  {
    MappedFile analysed;
    if (analysed.Open(analysed_path)) ApplySelectedRows(analysed);
  }
  SendMessageA(g_dialog.dialog, kMsgRunState, /*running=*/0, 0);
}

}  // namespace

DWORD WINAPI ApplyWorker(void* /*unused*/) {
  Apply();
  g_dialog.run_flag = 0;
  PostMessageA(g_dialog.dialog, kMsgWorkerDone, 0, 0);
  return 0;
}
