#include "sigscan/name_resolution.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "sigfile/name_standing.h"
#include "sigfile/sig_format.h"
#include "sigscan/layout_evidence.h"
#include "sigscan/module_evidence.h"
#include "sigscan/name_evidence.h"
#include "sigscan/name_uniqueness.h"
#include "sigscan/vtable_evidence.h"

namespace zav::scan {
namespace {

const char* FirstName(const SigModule& module) { return module.libfunc_count > 0 ? module.libfuncs[0].name : ""; }

bool Same(const char* a, const char* b) { return a == b || std::strcmp(a, b) == 0; }

bool Unresolved(const SigModule& module) {
  for (uint32_t k = 0; k < module.libfunc_count; ++k)
    if (module.libfuncs[k].flags & kSigLibfuncUnresolved) return true;
  return false;
}

// A name for an address. The names point into the loaded signature files,
// which outlive the resolution; they become strings only in the result.
struct Name {
  uint64_t address;
  const char* name;
  const Candidate* candidate;
  uint32_t evidence = 0;           // NameEvidence bits
  bool variant_unordered = false;  // name_uniqueness.h
};

NamedAddress Materialize(const Name& n) {
  return {n.address, n.name, n.candidate->signature, n.candidate->module->length, n.evidence, n.variant_unordered};
}

// One name proposed for an address, and what ranks it among the others.
struct Proposal {
  Name name;
  bool entry;     // from a later entry of a module, not its first
  uint64_t from;  // the start whose module proposed it
  bool anchored;  // its module backs short modules around it (module_evidence.h)
};

// Whether `module`, placed at `start`, gives `address` the name `wanted`:
// its chosen name, or an alias beside it.
bool Gives(const SigModule& module, uint64_t start, uint64_t address, const char* wanted) {
  for (uint32_t k = 0; k < module.libfunc_count; ++k)
    if (int64_t(start) + module.libfuncs[k].offset == int64_t(address) && Same(module.libfuncs[k].name, wanted))
      return true;
  return false;
}

// The name chosen for each address in a round, with the module that gave it.
using NameMap = std::unordered_map<uint64_t, Proposal>;

// The names the layout rule decided, by start: kept for the rounds after.
using LayoutPins = std::unordered_map<uint64_t, const char*>;

// The lowest and the highest of the names `module` gives the address at
// `offset` from its start, or nulls when it gives none.
std::pair<const char*, const char*> NameRangeAt(const SigModule& module, int64_t offset) {
  const char* low = nullptr;
  const char* high = nullptr;
  for (uint32_t k = 0; k < module.libfunc_count; ++k) {
    if (module.libfuncs[k].offset != offset) continue;
    const char* name = module.libfuncs[k].name;
    if (!low || std::string_view(name) < low) low = name;
    if (!high || std::string_view(high) < name) high = name;
  }
  return {low, high};
}

// The functions a round named at their modules' starts, in the image's order:
// the ground of the layout rule (layout_evidence.h). Names a module gives
// further into its code are not at a section's start and say nothing of the
// order of sections.
LayoutEvidence LayoutOf(const NameMap& names, std::vector<LayoutOpen> open) {
  std::vector<LayoutName> named;
  for (const auto& [address, p] : names) {
    if (p.from != address) continue;
    const auto [low, high] = NameRangeAt(*p.name.candidate->module, 0);
    if (low) named.push_back({address, low, high});
  }
  std::sort(named.begin(), named.end(), [](const LayoutName& a, const LayoutName& b) { return a.address < b.address; });
  return LayoutEvidence(std::move(named), std::move(open));
}

bool SameNames(const NameMap& a, const NameMap& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [address, p] : a) {
    const auto other = b.find(address);
    if (other == b.end() || other->second.name.candidate != p.name.candidate || other->second.from != p.from)
      return false;
  }
  return true;
}

// Every name that some candidate module of some start would give an address,
// whether or not it is decided: a reference to an address that no candidate
// could give the wanted name fails, before that address has a name at all.
class PossibleNames {
 public:
  using Entry = std::pair<uint64_t, const char*>;

