// Reading the inputs of sigbuild with LLVM's Object library: COFF objects and
// archives of them (GNU ar as mingw-w64 writes them, and Microsoft-style .lib
// archives). LLVM owns the formats; this reader only copies out what the
// extraction needs (object_code.h) and checks that every symbol and relocation
// of a code section lies inside it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "object_code.h"

// Called once for every object, in file and member order. The record and the
// views in it are valid only during the call. Returning false stops the
// reading; `error` then holds the visitor's message.
using ObjectVisitor = std::function<bool(const ObjectCode& object, std::string* error)>;

// Reads the input `bytes`, named `name` in messages: one COFF object, or an
// archive whose members are COFF objects (short import members, which hold no
// code, are passed over). Returns false at the first fault, with one message
// in `error` that names the file, the member if there is one, and the reason:
// not an object or archive, a damaged archive or object, an object for a
// machine other than i386 and x86-64, a symbol or relocation outside its
// section or referring past the tables. Never throws; reads only inside
// `bytes`.
bool read_objects(std::string_view bytes, const std::string& name, const ObjectVisitor& visit, std::string* error);

// Maps the file at `path` and reads it as read_objects does. A file that
// cannot be opened or read is a fault like the others.
bool read_object_file(const std::string& path, const ObjectVisitor& visit, std::string* error);
