// Itanium C++ names (the mangling of today's g++ and clang) decoded by LLVM's
// demangler. This is not a scheme of the `demangle` export, whose four
// schemes stay as they are; it serves the native tools (zav-cxxfilt, sigscan,
// sigeval), which offer it where the export decodes nothing.
//
// Bounds: LLVM 14's demangler recurses once per nesting level of a name and
// limits neither depth nor text: a few hundred bytes of back-references can
// stand for a text of gigabytes. So names longer than kItaniumNameMax bytes
// are not decoded (that keeps the recursion within a thread's stack), and
// a name is parsed once with LLVM's parser to bound the size of its text
// before llvm::itaniumDemangle prints it; texts that could exceed
// kItaniumTextMax bytes are not decoded either.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zav::itanium {

// The longest name decoded, in bytes (libstdc++'s longest is about 500).
constexpr size_t kItaniumNameMax = 4096;
// The largest text decoded, in bytes.
constexpr size_t kItaniumTextMax = size_t{1} << 20;

// True when `name` begins like an Itanium name: "_Z", or "__Z" where i386
// COFF adds its underscore to every C name.
bool IsItaniumMangled(std::string_view name);

// The text of an Itanium-mangled `name` (either prefix), as
// llvm::itaniumDemangle prints it; nothing when the name is not Itanium-
// mangled, is malformed, or is beyond the bounds above. Thread-safe; keeps
// no state between calls.
std::optional<std::string> ItaniumDemangled(std::string_view name);

}  // namespace zav::itanium
