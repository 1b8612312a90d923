/*
 * Builds the settings file path from the plug-in's module path.
 */
#include "plugin/settings_file.h"

#include <string_view>

#include "plugin/fixed_text.h"

bool BuildSettingsPath(const char* module_path, char* out, size_t out_size) {
  std::string_view path = module_path;
  size_t cut = LastBackslash(path);
  if (cut == std::string_view::npos) return JoinText(out, out_size, {kSettingsFileName});
  // For example, "C:\kap\zav.dll" gives "C:\kap\zav_sigs.ini".
  return JoinText(out, out_size, {path.substr(0, cut), "\\", kSettingsFileName});
}