  explicit PossibleNames(const std::vector<StartCandidates>& starts) {
    for (const StartCandidates& start : starts)
      for (const Candidate& candidate : start.candidates)
        for (uint32_t k = 0; k < candidate.module->libfunc_count; ++k) {
          const int64_t address = int64_t(start.address) + candidate.module->libfuncs[k].offset;
          if (address >= 0) names_.emplace_back(uint64_t(address), candidate.module->libfuncs[k].name);
        }
    std::sort(names_.begin(), names_.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
  }

  // The names that candidates give `address`; empty when none does.
  std::pair<const Entry*, const Entry*> At(uint64_t address) const {
    const auto by_address = [](const Entry& e, uint64_t a) { return e.first < a; };
    const Entry* end = names_.data() + names_.size();
    const Entry* first = std::lower_bound(names_.data(), end, address, by_address);
    const Entry* last = first;
    while (last != end && last->first == address) ++last;
    return {first, last};
  }

 private:
  std::vector<Entry> names_;  // by address
};

bool Ranks(const Proposal& a, const Proposal& b) {
  if (a.name.address != b.name.address) return a.name.address < b.name.address;
  if (a.name.candidate->signature != b.name.candidate->signature)
    return a.name.candidate->signature < b.name.candidate->signature;
  // Of one module's names at one address, the public name stands before an
  // internal alias (sigfile/name_standing.h), whatever the file's order.
  if (a.name.candidate == b.name.candidate && a.from == b.from &&
      IsInternalAlias(a.name.name) != IsInternalAlias(b.name.name))
    return !IsInternalAlias(a.name.name);
  if (a.entry != b.entry) return !a.entry;
  return a.from < b.from;
}

class Round {
 public:
  Round(const PeImage& image, const NameMap& names, const PossibleNames& possible, uint32_t min_fixed_bytes,
        const LayoutEvidence& layout, const LayoutPins& pins)
      : image_(image),
        names_(names),
        possible_(possible),
        anchors_(Anchors(names)),
        min_fixed_(min_fixed_bytes),
        layout_(layout),
        pins_(pins) {}

  void Decide(const StartCandidates& start) {
    live_.clear();
    undecided_.clear();
    fitting_.clear();
    fitting_checks_.clear();
    for (const Candidate& candidate : start.candidates) {
      // A flagged module whose reference fails is not here either.
      const Check check = Reference(candidate, start.address);
      if (check == Check::kFails) continue;
      const bool names = check == Check::kHolds && !Unresolved(*candidate.module) && Evidenced(start, candidate);
      (names ? live_ : undecided_).push_back(&candidate);
      fitting_.push_back(&candidate);
      fitting_checks_.push_back(check);
    }
    // A module that names nothing itself (flagged, or its reference not
    // decidable yet) still fits the bytes: unless it gives the same name, it
    // leaves the start open rather than handing it to a sibling. Modules of
    // other signature files count alike: the same bytes under two libraries'
    // different names are no more decided than under one library's.
    const auto gives_first_name = [&](const Candidate* c) {
      return Same(FirstName(*c->module), FirstName(*live_[0]->module));
    };
    const bool one_name = !live_.empty() && std::all_of(live_.begin(), live_.end(), gives_first_name) &&
                          std::all_of(undecided_.begin(), undecided_.end(), gives_first_name);
    if (one_name)
      Propose(start.address, *live_[0], 0);  // the earliest file's module: candidates are in file order
    else if (!fitting_.empty() && !DecideByLayout(start.address))
      ambiguous_.push_back({start.address, fitting_});
  }

