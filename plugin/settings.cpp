/*
 * Reads, writes and checks the settings file through the private profile functions, and leaves the
 * file alone while g_plugin.settings_path is empty; ExpandSetting fills fixed buffers.
 */
#include "plugin/settings.h"

#include <windows.h>

#include "plugin/fixed_text.h"
#include "plugin/plugin_state.h"
#include "plugin/settings_file.h"

char* ReadSetting(const char* key, char* buffer) {
  buffer[0] = '\0';
  if (g_plugin.settings_path[0] != '\0')
    GetPrivateProfileStringA(kSettingsSection, key, /*lpDefault=*/"", buffer, kTextSize,
                             g_plugin.settings_path);
  return buffer;
}

void WriteSetting(const char* key, const char* text) {
  if (g_plugin.settings_path[0] != '\0')
    WritePrivateProfileStringA(kSettingsSection, key, text, g_plugin.settings_path);
}

bool SettingsFileExists() {
  return g_plugin.settings_path[0] != '\0' &&
         GetFileAttributesA(g_plugin.settings_path) != INVALID_FILE_ATTRIBUTES;
}

bool ExpandSetting(const char* text, char* out) {
  DWORD needed = ExpandEnvironmentStringsA(text, out, kTextSize);
  // A result of 0 is a failure, and a count above kTextSize means the expanded text did not fit;
  // either way the output is cleared.
  if (needed == 0 || needed > kTextSize) {
    out[0] = '\0';
    return false;
  }
  return true;
}
