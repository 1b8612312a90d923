// A copy of the image with the names of a scan added to its COFF or ELF
// symbol table, so that disassemblers, debuggers and objdump show them. The
// engine is GNU binutils' objcopy (--add-symbol): mingw-w64's for a PE image,
// the native one for an ELF image; run with an argument vector and a response
// file of the symbols, never through a shell.
#pragma once

#include <string>
#include <vector>

#include "sigscan/pe_image.h"
#include "sigscan/scan_result.h"

namespace zav::scan {

// The objcopy to run: `configured` when given, else for a PE image the first
// of i686-w64-mingw32-objcopy / x86_64-w64-mingw32-objcopy (the image's own
// first) found on PATH, for an ELF image objcopy on PATH. "" when there is
// none.
std::string FindObjcopy(const PeImage& image, const std::string& configured);

// Writes `out_path`: `image_path` with one global function symbol per name,
// relative to the section that holds its address. Names that objcopy's
// syntax cannot carry (holding "=") and addresses outside the image's
// sections are left out and counted in `skipped`. Returns false with a
// message when objcopy cannot be run or fails (an ELF image stripped of its
// section headers has no section to add symbols to).
bool WriteSymbols(const PeImage& image, const std::string& image_path, const std::vector<NamedAddress>& names,
                  const std::string& objcopy, const std::string& out_path, size_t* skipped, std::string* error);

}  // namespace zav::scan
