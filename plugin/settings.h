// Reading and writing the settings file (settings_file.h) with the system's
// private profile functions.
#pragma once

// Reads `key` of section "settings" into `buffer` (kTextSize bytes) and returns
// `buffer`. A missing file or key, or a settings path not yet built, gives the
// empty text. The value comes back unexpanded.
char* ReadSetting(const char* key, char* buffer);

// Writes `key` = `text` into section "settings", creating the file when it does
// not exist. Failures are not reported; nothing is written while the settings
// path is not built.
void WriteSetting(const char* key, const char* text);

// True when the settings file exists.
bool SettingsFileExists();

// Expands the %NAME% references of a setting's text `text` into `out`
// (kTextSize bytes). False, with `out` empty, when the result does not fit.
bool ExpandSetting(const char* text, char* out);
