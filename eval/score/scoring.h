// How the names of one scan compare with the truth of its image.
//
// Counted per address: the names a scan gives at one address are right when
// every one of them is a name of the function that starts there (a module's
// aliases name one address together). The functions that count for recall
// are those of the evaluated libraries whose code (without the padding after
// it) is at least the minimum module length of the signature files; every
// name given counts for precision, wherever it lands.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "eval/score/scan_names.h"
#include "eval/score/signature_index.h"
#include "eval/truth/truth.h"

namespace zav::eval {

struct Tally {
  // Library functions at or above the minimum length, by the library they came from.
  uint64_t present = 0;
  uint64_t found = 0;   // named, rightly
  uint64_t as_variant = 0;  // of those, named with the other variant of a constructor or destructor name
  uint64_t wrong = 0;   // named, wrongly
  uint64_t twin = 0;    // of those, with the name of a byte-identical twin (the signature files tell)
  uint64_t missed = 0;  // not named
  // Addresses named, by the library of the signature file that named them.
  uint64_t given = 0;
  uint64_t correct = 0;  // rightly (functions below the minimum and outside the libraries too)
  uint64_t stray = 0;    // wrongly, where no function of an evaluated library starts

  Tally& operator+=(const Tally& other);
  double precision() const { return given == 0 ? 1.0 : static_cast<double>(correct) / static_cast<double>(given); }
  double recall() const { return present == 0 ? 1.0 : static_cast<double>(found) / static_cast<double>(present); }
};

// One function lost or one wrong name, with what is known of why.
struct Loss {
  enum class What { kMissed, kWrong, kStray };
  What what = What::kMissed;
  uint64_t address = 0;
  std::string name;     // the truth's first name at the address (empty for a stray name on no function)
  std::string given;    // the name given (wrong and stray names)
  std::string library;  // the function's library; for a stray name the signature file's
  std::string member;
  uint64_t size = 0;     // its code size
  std::string kind;     // function_kind()
  // Missed, the first that holds:
  //   "start not found"    named rightly when the scan is given every start
  //   "not in signatures"  no signature file carries its names
  //   "identical code"     its module is an unresolved collision: other names, same bytes
  //   "differs in data"    the same, but the look-alikes reference different symbols
  //                        (kept as the module's reference), which the scan cannot decide
  //   "reference unnamed"  told apart from look-alikes only by a reference
  //   "ambiguous"          several candidates were left, with or without every start
  //   "not matched"        no module fits
  // Wrong and stray names:
  //   "look-alike kept"    the given name's module has look-alikes in its leaf
  //   "identical code"     it has none: the code it landed on is the same as its own
  //   "wrong name"         without the signature files to tell
  std::string cause;
};

struct ScanScore {
  std::map<std::string, Tally> by_library;
  std::vector<Loss> losses;  // by address
};

struct ScoreOptions {
  std::set<std::string> libraries;  // the evaluated libraries ("libmingwex", ...)
  uint64_t min_length = 0;
};

// "asm" (no name is a compiler-marked function), "comdat" (a ".text$" section
// of its own), "c++" (a mangled name) or "c".
std::string function_kind(const TruthFunction& f);

// What explains a loss beyond the scan itself; either may be absent.
struct LossEvidence {
  const ScanNames* every_start = nullptr;      // a scan of the same image given every function start
  const SignatureIndex* signatures = nullptr;  // the signature files the scan applied
};

// Scores `scan` against `truth`, with the causes of its losses.
ScanScore score_scan(const std::vector<TruthFunction>& truth, const ScanNames& scan, const ScoreOptions& options,
                     const LossEvidence& evidence = {});

}  // namespace zav::eval
