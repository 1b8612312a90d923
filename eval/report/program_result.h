// The scores of one program build (one architecture, one optimisation level)
// in every scan mode, as one JSON document: what `sigeval score` writes and
// `sigeval report` reads back.
//
//   {"program": "zpack", "arch": "x86_64", "opt": "O2", "min_length": 24,
//    "scans": {"strict": {"libraries": {"libz": {"present": .., "found": ..,
//                          "wrong": .., "missed": .., "given": .., "correct": ..,
//                          "stray": ..}, ...},
//                         "losses": [{"what": "missed"|"wrong"|"stray",
//                                     "address": .., "name": .., "given": ..,
//                                     "library": .., "member": .., "size": ..,
//                                     "kind": .., "cause": ..[, "name_demangled": ..]
//                                     [, "given_demangled": ..]}, ...]},
//              "plugin": {...}}}
// The decoded names (the project's demangler, then the Itanium one) stand
// beside the names for the reader; they are not read back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "llvm/Support/Error.h"
#include "eval/score/scoring.h"

namespace zav::eval {

struct ProgramResult {
  std::string program;
  std::string arch;
  std::string opt;
  uint64_t min_length = 0;
  std::map<std::string, ScanScore> scans;  // by mode: "strict", "plugin", ...
};

std::string program_result_json(const ProgramResult& result);
// Fails with the reason when the text is not a document of the shape above.
llvm::Expected<ProgramResult> parse_program_result(std::string_view text);

}  // namespace zav::eval