  // The names of the round, one per address, and the conflicts among them.
  void Settle(NameMap* names) {
    std::sort(proposals_.begin(), proposals_.end(), Ranks);
    names->clear();
    for (size_t k = 0; k < proposals_.size(); ++k) {
      const Proposal& p = proposals_[k];
      if (!chosen_.empty() && chosen_.back().name.address == p.name.address) {
        const Proposal& kept = chosen_.back();
        // Names of one module at one offset are aliases, not a conflict.
        const bool alias = kept.name.candidate == p.name.candidate && kept.from == p.from;
        if (!alias && !Same(kept.name.name, p.name.name)) conflicts_.push_back({kept.name, p.name});
        continue;
      }
      chosen_.push_back(p);
    }
    PlaceEachNameOnce();
    for (const Proposal& p : chosen_) names->emplace(p.name.address, p);
  }

  // A name given at two addresses stands at neither; a duplicated variant
  // pair gets one name each (name_uniqueness.h).
  void PlaceEachNameOnce() {
    std::vector<PlacedName> placed;
    for (const Proposal& p : chosen_)
      placed.push_back({p.name.address, p.name.name, p.name.candidate->module, int32_t(p.name.address - p.from),
                        p.name.candidate->reference_found, p.name.candidate->reference_target});
    const std::vector<PlacementOf> placements = PlaceOnce(placed);
    size_t kept = 0;
    for (size_t k = 0; k < chosen_.size(); ++k) {
      Proposal p = chosen_[k];
      if (placements[k].placement == Placement::kAmbiguous) {
        if (p.from == p.name.address) ambiguous_.push_back({p.from, {p.name.candidate}});
        continue;
      }
      if (placements[k].placement == Placement::kVariant) {
        p.name.name = placements[k].name;
        p.name.variant_unordered = true;
      }
      chosen_[kept++] = p;
    }
    chosen_.resize(kept);
  }

  // The names the layout rule decided in this round, to be kept.
  const LayoutPins& NewPins() const { return new_pins_; }

  // The starts left open in this round, for the next round's layout rule.
  std::vector<LayoutOpen> Open() const {
    std::vector<LayoutOpen> open;
    for (const auto& [address, candidates] : ambiguous_) {
      LayoutOpen start{address, {}};
      for (const Candidate* c : candidates) {
        const auto [low, high] = NameRangeAt(*c->module, 0);
        if (low) start.candidates.emplace_back(low, high);
      }
      // A candidate with no name at the start could be anything there.
      if (start.candidates.size() == candidates.size()) open.push_back(std::move(start));
    }
    return open;
  }

  void Fill(ScanResult* result) const {
    result->functions.clear();
    for (const Proposal& p : chosen_) result->functions.push_back(Materialize(p.name));
    result->ambiguous.clear();
    for (const auto& entry : Sorted(ambiguous_)) {
      AmbiguousStart start{entry.first, {}};
      for (const Candidate* c : entry.second)
        start.candidates.push_back(Materialize({entry.first, FirstName(*c->module), c, 0}));
      result->ambiguous.push_back(std::move(start));
    }
    result->conflicts.clear();
    for (const auto& conflict : conflicts_)
      result->conflicts.push_back({Materialize(conflict.first), Materialize(conflict.second)});
    std::stable_sort(result->conflicts.begin(), result->conflicts.end(),
                     [](const NameConflict& a, const NameConflict& b) { return a.kept.address < b.kept.address; });
  }

 private:
  enum class Check { kHolds, kFails, kUndecided };

  static AnchoredNames Anchors(const NameMap& names) {
    std::vector<AnchoredNames::Anchor> anchors;
    for (const auto& [address, p] : names)
      if (p.anchored) anchors.push_back({address, address + p.name.candidate->module->length, p.name.candidate->signature});
    return AnchoredNames(std::move(anchors));
  }

  // Whether the module fixes enough to name alone, or has the evidence that
  // module_evidence.h asks of one that fixes little.
  bool Evidenced(const StartCandidates& start, const Candidate& candidate) const {
    return !FixesLittle(candidate, min_fixed_) || ReferenceDecided(candidate, start.address) ||
           anchors_.Back(start.address, start.address + candidate.module->length, candidate.signature);
  }

