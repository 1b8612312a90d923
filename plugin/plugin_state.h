// The module-wide state of the loaded plug-in.
#pragma once

#include <windows.h>

#include "plugin/fixed_text.h"

struct PluginState {
  HMODULE module = nullptr;          // this DLL, kept when it is attached to the process
  HWND host_window = nullptr;        // the host's main window, owner of the dialog
  char settings_path[kTextSize] = "";  // built by KAPG_Plugininit; empty until then
};

extern PluginState g_plugin;
