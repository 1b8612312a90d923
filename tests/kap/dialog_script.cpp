/*
 * Runs a script of steps on a thread of its own against the dialog that a plug-in opens on the
 * host's thread. Start records the host thread and window and launches Run. RunSteps parses each
 * line, finds its name in kSteps, refuses a step that needs a dialog until a "dialog" step has
 * found one, and stops at the first failure. Steps share a StepContext that holds the found dialog
 * and the last error, and print what they see through PrintEvent. Finish joins the thread and
 * gives the result. Whenever the steps end, a dialog that is still open is asked to close.
 */
#include "dialog_script.h"

#include <commctrl.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "event_log.h"
#include "host_services.h"
#include "screenshot.h"

namespace {

// How often each wait checks its condition.
constexpr DWORD kPollMs = 20;
constexpr DWORD kDefaultDialogWaitMs = 10000;
// Buffer size for cell and control text; longer text is cut to fit.
constexpr size_t kCellSize = 1024;

// State shared by the steps of one run; dialog stays null until a step finds the dialog.
struct StepContext {
  DWORD host_thread;
  HWND host_window;
  HWND dialog;
  std::string error;
};

// Polls `ready` every kPollMs until it holds or `ms` (scaled) have passed.
template <typename Ready>
bool WaitFor(DWORD ms, Ready ready) {
  // Every wait is stretched by ScaledMs, so slow machines get more time.
  const DWORD limit = ScaledMs(ms);
  for (DWORD start = GetTickCount();; Sleep(kPollMs)) {
    if (ready()) return true;
    // Unsigned tick subtraction still works when the tick count wraps. The last check after the
    // deadline catches a condition that became true during the final sleep.
    if (GetTickCount() - start >= limit) return ready();
  }
}

struct DialogSearch {
  HWND owner;
  HWND found;
};

// Matches the first visible window of the standard dialog class that is owned by the host window,
// and returns FALSE to stop the enumeration there.
BOOL CALLBACK MatchDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<DialogSearch*>(param);
  char cls[16];
  if (GetClassNameA(window, cls, sizeof cls) > 0 && std::string(cls) == "#32770" &&
      GetWindow(window, GW_OWNER) == search->owner && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindDialog(const StepContext& ctx) {
  DialogSearch search{ctx.host_window, nullptr};
  // Only windows of the host's thread are searched.
  EnumThreadWindows(ctx.host_thread, MatchDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Returns false so a step can end with return Fail(...).
bool Fail(StepContext& ctx, const std::string& why) {
  ctx.error = why;
  return false;
}

HWND Control(StepContext& ctx, std::istringstream& args, int& id) {
  // The comma operator records the error and returns nullptr.
  if (!(args >> id)) return Fail(ctx, "no control id"), nullptr;
  HWND control = GetDlgItem(ctx.dialog, id);
  // A missing control records its error, and callers stop on the null it returns.
  if (control == nullptr) Fail(ctx, "no control " + std::to_string(id));
  return control;
}

std::string RestOfLine(std::istringstream& args) {
  std::string text;
  std::getline(args >> std::ws, text);
  return text;
}

bool ReadMs(StepContext& ctx, std::istringstream& args, DWORD& ms) {
  return args >> ms ? true : Fail(ctx, "no time in milliseconds");
}

std::vector<std::string> LogLines(HWND dialog) {
  // Control 109 is read as a list box, line by line.
  HWND log = GetDlgItem(dialog, 109);
  std::vector<std::string> lines;
  LRESULT count = SendMessageA(log, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT length = SendMessageA(log, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    // A negative length is an error for that item, which is then skipped.
    if (length < 0) continue;
    // One byte more for the terminator that LB_GETTEXT writes, then trimmed.
    std::string line(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(log, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data()));
    line.resize(static_cast<size_t>(length));
    lines.push_back(line);
  }
  return lines;
}

std::string Cell(HWND list, int row, int column) {
  char text[kCellSize] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

void SetSelected(HWND list, int row, bool selected) {
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED;
  item.state = selected ? LVIS_SELECTED : 0;
  // Row -1 makes LVM_SETITEMSTATE apply to every item; that is how the select steps clear the
  // selection.
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// The steps. Each takes the rest of its line and returns false after setting
// ctx.error.
bool StepDialog(StepContext& ctx, std::istringstream& args) {
  DWORD ms = kDefaultDialogWaitMs;
  // The time is optional.
  args >> ms;
  // The lambda stores each search result in ctx.dialog, so the dialog found is kept for the later
  // steps.
  if (!WaitFor(ms, [&] { return (ctx.dialog = FindDialog(ctx)) != nullptr; }))
    return Fail(ctx, "no dialog opened");
  return true;
}

bool StepNoDialog(StepContext& ctx, std::istringstream& args) {
  DWORD ms;
  if (!ReadMs(ctx, args, ms)) return false;
  // A dialog found here is kept in ctx.dialog, so the cleanup after the steps closes it.
  if (WaitFor(ms, [&] { return (ctx.dialog = FindDialog(ctx)) != nullptr; }))
    return Fail(ctx, "a dialog opened");
  return true;
}

bool StepRows(StepContext& ctx, std::istringstream&) {
  // Control 108 is read as the list view.
  HWND list = GetDlgItem(ctx.dialog, 108);
  LRESULT count = SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  PrintEvent("rows %ld", static_cast<long>(count));
  for (int row = 0; row < count; ++row)
    PrintEvent("row %d: %s | %s | %s", row, Cell(list, row, 0).c_str(), Cell(list, row, 1).c_str(),
               Cell(list, row, 2).c_str());
  return true;
}

bool StepSelect(StepContext& ctx, std::istringstream& args) {
  HWND list = GetDlgItem(ctx.dialog, 108);
  // Clears first, so that exactly the given rows end up selected.
  SetSelected(list, -1, false);
  for (int row; args >> row;) SetSelected(list, row, true);
  return true;
}

bool StepSelectFiles(StepContext& ctx, std::istringstream& args) {
  HWND list = GetDlgItem(ctx.dialog, 108);
  SetSelected(list, -1, false);
  LRESULT count = SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  for (std::string file; args >> file;) {
    int row = 0;
    while (row < count && Cell(list, row, 2) != file) ++row;
    // Rows selected before the unknown file stay selected.
    if (row == count) return Fail(ctx, "no row for " + file);
    SetSelected(list, row, true);
  }
  return true;
}

bool StepText(StepContext& ctx, std::istringstream& args) {
  int id;
  HWND control = Control(ctx, args, id);
  return control != nullptr && SetWindowTextA(control, RestOfLine(args).c_str());
}

bool StepGet(StepContext& ctx, std::istringstream& args) {
  int id;
  HWND control = Control(ctx, args, id);
  if (control == nullptr) return false;
  char text[kCellSize] = "";
  GetWindowTextA(control, text, sizeof text);
  PrintEvent("text %d: %s", id, text);
  return true;
}

bool StepClick(StepContext& ctx, std::istringstream& args) {
  int id;
  HWND button = Control(ctx, args, id);
  if (button == nullptr) return false;
  if (!IsWindowEnabled(button)) return Fail(ctx, "button " + std::to_string(id) + " is disabled");
  // SendMessageA waits until the host's thread has handled the click.
  SendMessageA(button, BM_CLICK, 0, 0);
  return true;
}

bool StepEnabled(StepContext& ctx, std::istringstream& args) {
  int id;
  HWND control = Control(ctx, args, id);
  if (control == nullptr) return false;
  PrintEvent("enabled %d: %s", id, IsWindowEnabled(control) ? "yes" : "no");
  return true;
}

bool StepProgress(StepContext& ctx, std::istringstream&) {
  // Control 102 is read as the progress bar.
  PrintEvent("progress: %ld",
             static_cast<long>(SendMessageA(GetDlgItem(ctx.dialog, 102), PBM_GETPOS, 0, 0)));
  return true;
}

bool StepLog(StepContext& ctx, std::istringstream&) {
  for (const std::string& line : LogLines(ctx.dialog)) PrintEvent("| %s", line.c_str());
  return true;
}

bool StepWaitLog(StepContext& ctx, std::istringstream& args) {
  DWORD ms;
  if (!ReadMs(ctx, args, ms)) return false;
  std::string wanted = RestOfLine(args);
  // Each poll reads the whole log again and looks for a line exactly equal to the text.
  bool seen = WaitFor(ms, [&] {
    for (const std::string& line : LogLines(ctx.dialog))
      if (line == wanted) return true;
    return false;
  });
  return seen ? true : Fail(ctx, "the log never showed \"" + wanted + "\"");
}

bool StepWaitEnabled(StepContext& ctx, std::istringstream& args) {
  DWORD ms;
  if (!ReadMs(ctx, args, ms)) return false;
  int id;
  HWND control = Control(ctx, args, id);
  if (control == nullptr) return false;
  if (WaitFor(ms, [&] { return IsWindowEnabled(control) != FALSE; })) return true;
  return Fail(ctx, "control " + std::to_string(id) + " stayed disabled");
}

bool StepWaitHold(StepContext& ctx, std::istringstream& args) {
  DWORD ms;
  if (!ReadMs(ctx, args, ms)) return false;
  // The hold itself is set up by the host's services, and this step only waits for it, scaled like
  // other waits.
  return WaitUntilHeld(ms) ? true : Fail(ctx, "the worker never reached the hold address");
}

bool StepRelease(StepContext&, std::istringstream&) {
  ReleaseHold();
  return true;
}

bool StepClose(StepContext& ctx, std::istringstream&) {
  // Posted: a dialog that takes its time to close must not hold the script.
  PostMessageA(ctx.dialog, WM_CLOSE, 0, 0);
  return true;
}

bool StepGone(StepContext& ctx, std::istringstream& args) {
  DWORD ms;
  if (!ReadMs(ctx, args, ms)) return false;
  // IsWindow turns false once the dialog has been destroyed.
  return WaitFor(ms, [&] { return !IsWindow(ctx.dialog); }) ? true
                                                             : Fail(ctx, "the dialog is still open");
}

bool StepSleep(StepContext& ctx, std::istringstream& args) {
  DWORD ms;
  if (!ReadMs(ctx, args, ms)) return false;
  // Unlike the waits, a sleep is not scaled.
  Sleep(ms);
  return true;
}

bool StepFileExists(StepContext&, std::istringstream& args) {
  std::string path = RestOfLine(args);
  // Any existing path counts, a directory too.
  bool present = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  PrintEvent("file %s: %s", path.c_str(), present ? "present" : "absent");
  return true;
}

bool StepScreenshot(StepContext& ctx, std::istringstream& args) {
  std::string error;
  return SaveWindowPng(ctx.dialog, RestOfLine(args), error) ? true : Fail(ctx, error);
}

using StepFn = bool (*)(StepContext&, std::istringstream&);

struct StepKind {
  const char* name;
  bool needs_dialog;  // steps that act on the dialog need a "dialog" step first
  StepFn run;
};

// FindStep searches this table in order for the exact step name.
constexpr StepKind kSteps[] = {
    {"dialog", false, StepDialog},       {"no-dialog", false, StepNoDialog},
    {"rows", true, StepRows},            {"select", true, StepSelect},
    {"select-files", true, StepSelectFiles}, {"text", true, StepText},            {"get", true, StepGet},
    {"click", true, StepClick},          {"enabled", true, StepEnabled},
    {"progress", true, StepProgress},    {"log", true, StepLog},
    {"wait-log", true, StepWaitLog},     {"wait-enabled", true, StepWaitEnabled},
    {"wait-hold", false, StepWaitHold},
    {"release", false, StepRelease},     {"close", true, StepClose},
    {"gone", true, StepGone},            {"sleep", false, StepSleep},
    {"file-exists", false, StepFileExists}, {"screenshot", true, StepScreenshot},
};

const StepKind* FindStep(const std::string& name) {
  for (const StepKind& kind : kSteps)
    if (name == kind.name) return &kind;
  return nullptr;
}

}  // namespace

DWORD ScaledMs(DWORD ms) {
  const char* text = std::getenv("ZAV_KAP_WAIT_SCALE");
  // Decimal whole number; when the variable is unset, 0, 1 or not a number, ms is used as it is,
  // and a scale of 3 turns 10000 into 30000.
  const unsigned long scale = text != nullptr ? std::strtoul(text, nullptr, 10) : 1;
  return scale > 1 ? ms * static_cast<DWORD>(scale) : ms;
}

bool DialogScript::AddFile(const std::string& path, std::string& error) {
  // Adds to the steps already present, so several files and single steps can be combined.
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the script " + path;
    return false;
  }
  for (std::string line; std::getline(in, line);) {
    // Drops the carriage return of a CRLF file.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    steps_.push_back(line);
  }
  return true;
}

void DialogScript::Start(DWORD host_thread, HWND host_window) {
  host_thread_ = host_thread;
  host_window_ = host_window;
  // When the thread cannot be created, thread_ stays null and Finish reports failure.
  thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

bool DialogScript::Finish() {
  // Without a successful Start, or on a second call, the result is false.
  if (thread_ == nullptr) return false;
  // Waits with no time limit, so the script's own waits bound how long this takes.
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  thread_ = nullptr;
  return succeeded_;
}

DWORD WINAPI DialogScript::Run(void* self) {
  auto* script = static_cast<DialogScript*>(self);
  // succeeded_ is written on the script's thread and read in Finish only after the join.
  script->succeeded_ = script->RunSteps();
  return 0;
}

bool DialogScript::RunSteps() {
  StepContext ctx{host_thread_, host_window_, nullptr, ""};
  bool ok = true;
  for (size_t i = 0; ok && i < steps_.size(); ++i) {
    std::istringstream words(steps_[i]);
    std::string name;
    // Blank lines and "#" lines are skipped but still count in the step numbers printed.
    if (!(words >> name) || name[0] == '#') continue;
    const StepKind* kind = FindStep(name);
    if (kind == nullptr) {
      ok = Fail(ctx, "unknown step");
    } else if (kind->needs_dialog && ctx.dialog == nullptr) {
      ok = Fail(ctx, "no dialog yet");
    } else {
      ok = kind->run(ctx, words);
    }
    if (!ok)
      PrintEvent("script: step %lu \"%s\" failed: %s", static_cast<unsigned long>(i + 1),
                 steps_[i].c_str(), ctx.error.c_str());
  }
  // A worker held at the hold address would otherwise stay blocked after a failed script.
  if (!ok) ReleaseHold();
  // After a failure before any dialog was found, it searches once more so that a dialog that
  // opened late still gets closed.
  if (ctx.dialog == nullptr && !ok) ctx.dialog = FindDialog(ctx);
  // Posted, like the close step, so the script thread does not block on the dialog.
  if (ctx.dialog != nullptr && IsWindow(ctx.dialog)) PostMessageA(ctx.dialog, WM_CLOSE, 0, 0);
  return ok;
}
