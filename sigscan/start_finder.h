// Procedure starts found by following the code (recursive traversal).
//
// From every certain seed (start_seeds.h) the code is decoded instruction by
// instruction with Zydis. A direct call's target is a start, and the code
// there is followed too. Direct jumps, conditional or not, are followed as
// code of the same procedure, except a jump that is a procedure's first
// instruction (a thunk), whose target is a start, and a jump back before the
// procedure's start, whose target is a start (a tail call) when, after
// everything else was followed, no other path has decoded it and the x86-64
// exception directory places it inside no procedure (a cold block of a
// procedure jumps back into its procedure). Cold blocks that the exception
// directory lists on their own are starts. A path ends at a return, an indirect jump or
// call (not followed), a trap or halt, an instruction that does not decode,
// the end of a code section, or code already decoded. An indirect jump
// through a table of absolute addresses (32-bit code) has the relocated
// entries of the table followed as code of its procedure, and those entries
// are never starts.
// After that, each relocated pointer into code that lies in data or in an
// instruction that was decoded becomes a start when it does not fall inside
// an instruction already decoded and its straight-line code decodes up to a
// return or jump. Pointers in code bytes that were never decoded (data or
// tables inside a code section) are not used.
//
// Not found: procedures reached only through indirect calls whose pointers
// the relocations do not show (computed addresses, RIP-relative LEA in x86-64
// code without unwind data), and procedures reached only by tail jumps
// forward from the middle of another. Bytes of data or of a jump table in a
// code section are never decoded unless a branch leads into them.
#pragma once

#include <cstdint>
#include <vector>

#include "sigscan/pe_image.h"
#include "sigscan/start_seeds.h"

namespace zav::scan {

// The procedure starts a scan tests, and what the image says of the code
// ranges that begin at them: one value from where they are found to the scan.
struct ProcedureStarts {
  std::vector<uint32_t> rvas;               // rising, no repeats
  std::vector<StartSeeds::Extent> extents;  // by rising begin; empty when the image gives none
  uint64_t instructions = 0;                // instructions decoded to find them; 0 when given
};

// Runs the traversal over `image` from `seeds`. Its work and memory are
// bounded by the size of the code sections: each byte is decoded as an
// instruction's first byte at most once. The seeds' extents go with the starts.
ProcedureStarts FindStarts(const PeImage& image, const StartSeeds& seeds);

// Every byte of every code section, as starts.
std::vector<uint32_t> EveryCodeOffset(const PeImage& image);

}  // namespace zav::scan
