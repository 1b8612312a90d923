// Pictures of windows, as PNG files.
#pragma once

#include <windows.h>

#include <string>

// Copies what the screen shows of `window` (frame included) into a PNG file
// (8-bit RGB) at `path`. False, with `error` saying why, when that fails.
bool SaveWindowPng(HWND window, const std::string& path, std::string& error);
