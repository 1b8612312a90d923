/*
 * Runs the system's folder browser and open-file box for the settings dialog, copying each choice
 * into a kTextSize buffer with JoinText, so a choice too long for it fails instead of being cut
 * short.
 */
#include "plugin/pickers.h"

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <string_view>

#include "plugin/fixed_text.h"

namespace {

constexpr char kFolderBrowserCaption[] = "Get ZAV signature folder...";
constexpr size_t kPickedFileSize = 512;
// Two filters: the dumper by its name, then all files.
constexpr char kDumperFilters[] = "dravik.exe\0dravik.exe\0All Files\0*.*\0";

// The browser calls this for each of its events; it only retitles the window and returns 0.
int CALLBACK FolderBrowserEvent(HWND browser, UINT /*message*/, LPARAM /*lparam*/, LPARAM /*data*/) {
  SetWindowTextA(browser, kFolderBrowserCaption);
  return 0;
}

}  // namespace

bool PickSignatureFolder(HWND owner, char* folder) {
  char display_name[MAX_PATH];
  BROWSEINFOA browse{};
  browse.hwndOwner = owner;
  browse.pszDisplayName = display_name;
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN;
  browse.lpfn = FolderBrowserEvent;
  PIDLIST_ABSOLUTE items = SHBrowseForFolderA(&browse);
  if (items == nullptr) return false;
  // SHGetPathFromIDListA writes at most MAX_PATH bytes.
  char chosen[MAX_PATH] = "";
  bool ok = SHGetPathFromIDListA(items, chosen) && JoinText(folder, kTextSize, {chosen});
  CoTaskMemFree(items);
  return ok;
}

bool PickDumper(HWND owner, const char* current, char* path) {
  char initial_folder[kTextSize] = "";
  std::string_view text = current;
  size_t cut = LastBackslash(text);
  // Without a backslash, or when the folder does not fit, initial_folder stays empty and the box
  // opens with no starting folder.
  if (cut != std::string_view::npos) JoinText(initial_folder, sizeof initial_folder, {text.substr(0, cut)});

  char picked[kPickedFileSize] = "";
  OPENFILENAMEA box{};
  box.lStructSize = sizeof box;
  box.hwndOwner = owner;
  box.lpstrFilter = kDumperFilters;
  box.nFilterIndex = 1;
  box.lpstrFile = picked;
  box.nMaxFile = sizeof picked;
  box.lpstrInitialDir = initial_folder[0] != '\0' ? initial_folder : nullptr;
  if (!GetOpenFileNameA(&box)) return false;
  // Only drive-letter paths pass: "C:\tools\dravik.exe" is accepted, while a network path
  // beginning "\\" is refused.
  return picked[1] == ':' && JoinText(path, kTextSize, {picked});
}
