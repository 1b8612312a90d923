// The extraction policy: the modules of one object's code sections.
//
// A section is cut at its function symbols (any symbol typed as a function,
// external or static). External symbols without that type start a module too
// where no function symbol's module covers them (hand-written assembly often
// leaves its routines untyped); inside a module they are further names at
// their offsets. A module runs to the next cut or to the section's end, so a
// COMDAT section with one function is one module. Bytes before the first cut
// belong to no module.
//
// Every byte that a relocation rewrites, over the full width of its type, is
// variant, including the part of a field that reaches into the next module.
// The module's names are its function and external symbols, public ones first;
// a static one is local. Relocations whose target has a name a signature can
// carry (not a section's own symbol; no NUL, CR or LF; 1 to 254 bytes) become
// the module's reference candidates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sigbuild/left_out.h"
#include "sigbuild/module.h"
#include "sigbuild/object_code.h"

struct CutLimits {
  size_t min_length = 1;  // modules with less code are left out
};

// Whether `symbol` starts or names a module: a function symbol, or an
// external one.
inline bool names_a_module(const CodeSymbol& symbol) { return symbol.function || symbol.external; }

// Appends the modules of `object` to `modules` (their checks set, source
// `source`) and the ones it leaves out to `left_out`: those whose code (their
// length without trailing padding, code_length.h) is shorter than the minimum, longer than kSigMaxModuleLength, without a name that can be stored
// (none below 0x20, at most 1023 bytes), or holding a relocation of unknown
// width. Returns the number of modules cut, left out or not.
size_t cut_modules(const ObjectCode& object, uint32_t source, const CutLimits& limits, std::vector<Module>* modules,
                   std::vector<LeftOut>* left_out);
