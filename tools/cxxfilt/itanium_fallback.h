// Itanium names in zav-cxxfilt. The native build decodes them with LLVM's
// demangler (demangle/itanium); the Windows build has no LLVM (Debian builds
// none for mingw-w64) and decodes none, so CMake picks one of two sources.
#pragma once

#include <optional>
#include <string>

// The text of an Itanium-mangled `name` ("_Z..." or "__Z..."), or nothing:
// the name is not one, is malformed, is beyond the decoder's bounds, or this
// build has no Itanium decoder.
std::optional<std::string> itanium_text(const std::string& name);