  // Whether the reference leads to an address this run named as it wants
  // (for a vtable: whose slots decide for it).
  bool ReferenceDecided(const Candidate& candidate, uint64_t start) const {
    if (!candidate.has_reference || !candidate.reference_found) return false;
    const char* wanted = candidate.module->referenced_name;
    VtableReference vtable;
    if (ParseVtableReference(wanted, &vtable)) return Vtable(candidate.reference_target, vtable, start) == Check::kHolds;
    const auto named = names_.find(candidate.reference_target);
    return named != names_.end() &&
           Gives(*named->second.name.candidate->module, named->second.from, candidate.reference_target, wanted);
  }

  // A reference holds when the instruction refers to an address named as it
  // wants, or, while the address has no name, to one that a candidate there
  // would give that name: the bytes at the target fit it, and whatever is
  // decided there, a look-alike that wants another name cannot be at the
  // start. It fails when the instruction refers to no address, to one named
  // otherwise, or to one whose candidates never give the name; it is
  // undecided when no candidate fits the target at all.
  Check Reference(const Candidate& candidate, uint64_t start, uint32_t* evidence = nullptr) const {
    if (!candidate.has_reference) return Check::kHolds;
    const Check check = CheckReference(candidate, start);
    if (check == Check::kHolds && evidence) {
      VtableReference vtable;
      *evidence |= ParseVtableReference(candidate.module->referenced_name, &vtable) ? kEvidenceVtable
                                                                                  : kEvidenceReference;
    }
    return check;
  }

  Check CheckReference(const Candidate& candidate, uint64_t start) const {
    if (!candidate.reference_found) return Check::kFails;
    const char* wanted = candidate.module->referenced_name;
    VtableReference vtable;
    if (ParseVtableReference(wanted, &vtable)) return Vtable(candidate.reference_target, vtable, start);
    const auto named = names_.find(candidate.reference_target);
    if (named != names_.end()) {
      const Proposal& p = named->second;
      return Gives(*p.name.candidate->module, p.from, candidate.reference_target, wanted) ? Check::kHolds
                                                                                          : Check::kFails;
    }
    const auto [first, last] = possible_.At(candidate.reference_target);
    if (first == last) return Check::kUndecided;
    return std::any_of(first, last, [&](const PossibleNames::Entry& e) { return Same(e.second, wanted); })
               ? Check::kHolds
               : Check::kFails;
  }

  // A vtable is data, which no start names: its slots decide
  // (vtable_evidence.h).
  Check Vtable(uint64_t target, const VtableReference& vtable, uint64_t start) const {
    const auto name_at = [this](uint64_t address) -> const char* {
      const auto named = names_.find(address);
      return named == names_.end() ? nullptr : named->second.name.name;
    };
    const auto other_destructor_at = [this](uint64_t address, std::string_view type) {
      const auto [first, last] = possible_.At(address);
      const auto own = [&](const PossibleNames::Entry& e) { return MemberOfType(e.second, type) == MemberOf::kDestructor; };
      return std::none_of(first, last, own) &&
             std::any_of(first, last, [](const PossibleNames::Entry& e) { return IsDestructor(e.second); });
    };
    switch (WeighVtable(image_, target, vtable, name_at, other_destructor_at, start)) {
      case VtableVerdict::kHolds: return Check::kHolds;
      case VtableVerdict::kFails: return Check::kFails;
      case VtableVerdict::kUndecided: break;
    }
    return Check::kUndecided;
  }

