// The code symbols of an unstripped static ELF executable (i386 or x86-64),
// in the shape the PE reader gives them (image_symbols.h).
#pragma once

#include <llvm/Object/ELFObjectFile.h>
#include <llvm/Support/Error.h>

#include <string>

#include "eval/truth/image_symbols.h"

namespace zav::eval {

// The executable sections of `file` and the symbols in them that stand for
// code: STT_FUNC and STT_GNU_IFUNC symbols, and global untyped ones
// (hand-written assembly). Section and file symbols and empty names are left
// out. Fails for a machine other than i386 and x86-64; the message names
// `path`.
llvm::Expected<ImageSymbols> read_elf_symbols(const llvm::object::ELFObjectFileBase& file, const std::string& path);

}  // namespace zav::eval
