/*
 * Runs the plug-in's modal signature dialog: it lists the PE signature files of the stored folder,
 * keeps the folder and dumper fields in the settings file, and starts and stops the apply worker.
 * Every handler runs on the dialog's thread through SignatureDialogProc, which also turns the
 * worker's messages into button states and progress. The shared state lives in g_dialog; its
 * handles are set in OnInitDialog and cleared in OnDestroy, and a close waits until any worker has
 * left.
 */
#include "plugin/dialog.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <iterator>

#include "plugin/apply_worker.h"
#include "plugin/dialog_ids.h"
#include "plugin/dialog_state.h"
#include "plugin/fixed_text.h"
#include "plugin/pickers.h"
#include "plugin/plugin_state.h"
#include "plugin/plugin_texts.h"
#include "plugin/settings.h"
#include "plugin/settings_file.h"
#include "plugin/sig_header.h"
#include "plugin/sig_listing.h"
#include "plugin/system_error.h"

// Global, so the worker, AddLogLine and a later opening of the dialog all reach the same state.
DialogState g_dialog;

namespace {

// Id of the only timer, which ticks while a naming pass runs and copies progress_percent to the
// bar.
constexpr UINT_PTR kProgressTimer = 0;
constexpr UINT kProgressTimerMs = 100;
constexpr WPARAM kMoveByCaption = 0xF012;  // SC_MOVE with the caption's hit code
constexpr size_t kCountTextSize = 16;

// The list's columns: header, width in pixels, alignment.
struct ListColumn {
  const char* header;
  int width;
  int format;
};

constexpr ListColumn kColumns[] = {
    {"name", 365, LVCFMT_LEFT},          // the library name
    {"entries", 80, LVCFMT_CENTER},      // the module count
    {"signature file", 144, LVCFMT_LEFT},  // the file name, without folder
};

// Appends a row: the current item count is the new row's index, the name goes in column 0, and the
// count and file name are set as subitems 1 and 2 of the row that the insert returned.
void AddListRow(const char* name, int32_t count, const char* file_name) {
  char count_text[kCountTextSize];
  std::snprintf(count_text, sizeof count_text, "%ld", static_cast<long>(count));
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = static_cast<int>(SendMessageA(g_dialog.list, LVM_GETITEMCOUNT, 0, 0));
  item.pszText = const_cast<char*>(name);
  int row = static_cast<int>(SendMessageA(g_dialog.list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  const char* cells[] = {count_text, file_name};
  for (int column = 1; column <= 2; ++column) {
    item.iSubItem = column;
    item.pszText = const_cast<char*>(cells[column - 1]);
    SendMessageA(g_dialog.list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }
}

// An empty field is not written, so clearing a field keeps the value stored before.
void SaveSettings() {
  char text[kTextSize];
  GetDlgItemTextA(g_dialog.dialog, IDC_SIG_FOLDER, text, sizeof text);
  if (text[0] != '\0') WriteSetting(kSignatureFolderKey, text);
  GetDlgItemTextA(g_dialog.dialog, IDC_DUMPER_PATH, text, sizeof text);
  if (text[0] != '\0') WriteSetting(kDumperPathKey, text);
}

// Lists the PE signature files of `folder` (expanded); returns the rows added,
// or -1 when the folder holds no "*.sig" file at all.
long ListSignatureFiles(const char* folder) {
  char pattern[kTextSize];
  WIN32_FIND_DATAA found;
  FindHandle search;
  // A pattern that does not fit leaves search empty, which is reported like a folder without
  // files.
  if (JoinText(pattern, sizeof pattern, {folder, "\\*.sig"})) search.reset(FindFirstFileA(pattern, &found));
  if (!search) return -1;
  long rows = 0;
  do {
    char path[kTextSize];
    char name[kSigListNameSize];
    uint32_t file_types = 0;
    // Inside do-while, continue jumps to FindNextFileA, so skipped entries still advance the
    // search.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ||
        !JoinText(path, sizeof path, {folder, "\\", found.cFileName}))
      continue;
    int32_t count = ReadSigHeader(path, name, &file_types);
    // A count of zero marks a header that could not be read; files not marked for PE are left out
    // as well.
    if (count != 0 && (file_types & kSigFileTypePe) != 0) {
      AddListRow(name, count, found.cFileName);
      ++rows;
    }
  } while (FindNextFileA(search.get(), &found));
  // Zero when .sig files exist but none qualifies; the caller then logs a count of 0 rather than
  // no files.
  return rows;
}

void LoadSettingsAndList() {
  // Without a settings file the list and the fields stay as they are.
  if (!SettingsFileExists()) return;
  SendMessageA(g_dialog.list, LVM_DELETEALLITEMS, 0, 0);
  AddLogLine(kLoadingLine);
  char dumper_setting[kTextSize], folder_setting[kTextSize], folder[kTextSize];
  SetDlgItemTextA(g_dialog.dialog, IDC_DUMPER_PATH, ReadSetting(kDumperPathKey, dumper_setting));
  SetDlgItemTextA(g_dialog.dialog, IDC_SIG_FOLDER, ReadSetting(kSignatureFolderKey, folder_setting));
  // A folder setting that cannot be expanded is treated like a folder without signature files.
  long rows = ExpandSetting(folder_setting, folder) ? ListSignatureFiles(folder) : -1;
  if (rows < 0) {
    AddLogLine(kNoSigFilesLine);
    return;
  }
  char line[kTextSize];
  std::snprintf(line, sizeof line, kFoundLineFormat, rows);
  AddLogLine(line);
}

// The log handle is stored before the first AddLogLine, which does nothing while it is null.
void OnInitDialog(HWND dialog) {
  g_dialog.dialog = dialog;
  SendMessageA(dialog, WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(LoadIconA(g_plugin.module, MAKEINTRESOURCEA(IDI_ZAV_SIGS))));
  g_dialog.log = GetDlgItem(dialog, IDC_LOG);
  g_dialog.list = GetDlgItem(dialog, IDC_SIG_LIST);

  LOGFONTA font{};
  font.lfHeight = 14;
  font.lfWeight = 500;
  lstrcpynA(font.lfFaceName, "Courier New", LF_FACESIZE);
  g_dialog.log_font.reset(CreateFontIndirectA(&font));
  SendMessageA(g_dialog.log, WM_SETFONT, reinterpret_cast<WPARAM>(g_dialog.log_font.get()), /*redraw=*/TRUE);

  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = kColumns[i].format;
    column.cx = kColumns[i].width;
    column.pszText = const_cast<char*>(kColumns[i].header);
    SendMessageA(g_dialog.list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
  // A mask of 0 means every extended style is replaced by the given ones.
  SendMessageA(g_dialog.list, LVM_SETEXTENDEDLISTVIEWSTYLE, /*mask: all=*/0,
               LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  EnableWindow(GetDlgItem(dialog, IDC_STOP), FALSE);
  AddLogLine(kTitleText);
  LoadSettingsAndList();
}

void OnApply() {
  // One worker at a time: the previous one may have cleared the run flag but
  // not yet left.
  if (g_dialog.run_flag != 0 || g_dialog.worker || g_dialog.close_pending) return;
  g_dialog.run_flag = 1;
  g_dialog.worker.reset(CreateThread(/*lpThreadAttributes=*/nullptr, /*dwStackSize=*/0, ApplyWorker,
                                     /*lpParameter=*/nullptr, /*dwCreationFlags=*/0, /*lpThreadId=*/nullptr));
  if (!g_dialog.worker) {
    g_dialog.run_flag = 0;
    char reason[kTextSize], line[kTextSize];
    SystemErrorText(GetLastError(), reason, sizeof reason);
    JoinText(line, sizeof line, {kNoWorkerPrefix, reason});
    AddLogLine(line);
  }
}

void OnPickFolder() {
  char folder[kTextSize];
  if (!PickSignatureFolder(g_dialog.dialog, folder)) return;
  SetDlgItemTextA(g_dialog.dialog, IDC_SIG_FOLDER, folder);
  // Saved first because LoadSettingsAndList reads the folder back from the settings, not from the
  // field.
  SaveSettings();
  LoadSettingsAndList();
}

void OnPickDumper() {
  char current[kTextSize];
  char path[kTextSize];
  GetDlgItemTextA(g_dialog.dialog, IDC_DUMPER_PATH, current, sizeof current);
  if (!PickDumper(g_dialog.dialog, current, path)) return;
  SetDlgItemTextA(g_dialog.dialog, IDC_DUMPER_PATH, path);
  SaveSettings();
}

// Commands are told apart by the control id alone. False for the ids that the
// dialog leaves to the system.
bool OnCommand(WORD id) {
  switch (id) {
    case IDC_APPLY: OnApply(); return true;
    // Only clears the flag; the buttons change once the worker reports through kMsgRunState that
    // the run has ended.
    case IDC_STOP: g_dialog.run_flag = 0; return true;
    case IDC_PICK_FOLDER: OnPickFolder(); return true;
    case IDC_PICK_DUMPER: OnPickDumper(); return true;
    default: return false;
  }
}

void OnRunState(bool running) {
  // The list is disabled during a run so that the user cannot change the selection the worker
  // walks.
  EnableWindow(g_dialog.list, !running);
  EnableWindow(GetDlgItem(g_dialog.dialog, IDC_APPLY), !running);
  EnableWindow(GetDlgItem(g_dialog.dialog, IDC_STOP), running);
}

void OnPassEnd() {
  // Killing the timer first keeps a later tick from replacing the 100 with the worker's
  // percentage, which it resets to 0 after each row.
  KillTimer(g_dialog.dialog, kProgressTimer);
  SendDlgItemMessageA(g_dialog.dialog, IDC_PROGRESS, PBM_SETPOS, 100, 0);
}

// The worker has posted its last message: wait the moment until its thread has
// left this module, then end a close that was waiting for it.
void OnWorkerDone() {
  if (g_dialog.worker) WaitForSingleObject(g_dialog.worker.get(), INFINITE);
  g_dialog.worker.reset();
  if (g_dialog.close_pending) EndDialog(g_dialog.dialog, 0);
}

// Closing stops a run at its next test and ends the dialog once the worker has
// left, so the worker never sees the dialog or this module's state gone. The
// dialog keeps handling messages while it waits.
void OnClose() {
  g_dialog.run_flag = 0;
  SaveSettings();
  if (g_dialog.worker)
    g_dialog.close_pending = true;
  else
    EndDialog(g_dialog.dialog, 0);
}

// g_dialog outlives the window: clearing the handles makes AddLogLine do nothing, and clearing
// close_pending lets the next opening of the dialog start runs again.
void OnDestroy() {
  g_dialog.log = nullptr;
  g_dialog.list = nullptr;
  g_dialog.dialog = nullptr;
  g_dialog.log_font.reset();
  g_dialog.close_pending = false;
}

INT_PTR CALLBACK SignatureDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM /*lparam*/) {
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(dialog); return TRUE;
    // Returning FALSE leaves unknown commands to the default dialog processing.
    case WM_COMMAND: return OnCommand(LOWORD(wparam));
    case WM_TIMER:
      SendDlgItemMessageA(dialog, IDC_PROGRESS, PBM_SETPOS, g_dialog.progress_percent.load(), 0);
      return TRUE;
    case WM_MOUSEMOVE:
      // Only while the left button alone is held, since wparam must equal MK_LBUTTON exactly.
      if (wparam == MK_LBUTTON) SendMessageA(dialog, WM_SYSCOMMAND, kMoveByCaption, 0);
      return TRUE;
    case WM_CLOSE: OnClose(); return TRUE;
    case WM_DESTROY: OnDestroy(); return FALSE;
    case kMsgRunState: OnRunState(wparam != 0); return TRUE;
    case kMsgPassBegin: SetTimer(dialog, kProgressTimer, kProgressTimerMs, nullptr); return TRUE;
    case kMsgPassEnd: OnPassEnd(); return TRUE;
    case kMsgWorkerDone: OnWorkerDone(); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

// From the worker, SendMessageA has the dialog's thread add the line and waits until it has.
void AddLogLine(const char* text) {
  if (g_dialog.log == nullptr) return;
  LRESULT line = SendMessageA(g_dialog.log, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SendMessageA(g_dialog.log, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
}

void RunSignatureDialog() {
  DialogBoxParamA(g_plugin.module, MAKEINTRESOURCEA(IDD_SIGNATURES), g_plugin.host_window,
                  SignatureDialogProc, /*dwInitParam=*/0);
}