  // The layout rule (layout_evidence.h), for a start the other rules left
  // open: the candidates whose names cannot lie between the named functions
  // around it drop out. It decides only when some dropped out and those left
  // all give one name: the earliest file's module whose reference holds, or
  // the earliest one left. A flagged module, or one whose reference is not
  // decided yet, may name so: what kept it from naming were its look-alikes,
  // which fit the same bytes and so are among the candidates, and the order of
  // the image has set them aside.
  //
  // The name so decided is pinned for the rounds after: names decided later
  // between a start and its neighbours narrow its bounds, but a run that
  // takes in more names can also lose the order that it showed (a function
  // named only by one of two names at its start), and a decision that came
  // and went with it would never settle. A pinned start keeps only the
  // candidates that give its name, and is named while one of them fits.
  bool DecideByLayout(uint64_t address) {
    const auto pin = pins_.find(address);
    const bool pinned = pin != pins_.end();
    LayoutBounds bounds;
    if (!pinned && !layout_.Bounds(address, &bounds)) return false;
    const auto kept = [&](const SigModule& module) {
      if (pinned) return Same(FirstName(module), pin->second);
      const auto [low, high] = NameRangeAt(module, 0);
      return !low || LayoutEvidence::Fits(bounds, low, high);
    };
    size_t chosen = fitting_.size();
    bool dropped = false;
    for (size_t k = 0; k < fitting_.size(); ++k) {
      const SigModule& module = *fitting_[k]->module;
      if (!kept(module)) {
        dropped = true;
        continue;
      }
      if (chosen == fitting_.size()) {
        chosen = k;
        continue;
      }
      if (!Same(FirstName(*fitting_[chosen]->module), FirstName(module))) return false;
      if (fitting_checks_[chosen] != Check::kHolds && fitting_checks_[k] == Check::kHolds) chosen = k;
    }
    if (chosen == fitting_.size() || (!dropped && !pinned)) return false;
    if (!pinned) new_pins_.emplace(address, FirstName(*fitting_[chosen]->module));
    Propose(address, *fitting_[chosen], kEvidenceLayout);
    return true;
  }

  void Propose(uint64_t start, const Candidate& candidate, uint32_t rule) {
    uint32_t evidence = kEvidencePattern | kEvidenceCrc | rule;
    Reference(candidate, start, &evidence);
    const SigModule& module = *candidate.module;
    const bool anchored = !FixesLittle(candidate, min_fixed_) || ReferenceDecided(candidate, start);
    for (uint32_t k = 0; k < module.libfunc_count; ++k) {
      const int64_t address = int64_t(start) + module.libfuncs[k].offset;
      // A linker placeholder names no function (sigfile/name_standing.h).
      if (address < 0 || IsPlaceholderName(module.libfuncs[k].name)) continue;
      proposals_.push_back(
          {{uint64_t(address), module.libfuncs[k].name, &candidate, evidence}, k > 0, start, anchored});
    }
  }

  using Ambiguous = std::vector<std::pair<uint64_t, std::vector<const Candidate*>>>;

  static Ambiguous Sorted(Ambiguous starts) {
    std::stable_sort(starts.begin(), starts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return starts;
  }

  const PeImage& image_;
  const NameMap& names_;
  const PossibleNames& possible_;
  const AnchoredNames anchors_;
  const uint32_t min_fixed_;
  const LayoutEvidence& layout_;
  const LayoutPins& pins_;
  LayoutPins new_pins_;
  std::vector<const Candidate*> live_, undecided_, fitting_;
  std::vector<Check> fitting_checks_;  // the reference's check of each of fitting_
  std::vector<Proposal> proposals_;
  std::vector<Proposal> chosen_;
  Ambiguous ambiguous_;
  std::vector<std::pair<Name, Name>> conflicts_;
};

}  // namespace

void ResolveNames(const PeImage& image, const std::vector<StartCandidates>& starts, ScanResult* result,
                  uint32_t min_fixed_bytes) {
  const PossibleNames possible(starts);
  NameMap names;
  std::vector<LayoutOpen> open;
  LayoutPins pins;
  for (uint32_t pass = 1;; ++pass) {
    const LayoutEvidence layout = LayoutOf(names, std::move(open));
    Round round(image, names, possible, min_fixed_bytes, layout, pins);
    for (const StartCandidates& start : starts) round.Decide(start);
    NameMap next;
    round.Settle(&next);
    if ((SameNames(next, names) && round.NewPins().empty()) || pass == kMaxResolutionPasses) {
      round.Fill(result);
      result->summary.passes = pass;
      return;
    }
    names = std::move(next);
    open = round.Open();
    pins.insert(round.NewPins().begin(), round.NewPins().end());
  }
}

}  // namespace zav::scan
