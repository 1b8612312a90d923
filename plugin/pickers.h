// The two pickers of the dialog's settings.
#pragma once

#include <windows.h>

// The shell's folder browser, owned by `owner`, for the signature folder.
// True with the chosen folder's path in `folder` (kTextSize bytes); false,
// leaving `folder` alone, when cancelled.
bool PickSignatureFolder(HWND owner, char* folder);

// The "open file" box, owned by `owner`, for dravik.exe, opening in the folder
// of `current` (the text up to its last backslash; none without one). True with
// the accepted path in `path` (kTextSize bytes); false when cancelled or when
// the path does not begin with a drive letter and ":".
bool PickDumper(HWND owner, const char* current, char* path);
