/*
 * Compares one scan with the truth of its image in two passes. The first walks the truth functions
 * of the evaluated libraries at or above the minimum length and counts each as found, wrong or
 * missed. The second walks every named address and files it under the library of its first given
 * name. Missed functions and wrong or stray names become losses, with causes drawn from the
 * every-start scan and the signature index, either of which may be null.
 */
#include "eval/score/scoring.h"

#include <algorithm>

#include "sigbuild/structor_variant.h"

namespace zav::eval {
namespace {

// binary_search needs f->names sorted; a null function owns no name.
bool is_own_name(const GivenName& given, const TruthFunction* f) {
  return f != nullptr && std::binary_search(f->names.begin(), f->names.end(), given.name);
}

// A name of the function, or the other variant of one of its constructor or
// destructor names: a copy of identical code linked as C2 is the C1 that a
// signature names (structor_variant.h).
bool is_name_of(const GivenName& given, const TruthFunction* f) {
  if (f == nullptr) return false;
  if (is_own_name(given, f)) return true;
  return std::any_of(f->names.begin(), f->names.end(),
                     [&](const std::string& name) { return structor_variants(given.name, name); });
}

// With a null function, any given name makes the list wrong.
bool names_right(const std::vector<GivenName>& given, const TruthFunction* f) {
  return std::all_of(given.begin(), given.end(), [f](const GivenName& g) { return is_name_of(g, f); });
}

bool names_own(const std::vector<GivenName>& given, const TruthFunction* f) {
  return std::all_of(given.begin(), given.end(), [f](const GivenName& g) { return is_own_name(g, f); });
}

const std::vector<GivenName>* names_at(const ScanNames& scan, uint64_t address) {
  auto it = scan.named.find(address);
  return it == scan.named.end() ? nullptr : &it->second;
}

// The first name, in the order given, that the index knows decides the module.
const NamedModule* module_of(const SignatureIndex* signatures, const std::vector<std::string>& names) {
  if (signatures == nullptr) return nullptr;
  for (const std::string& name : names)
    if (const NamedModule* m = signatures->find(name)) return m;
  return nullptr;
}

// Checks follow the order of the cause list in scoring.h. Without an index, the signature checks
// are skipped and the cause falls through to ambiguous or not matched.
std::string miss_cause(const TruthFunction& f, const ScanNames& scan, const LossEvidence& evidence) {
  const std::vector<GivenName>* reference = evidence.every_start ? names_at(*evidence.every_start, f.address) : nullptr;
  if (reference != nullptr && names_right(*reference, &f)) return "start not found";
  if (evidence.signatures != nullptr) {
    const NamedModule* m = module_of(evidence.signatures, f.names);
    if (m == nullptr) return "not in signatures";
    if (m->unresolved) return m->has_reference ? "differs in data" : "identical code";
    if (m->has_reference && m->look_alikes > 0) return "reference unnamed";
  }
  const bool ambiguous = scan.ambiguous.count(f.address) != 0 ||
                         (evidence.every_start && evidence.every_start->ambiguous.count(f.address) != 0);
  return ambiguous ? "ambiguous" : "not matched";
}

// Without an index module_of returns null, so the cause is "wrong name".
std::string wrong_name_cause(const std::string& given, const SignatureIndex* signatures) {
  const NamedModule* m = module_of(signatures, {given});
  if (m == nullptr) return "wrong name";
  return m->look_alikes > 0 ? "look-alike kept" : "identical code";
}

// Takes the first truth name, so a truth function needs at least one name; with no function only
// what and address are set.
Loss loss_at(Loss::What what, const TruthFunction* f, uint64_t address) {
  Loss loss;
  loss.what = what;
  loss.address = address;
  if (f != nullptr) {
    loss.name = f->names.front();
    loss.library = f->library;
    loss.member = f->member;
    loss.size = f->code_size;
    loss.kind = function_kind(*f);
  }
  return loss;
}

}  // namespace

Tally& Tally::operator+=(const Tally& other) {
  present += other.present;
  found += other.found;
  as_variant += other.as_variant;
  wrong += other.wrong;
  twin += other.twin;
  missed += other.missed;
  given += other.given;
  correct += other.correct;
  stray += other.stray;
  return *this;
}

// Checks run in order: an untyped function is asm even in a .text$ section, and such a section
// wins over a mangled name. "_ZN3foo3barEv" and "__ZN3foo3barEv" both count as c++.
std::string function_kind(const TruthFunction& f) {
  if (!f.typed_function) return "asm";
  if (f.section.rfind(".text$", 0) == 0) return "comdat";
  for (const std::string& name : f.names)
    if (name.rfind("_Z", 0) == 0 || name.rfind("__Z", 0) == 0) return "c++";
  return "c";
}

// Whether a name given at `f` that is not its own is the name of a module
// byte-identical to one of `f`'s own.
bool names_twin(const std::vector<GivenName>& given, const TruthFunction& f, const SignatureIndex* signatures) {
  // The function's own names and their structor variants are skipped; every other name needs a
  // nonzero twin group shared with one of the function's names.
  if (signatures == nullptr) return false;
  for (const GivenName& g : given) {
    if (is_name_of(g, &f)) continue;
    const NamedModule* other = signatures->find(g.name);
    if (other == nullptr || other->twin_group == 0) return false;
    const bool twin = std::any_of(f.names.begin(), f.names.end(), [&](const std::string& own) {
      const NamedModule* m = signatures->find(own);
      return m != nullptr && m->twin_group == other->twin_group;
    });
    if (!twin) return false;
  }
  return true;
}

ScanScore score_scan(const std::vector<TruthFunction>& truth, const ScanNames& scan, const ScoreOptions& options,
                     const LossEvidence& evidence) {
  ScanScore score;
  // Only the library decides evaluation; the minimum length applies in the first pass alone, so a
  // wrong name on a short library function is kWrong, not stray.
  auto evaluated = [&](const TruthFunction* f) { return f != nullptr && options.libraries.count(f->library) != 0; };

  for (const TruthFunction& f : truth) {
    if (!evaluated(&f) || f.code_size < options.min_length) continue;
    Tally& tally = score.by_library[f.library];
    ++tally.present;
    const std::vector<GivenName>* given = names_at(scan, f.address);
    if (given != nullptr) {
      const bool right = names_right(*given, &f);
      // A wrongly named function counts as wrong here and becomes a kWrong loss in the second
      // pass.
      ++(right ? tally.found : tally.wrong);
      if (right && !names_own(*given, &f)) ++tally.as_variant;
      if (!right && names_twin(*given, f, evidence.signatures)) ++tally.twin;
      continue;
    }
    ++tally.missed;
    Loss loss = loss_at(Loss::What::kMissed, &f, f.address);
    loss.cause = miss_cause(f, scan, evidence);
    score.losses.push_back(std::move(loss));
  }

  for (const auto& [address, given] : scan.named) {
    const TruthFunction* f = function_at(truth, address);
    const std::string& library = given.front().library;
    Tally& tally = score.by_library[library];
    ++tally.given;
    if (names_right(given, f)) {
      ++tally.correct;
      continue;
    }
    const bool on_library_function = evaluated(f);
    if (!on_library_function) ++tally.stray;
    Loss loss = loss_at(on_library_function ? Loss::What::kWrong : Loss::What::kStray, f, address);
    // A stray name takes the signature file's library, since any function there lies outside the
    // evaluated libraries.
    if (!on_library_function) loss.library = library;
    // names_right was false, so some name fails is_name_of and find_if stops before the end.
    loss.given = std::find_if(given.begin(), given.end(), [f](const GivenName& g) { return !is_name_of(g, f); })->name;
    loss.cause = wrong_name_cause(loss.given, evidence.signatures);
    score.losses.push_back(std::move(loss));
  }
  // Stable, so entries at one address keep the order the passes added them.
  std::stable_sort(score.losses.begin(), score.losses.end(),
                   [](const Loss& a, const Loss& b) { return a.address < b.address; });
  return score;
}

}  // namespace zav::eval
