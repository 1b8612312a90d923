// The settings file: a private profile file "zav_sigs.ini" beside the plug-in's
// module, one section "settings" with the two paths that the user chooses.
// Values are stored as typed, %NAME% environment references unexpanded.
#pragma once

#include <cstddef>

constexpr char kSettingsFileName[] = "zav_sigs.ini";
constexpr char kSettingsSection[] = "settings";
constexpr char kDumperPathKey[] = "ini_dravik_path";          // the dialog's field 107
constexpr char kSignatureFolderKey[] = "ini_zav_signature_path";  // the dialog's field 106

// Builds the settings file path for a plug-in whose module file is
// `module_path`: the module's folder (the text up to its last backslash), a
// backslash and "zav_sigs.ini". A module path without any backslash has no
// folder and gives the bare file name. Returns false, with `out` empty, when the
// result does not fit into `out_size` bytes.
bool BuildSettingsPath(const char* module_path, char* out, size_t out_size);
