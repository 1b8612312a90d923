// Reading the inputs of sigbuild with LLVM's Object library: COFF objects and
// archives of them (GNU ar as mingw-w64 writes them, and Microsoft-style .lib
// archives), and ELF objects and GNU archives of them (elf_reader.h). LLVM owns the formats; this reader only copies out what the
// extraction needs (object_code.h) and checks that every symbol and relocation
// of a code section lies inside it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "sigbuild/object_code.h"

namespace llvm {
class MemoryBuffer;
}

// An input file mapped into memory (or read, where it cannot be mapped) until
// the owner goes.
class MappedInput {
 public:
  explicit MappedInput(std::unique_ptr<llvm::MemoryBuffer> buffer);
  MappedInput(MappedInput&&) noexcept;
  ~MappedInput();
  std::string_view bytes() const;

 private:
  std::unique_ptr<llvm::MemoryBuffer> buffer_;
};

// Maps the file at `path`; null with a message naming it in `error` when it
// cannot be opened or read.
std::unique_ptr<MappedInput> map_input(const std::string& path, std::string* error);

// Called once for every object, in file and member order. The record is valid
// only during the call; the bytes and names it views lie in the input and live
// as long as it, except the names made from section names, which live as long
// as someone holds their pointers (ObjectCode::section_names). Returning false stops the reading; `error` then holds the
// visitor's message.
using ObjectVisitor = std::function<bool(const ObjectCode& object, std::string* error)>;

// Reads the input `bytes`, named `name` in messages: one COFF or ELF object,
// or an archive whose members are such objects (short import members, which
// hold no code, are passed over; a thin archive is refused). Returns false at the first fault, with one message
// in `error` that names the file, the member if there is one, and the reason:
// not an object or archive, a thin archive, a damaged archive or object
// (for ELF, each fault read_elf_object names), an object for a
// machine other than i386 and x86-64, a symbol or relocation table outside
// the object, a symbol or relocation outside its section or referring past
// the tables. Never throws; reads only inside `bytes`.
bool read_objects(std::string_view bytes, const std::string& name, const ObjectVisitor& visit, std::string* error);
