#include "sigscan/name_resolution.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include "sigfile/sig_format.h"

namespace zav::scan {
namespace {

const char* FirstName(const SigModule& module) { return module.libfunc_count > 0 ? module.libfuncs[0].name : ""; }

bool Unresolved(const SigModule& module) {
  for (uint32_t k = 0; k < module.libfunc_count; ++k)
    if (module.libfuncs[k].flags & kSigLibfuncUnresolved) return true;
  return false;
}

NamedAddress NameOf(uint64_t address, const char* name, const Candidate& candidate) {
  return {address, name, candidate.signature, candidate.module->length};
}

using NameMap = std::unordered_map<uint64_t, std::string>;

// One name proposed for an address, and what ranks it among the others.
struct Proposal {
  NamedAddress name;
  bool entry = false;  // from a later entry of a module, not its first
  uint64_t from = 0;   // the start whose module proposed it
};

bool Ranks(const Proposal& a, const Proposal& b) {
  if (a.name.address != b.name.address) return a.name.address < b.name.address;
  if (a.name.signature != b.name.signature) return a.name.signature < b.name.signature;
  if (a.entry != b.entry) return !a.entry;
  return a.from < b.from;
}

class Round {
 public:
  explicit Round(const NameMap& names) : names_(names) {}

  void Decide(const StartCandidates& start) {
    const Candidate* winner = nullptr;
    std::vector<const Candidate*> ambiguous;
    for (size_t first = 0; first < start.candidates.size();) {
      size_t end = first;
      while (end < start.candidates.size() && start.candidates[end].signature == start.candidates[first].signature)
        ++end;
      std::vector<const Candidate*> live, flagged;
      for (size_t k = first; k < end; ++k) {
        const Candidate& candidate = start.candidates[k];
        if (Unresolved(*candidate.module)) {
          flagged.push_back(&candidate);
        } else if (ReferenceHolds(candidate)) {
          live.push_back(&candidate);
        }
      }
      const bool one_name = !live.empty() && std::all_of(live.begin(), live.end(), [&](const Candidate* c) {
        return std::strcmp(FirstName(*c->module), FirstName(*live[0]->module)) == 0;
      });
      if (one_name) {
        if (!winner) {
          winner = live[0];
          Propose(start.address, *winner);
        } else if (std::strcmp(FirstName(*live[0]->module), FirstName(*winner->module)) != 0) {
          conflicts_.push_back({NameOf(start.address, FirstName(*winner->module), *winner),
                                NameOf(start.address, FirstName(*live[0]->module), *live[0])});
        }
      } else if (ambiguous.empty()) {
        ambiguous = live.empty() ? flagged : live;
      }
      first = end;
    }
    if (!winner && !ambiguous.empty()) {
      AmbiguousStart entry{start.address, {}};
      for (const Candidate* c : ambiguous) entry.candidates.push_back(NameOf(start.address, FirstName(*c->module), *c));
      ambiguous_.push_back(std::move(entry));
    }
  }

  // The names of the round, one per address, and the conflicts among them.
  void Finish(ScanResult* result, NameMap* names) {
    std::sort(proposals_.begin(), proposals_.end(), Ranks);
    result->functions.clear();
    names->clear();
    for (size_t k = 0; k < proposals_.size(); ++k) {
      const Proposal& p = proposals_[k];
      if (k > 0 && proposals_[k - 1].name.address == p.name.address) {
        const NamedAddress& kept = result->functions.back();
        if (kept.name != p.name.name) conflicts_.push_back({kept, p.name});
        continue;
      }
      result->functions.push_back(p.name);
      (*names)[p.name.address] = p.name.name;
    }
    std::stable_sort(conflicts_.begin(), conflicts_.end(), [](const NameConflict& a, const NameConflict& b) {
      return a.kept.address < b.kept.address;
    });
    result->conflicts = std::move(conflicts_);
    result->ambiguous = std::move(ambiguous_);
  }

 private:
  bool ReferenceHolds(const Candidate& candidate) const {
    if (!candidate.has_reference) return true;
    if (!candidate.reference_found) return false;
    const auto named = names_.find(candidate.reference_target);
    return named != names_.end() && named->second == candidate.module->referenced_name;
  }

  void Propose(uint64_t start, const Candidate& candidate) {
    const SigModule& module = *candidate.module;
    for (uint32_t k = 0; k < module.libfunc_count; ++k) {
      const int64_t address = int64_t(start) + module.libfuncs[k].offset;
      if (address < 0) continue;
      proposals_.push_back({NameOf(uint64_t(address), module.libfuncs[k].name, candidate), k > 0, start});
    }
  }

  const NameMap& names_;
  std::vector<Proposal> proposals_;
  std::vector<AmbiguousStart> ambiguous_;
  std::vector<NameConflict> conflicts_;
};

}  // namespace

void ResolveNames(const std::vector<StartCandidates>& starts, ScanResult* result) {
  NameMap names;
  for (uint32_t pass = 1;; ++pass) {
    Round round(names);
    for (const StartCandidates& start : starts) round.Decide(start);
    NameMap next;
    round.Finish(result, &next);
    result->summary.passes = pass;
    if (next == names || pass == kMaxResolutionPasses) return;
    names = std::move(next);
  }
}

}  // namespace zav::scan
