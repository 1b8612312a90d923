// The plug-in's entry points: the DLL attachment and the seven exports that the
// host calls (named "_KAPG_..." by zav_sigs.def).
#include <windows.h>

#include <cstring>

#include "plugin/dialog.h"
#include "plugin/kap_interface.h"
#include "plugin/plugin_state.h"
#include "plugin/plugin_texts.h"
#include "plugin/settings_file.h"

namespace {
constexpr int kMainMenuOrigin = 0;
constexpr int kApplyAction = 0;
}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) g_plugin.module = instance;
  return TRUE;
}

extern "C" {

int KAPG_Plugindata(char* name) {
  std::memcpy(name, kDisplayName, sizeof kDisplayName);
  return kInterfaceVersion;
}

int KAPG_Plugininit(unsigned version, HWND host_window) {
  if (version < static_cast<unsigned>(kInterfaceVersion)) return -1;
  g_plugin.host_window = host_window;
  HostAddToLog(0, kHostLogTitle, kTitleText);
  HostAddToLog(0, kHostLogPlain, kCreditLine);
  // A module path that fills the whole buffer may have been cut: then the
  // settings path stays empty and the settings read as empty.
  char module_path[kTextSize];
  DWORD length = GetModuleFileNameA(g_plugin.module, module_path, sizeof module_path);
  if (length == 0 || length >= sizeof module_path ||
      !BuildSettingsPath(module_path, g_plugin.settings_path, sizeof g_plugin.settings_path))
    g_plugin.settings_path[0] = '\0';
  return 0;
}

int KAPG_Pluginmenu(int origin, char* description) {
  if (origin != kMainMenuOrigin) return 0;
  std::memcpy(description, kMenuText, sizeof kMenuText);
  return 1;
}

void KAPG_Pluginaction(int origin, int action) {
  if (origin == kMainMenuOrigin && action == kApplyAction) RunSignatureDialog();
}

int KAPG_Pluginclose() { return 0; }

void KAPG_Plugindestroy() {}

void KAPG_Pluginreset() {}

}  // extern "C"
