// demangle_host: loads dravik.exe as a library and calls its export
// `demangle`, as a program that offers readable names would.
// Usage: demangle_host.exe DRAVIK.exe
// Reads lines "FLAGS OUTSIZE NAME" (FLAGS in hex; the name runs to the end of
// the line) and prints for each "RESULT" in hex, followed by a tab and the
// text when the result is not negative and OUTSIZE is above 0. Both streams
// are binary: names and texts are bytes.
//
// Wine maps an executable loaded as a library without binding its imports
// (dravik's code calls the C run time), without applying its base
// relocations when it lands away from its preferred base (as it does in a
// 32-bit process), and without running its start-up code. A program that
// uses the export does the first two itself, as this one does; that the
// export needs none of the start-up code is what the tests show.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "demangle/demangle.h"

namespace {

using DemangleFunction = decltype(&demangle);

const IMAGE_NT_HEADERS* Headers(HMODULE module) {
  const BYTE* base = reinterpret_cast<const BYTE*>(module);
  return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
}

// Applies the base relocations of `module` if it lies away from the base its
// headers name (a loader that relocates also updates that base).
void Relocate(HMODULE module) {
  BYTE* base = reinterpret_cast<BYTE*>(module);
  const IMAGE_NT_HEADERS* nt = Headers(module);
  const ULONG_PTR delta = reinterpret_cast<ULONG_PTR>(base) - static_cast<ULONG_PTR>(nt->OptionalHeader.ImageBase);
  const IMAGE_DATA_DIRECTORY& relocations = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_BASERELOC];
  if (delta == 0 || relocations.Size == 0) return;
  const BYTE* at = base + relocations.VirtualAddress;
  const BYTE* end = at + relocations.Size;
  while (at + sizeof(IMAGE_BASE_RELOCATION) <= end) {
    const auto* block = reinterpret_cast<const IMAGE_BASE_RELOCATION*>(at);
    if (block->SizeOfBlock < sizeof(IMAGE_BASE_RELOCATION)) break;
    const auto* entries = reinterpret_cast<const WORD*>(block + 1);
    const size_t count = (block->SizeOfBlock - sizeof(IMAGE_BASE_RELOCATION)) / sizeof(WORD);
    for (size_t i = 0; i < count; ++i) {
      const int type = entries[i] >> 12;
      if (type != IMAGE_REL_BASED_HIGHLOW && type != IMAGE_REL_BASED_DIR64) continue;  // else padding
      BYTE* target = base + block->VirtualAddress + (entries[i] & 0xFFF);
      const size_t width = type == IMAGE_REL_BASED_DIR64 ? 8 : 4;
      DWORD protection = 0;
      VirtualProtect(target, width, PAGE_READWRITE, &protection);
      if (width == 8) {
        *reinterpret_cast<ULONGLONG*>(target) += delta;
      } else {
        *reinterpret_cast<DWORD*>(target) += static_cast<DWORD>(delta);
      }
      VirtualProtect(target, width, protection, &protection);
    }
    at += block->SizeOfBlock;
  }
  DWORD protection = 0;
  auto* image_base = const_cast<decltype(nt->OptionalHeader.ImageBase)*>(&nt->OptionalHeader.ImageBase);
  VirtualProtect(image_base, sizeof *image_base, PAGE_READWRITE, &protection);
  *image_base = reinterpret_cast<ULONG_PTR>(base);
  VirtualProtect(image_base, sizeof *image_base, protection, &protection);
}

// Binds every import of `module` that the loader left unbound: its slot still
// holds what the name table holds. False, with the reason, if one is missing.
bool BindImports(HMODULE module, std::string& error) {
  BYTE* base = reinterpret_cast<BYTE*>(module);
  const IMAGE_DATA_DIRECTORY& imports = Headers(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.Size == 0) return true;
  for (auto* dll = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); dll->Name != 0;
       ++dll) {
    const char* dll_name = reinterpret_cast<const char*>(base + dll->Name);
    HMODULE library = LoadLibraryA(dll_name);
    if (library == nullptr) {
      error = std::string("cannot load ") + dll_name;
      return false;
    }
    const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
        base + (dll->OriginalFirstThunk != 0 ? dll->OriginalFirstThunk : dll->FirstThunk));
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (slots->u1.Function != names->u1.AddressOfData) continue;  // bound by the loader
      const bool by_ordinal = IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal);
      const char* name = by_ordinal ? MAKEINTRESOURCEA(IMAGE_ORDINAL(names->u1.Ordinal))
                                    : reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(
                                          base + names->u1.AddressOfData)->Name;
      FARPROC function = GetProcAddress(library, name);
      if (function == nullptr) {
        error = std::string(dll_name) + " lacks " +
                (by_ordinal ? "#" + std::to_string(IMAGE_ORDINAL(names->u1.Ordinal)) : std::string(name));
        return false;
      }
      DWORD protection = 0;
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(function);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
    }
  }
  return true;
}

// Runs one line; false if the line is not "FLAGS OUTSIZE NAME".
bool CallForLine(DemangleFunction call, const std::string& line) {
  std::istringstream fields(line);
  uint32_t flags = 0;
  int32_t outsize = 0;
  if (!(fields >> std::hex >> flags >> std::dec >> outsize) || fields.get() != ' ' || outsize < 0) return false;
  std::string name;
  std::getline(fields, name);
  std::vector<char> input(name.begin(), name.end());
  input.push_back('\0');
  std::vector<char> out(outsize > 0 ? static_cast<size_t>(outsize) : 1, '\0');
  int32_t result = call(outsize > 0 ? out.data() : nullptr, outsize, input.data(), flags);
  std::printf("%08lX", static_cast<unsigned long>(static_cast<uint32_t>(result)));
  if (result >= 0 && outsize > 0) std::printf("\t%s", out.data());
  std::printf("\n");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demangle_host.exe DRAVIK.exe\n");
    return 2;
  }
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  HMODULE dravik = LoadLibraryA(argv[1]);
  if (dravik == nullptr) {
    std::fprintf(stderr, "demangle_host: cannot load %s (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  Relocate(dravik);
  std::string error;
  if (!BindImports(dravik, error)) {
    std::fprintf(stderr, "demangle_host: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  auto call = reinterpret_cast<DemangleFunction>(reinterpret_cast<void*>(GetProcAddress(dravik, "demangle")));
  if (call == nullptr) {
    std::fprintf(stderr, "demangle_host: %s exports no demangle\n", argv[1]);
    return 1;
  }
  for (std::string line; std::getline(std::cin, line);) {
    if (!CallForLine(call, line)) {
      std::fprintf(stderr, "demangle_host: not FLAGS OUTSIZE NAME: %s\n", line.c_str());
      return 2;
    }
  }
  std::fflush(stdout);
  return 0;
}
