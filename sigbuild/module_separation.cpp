#include "sigbuild/module_separation.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "sigbuild/module_checks.h"
#include "sigbuild/module_cutter.h"
#include "sigbuild/structor_variant.h"

namespace {

int compare_names(const std::vector<ModuleName>& a, const std::vector<ModuleName>& b) {
  for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
    if (a[k].local != b[k].local) return a[k].local ? 1 : -1;
    if (a[k].offset != b[k].offset) return a[k].offset < b[k].offset ? -1 : 1;
    if (int c = a[k].name.compare(b[k].name)) return c;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool same_names(const Module& a, const Module& b) { return compare_names(a.names, b.names) == 0; }

// The sort key up to what decides whether two modules are the same.
int compare_content(const Module& a, const Module& b) {
  if (int c = std::memcmp(a.key.data(), b.key.data(), a.key.size())) return c;
  if (int c = compare_names(a.names, b.names)) return c;
  // Equal keys mean equal lengths and patterns; the rest is ordered by where
  // the variant bytes lie, then by the fixed bytes.
  if (int c = std::memcmp(a.variant.data(), b.variant.data(), a.length())) return c;
  if (a.bytes == b.bytes) return 0;  // the common case of a tie: the same code
  for (size_t k = a.pattern_length; k < a.length(); ++k)
    if (a.variant[k] == 0 && a.bytes[k] != b.bytes[k])
      return static_cast<uint8_t>(a.bytes[k]) < static_cast<uint8_t>(b.bytes[k]) ? -1 : 1;
  return 0;
}

int compare_references(const Module& a, const Module& b) {
  for (size_t k = 0; k < a.references.size() && k < b.references.size(); ++k) {
    const ModuleReference &x = a.references[k], &y = b.references[k];
    if (x.offset != y.offset) return x.offset < y.offset ? -1 : 1;
    if (int c = x.target.compare(y.target)) return c;
  }
  return a.references.size() == b.references.size() ? 0 : (a.references.size() < b.references.size() ? -1 : 1);
}

bool same_checks_and_length(const Module& a, const Module& b) {
  return std::memcmp(a.key.data(), b.key.data(), a.key.size()) == 0;
}

// The names that name one module only, one that stands alone (nameable_names).
class NameSet {
 public:
  explicit NameSet(size_t names) { alone_.reserve(names); }

  // One more module named `name`.
  void add(std::string_view name, bool stands_alone) {
    auto [at, inserted] = alone_.emplace(name, stands_alone);
    if (!inserted) at->second = false;
  }

  bool contains(std::string_view name) const {
    auto at = alone_.find(name);
    return at != alone_.end() && at->second;
  }

 private:
  std::unordered_map<std::string_view, bool> alone_;  // by name: whether it names one module that stands alone
};
using Joins = std::vector<std::pair<size_t, size_t>>;

class DisjointSets {
 public:
  explicit DisjointSets(size_t count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), size_t{0}); }
  size_t find(size_t x) {
    while (parent_[x] != x) x = parent_[x] = parent_[parent_[x]];
    return x;
  }
  void join(size_t a, size_t b) {
    a = find(a), b = find(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<size_t> parent_;
};

// The first reference of `module` at `offset`, or null. Modules compared
// here mostly have the same code, so their references lie at the same
// offsets: the one at index `hint` is tried before the search.
const ModuleReference* reference_at(const Module& module, uint16_t offset, size_t hint) {
  const std::vector<ModuleReference>& all = module.references;
  if (hint < all.size() && all[hint].offset == offset && (hint == 0 || all[hint - 1].offset < offset)) return &all[hint];
  auto at = std::lower_bound(all.begin(), all.end(), offset,
                             [](const ModuleReference& r, uint16_t o) { return r.offset < o; });
  return at != all.end() && at->offset == offset ? &*at : nullptr;
}

// Whether reference `index` of `mine` tells it from `other`.
bool reference_rejects(const Module& mine, size_t index, const Module& other) {
  const ModuleReference& reference = mine.references[index];
  const ModuleReference* theirs = reference_at(other, reference.offset, index);
  return theirs == nullptr || theirs->target != reference.target;
}

// One set of modules with the same checks and length: modules[first, last).
class LengthSet {
 public:
  // `nameable`: the targets to prefer among references that reject as many
  // others; null for none.
  // `joins` receives the pairs of modules that collide.
  LengthSet(std::vector<Module>& modules, size_t first, size_t last, Joins& joins, const NameSet* nameable)
      : modules_(modules), first_(first), last_(last), joins_(joins), nameable_(nameable) {}

  void separate() {
    if (!all_alike()) choose_tails();
    choose_references();
  }

  // Keeps the tails chosen before.
  void choose_references() {
    for (size_t i = first_; i < last_; ++i) modules_[i].reference = -1;
    for (size_t i = first_; i < last_; ++i) finish(i);
  }

 private:
  // Whether every module of the set has the same bytes and variant bytes as
  // the first: then no tail can tell them apart, and none is looked for.
  bool all_alike() const {
    for (size_t i = first_ + 1; i < last_; ++i)
      if (!same_code(modules_[first_], modules_[i])) return false;
    return true;
  }

  static bool same_code(const Module& a, const Module& b) { return a.bytes == b.bytes && a.variant == b.variant; }

  // For each offset past the CRC range, how many of the other modules' fixed
  // bytes differ from each module's own; each module keeps its best offset.
  // The scan ends once every module rejects all the others but its copies.
  void choose_tails() {
    const Module& any = modules_[first_];
    size_t from = static_cast<size_t>(any.pattern_length) + any.crc_length;
    size_t to = std::min(any.length(), kSigMaxModuleLength + 1);
    size_t count = last_ - first_;
    best_.assign(count, 0);
    most_.assign(count, 0);
    size_t complete = 0;  // modules whose tail rejects all the others it can
    for (size_t i = first_; i < last_; ++i) {
      // A copy (the same bytes, variant where it is) is rejected at no offset.
      for (size_t j = first_; j < last_; ++j)
        if (j != i && !same_code(modules_[i], modules_[j])) ++most_[i - first_];
      if (most_[i - first_] == 0) ++complete;
    }
    for (size_t offset = from; offset < to && complete < count; ++offset) {
      size_t fixed = 0;
      for (size_t i = first_; i < last_; ++i) {
        const Module& m = modules_[i];
        if (m.fixed(offset)) ++histogram_[static_cast<uint8_t>(m.bytes[offset])], ++fixed;
      }
      if (fixed >= 2) {
        for (size_t i = first_; i < last_; ++i) {
          Module& m = modules_[i];
          if (!m.fixed(offset)) continue;
          uint8_t byte = static_cast<uint8_t>(m.bytes[offset]);
          size_t rejected = fixed - histogram_[byte];
          size_t& best = best_[i - first_];
          if (rejected <= best) continue;
          best = rejected;
          m.tail_offset = static_cast<uint16_t>(offset);
          m.tail_byte = byte;
          if (best == most_[i - first_]) ++complete;
        }
      }
      for (size_t i = first_; i < last_; ++i)
        if (modules_[i].fixed(offset)) histogram_[static_cast<uint8_t>(modules_[i].bytes[offset])] = 0;
    }
  }

  bool tail_rejects(const Module& mine, const Module& other) const {
    return mine.tail_offset != kSigNoTail && other.fixed(mine.tail_offset) &&
           static_cast<uint8_t>(other.bytes[mine.tail_offset]) != mine.tail_byte;
  }

  // The reference for what the tail leaves, and the collisions after both.
  void finish(size_t i) {
    Module& m = modules_[i];
    std::vector<size_t>& left = left_;
    left.clear();
    for (size_t j = first_; j < last_; ++j)
      if (j != i && !tail_rejects(m, modules_[j])) left.push_back(j);
    if (left.empty()) return;
    size_t best = 0;
    bool best_nameable = false;
    // The first reference that rejects every module left, with a nameable
    // target where there is one, is the one kept.
    for (size_t r = 0; r < m.references.size() && (best < left.size() || (nameable_ && !best_nameable)); ++r) {
      bool named = nameable_ && nameable_->contains(m.references[r].target);
      if (best == left.size() && !named) continue;  // only a nameable one can do better
      size_t rejected = 0;
      for (size_t j : left) rejected += reference_rejects(m, r, modules_[j]);
      if (rejected > best || (rejected == best && rejected > 0 && named && !best_nameable))
        best = rejected, best_nameable = named, m.reference = static_cast<int32_t>(r);
    }
    if (best == left.size()) return;  // the reference rejects them all: no collision
    for (size_t j : left) {
      bool rejected = m.reference >= 0 && reference_rejects(m, static_cast<size_t>(m.reference), modules_[j]);
      if (!rejected && !same_names(m, modules_[j])) joins_.emplace_back(i, j);
    }
  }

  std::vector<Module>& modules_;
  size_t first_, last_;
  Joins& joins_;
  const NameSet* nameable_;
  std::vector<size_t> best_;     // per module of the set: how many others its tail rejects
  std::vector<size_t> most_;     // per module of the set: how many others are not its copies
  std::vector<size_t> left_;     // what one module's tail leaves; kept from module to module
  size_t histogram_[256] = {};   // fixed bytes of the set at one offset, by value; zero between offsets
};

}  // namespace

namespace {

// Puts `modules` into the canonical order, keeping the input order among
// equal ones.
void sort_modules(std::vector<Module>& modules) {
  std::vector<size_t> order(modules.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    int c = compare_content(modules[a], modules[b]);
    return c != 0 ? c < 0 : compare_references(modules[a], modules[b]) < 0;
  });
  // Modules are large: they are put in order in place, one cycle of the
  // permutation at a time, rather than copied into a second array.
  for (size_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    Module held = std::move(modules[start]);
    size_t at = start;
    while (order[at] != start) {
      size_t from = order[at];
      modules[at] = std::move(modules[from]);
      order[at] = at;
      at = from;
    }
    modules[at] = std::move(held);
    order[at] = at;
  }
}

// Whether `b` is `a` emitted as the other variant of the same constructors or
// destructors (structor_variant.h): the same code, the same references, and
// names that pair up, each the same or its other variant, one pair at least
// differing.
bool variant_copy(const Module& a, const Module& b) {
  if (a.bytes != b.bytes || a.variant != b.variant || compare_references(a, b) != 0) return false;
  if (a.names.size() != b.names.size()) return false;
  bool differ = false;
  for (size_t k = 0; k < a.names.size(); ++k) {
    const ModuleName &x = a.names[k], &y = b.names[k];
    if (x.local != y.local || x.offset != y.offset) return false;
    if (x.name == y.name) continue;
    if (!structor_variants(x.name, y.name)) return false;
    differ = true;
  }
  return differ;
}

// Merges each module into an earlier one of the same checks and length that
// it is a variant copy of; the kept module carries both sets of names.
// Returns the number merged away.
size_t merge_variant_copies(std::vector<Module>& modules) {
  std::vector<bool> gone(modules.size(), false);
  size_t merged = 0;
  for (size_t first = 0; first < modules.size();) {
    size_t last = first + 1;
    while (last < modules.size() && same_checks_and_length(modules[first], modules[last])) ++last;
    for (size_t i = first; i < last; ++i) {
      if (gone[i]) continue;
      // One copy at most: once it holds both names, no other module pairs up with it.
      for (size_t j = i + 1; j < last; ++j) {
        if (gone[j] || !variant_copy(modules[i], modules[j])) continue;
        modules[i].names.insert(modules[i].names.end(), modules[j].names.begin(), modules[j].names.end());
        std::sort(modules[i].names.begin(), modules[i].names.end(), name_precedes);
        gone[j] = true;
        ++merged;
        break;
      }
    }
    first = last;
  }
  size_t kept = 0;
  for (size_t i = 0; i < modules.size(); ++i)
    if (!gone[i]) {
      if (kept != i) modules[kept] = std::move(modules[i]);
      ++kept;
    }
  modules.erase(modules.begin() + static_cast<long>(kept), modules.end());
  return merged;
}

}  // namespace

size_t sort_and_merge(std::vector<Module>& modules) {
  sort_modules(modules);
  size_t kept = 0;
  for (size_t i = 0; i < modules.size(); ++i) {
    if (kept != 0 && compare_content(modules[kept - 1], modules[i]) == 0) continue;
    if (kept != i) modules[kept] = std::move(modules[i]);
    ++kept;
  }
  size_t merged = modules.size() - kept;
  modules.erase(modules.begin() + static_cast<long>(kept), modules.end());
  const size_t variants = merge_variant_copies(modules);
  // The kept modules' names grew: their place in the order may have moved.
  if (variants != 0) sort_modules(modules);
  return merged + variants;
}

namespace {

// The sets of modules with the same checks and length, more than one each:
// [first, last) of the sorted modules.
std::vector<std::pair<size_t, size_t>> length_sets(const std::vector<Module>& modules) {
  std::vector<std::pair<size_t, size_t>> sets;
  for (size_t first = 0; first < modules.size();) {
    size_t last = first + 1;
    while (last < modules.size() && same_checks_and_length(modules[first], modules[last])) ++last;
    if (last - first > 1) sets.emplace_back(first, last);
    first = last;
  }
  return sets;
}

bool same_pattern(const Module& a, const Module& b) {
  return std::memcmp(a.key.data(), b.key.data(), 2 * (kSigMaxPatternLength + 1)) == 0;
}

// The names a matcher can give on its own: each the name of one module only,
// a module outside every collision group and alone in its leaf of the tree
// (no other module has its pattern). Modules left out (too short, too long)
// are not among `modules`, so their names are not nameable either.
NameSet nameable_names(const std::vector<Module>& modules, const std::vector<std::vector<size_t>>& groups) {
  std::vector<bool> grouped(modules.size(), false);
  for (const std::vector<size_t>& group : groups)
    for (size_t i : group) grouped[i] = true;
  NameSet nameable(modules.size());
  for (size_t i = 0; i < modules.size(); ++i) {
    bool stands_alone = !grouped[i] && (i == 0 || !same_pattern(modules[i - 1], modules[i])) &&
                        (i + 1 == modules.size() || !same_pattern(modules[i], modules[i + 1]));
    for (const ModuleName& name : modules[i].names) nameable.add(name.name, stands_alone);
  }
  return nameable;
}

// The groups that the pairs of `joins` link together.
std::vector<std::vector<size_t>> collision_groups(const std::vector<Joins>& joins, size_t count) {
  DisjointSets collisions(count);
  for (const Joins& set : joins)
    for (const auto& [a, b] : set) collisions.join(a, b);
  std::vector<std::vector<size_t>> groups;
  std::vector<size_t> group_of(count, SIZE_MAX);
  for (size_t i = 0; i < count; ++i) {
    size_t root = collisions.find(i);
    if (root == i) continue;
    if (group_of[root] == SIZE_MAX) {
      group_of[root] = groups.size();
      groups.push_back({root});
    }
    groups[group_of[root]].push_back(i);
  }
  return groups;
}

}  // namespace

std::vector<std::vector<size_t>> separate_modules(std::vector<Module>& modules) {
  for (Module& m : modules) {
    m.tail_offset = kSigNoTail;
    m.tail_byte = 0;
    m.reference = -1;
  }
  std::vector<std::pair<size_t, size_t>> sets = length_sets(modules);
  std::vector<Joins> joins(sets.size());
  for (size_t k = 0; k < sets.size(); ++k) LengthSet(modules, sets[k].first, sets[k].second, joins[k], nullptr).separate();
  auto has_reference = [&](size_t k) {
    return std::any_of(modules.begin() + static_cast<long>(sets[k].first), modules.begin() + static_cast<long>(sets[k].second),
                       [](const Module& m) { return m.reference >= 0; });
  };
  std::vector<size_t> with_references;
  for (size_t k = 0; k < sets.size(); ++k)
    if (has_reference(k)) with_references.push_back(k);
  if (with_references.empty()) return collision_groups(joins, modules.size());
  // A reference whose target the matcher names elsewhere in the file is one
  // it can check; the others hold only if that target is named some other
  // way. The sets that kept a reference choose again, preferring those.
  std::vector<std::vector<size_t>> groups = collision_groups(joins, modules.size());
  NameSet nameable = nameable_names(modules, groups);
  auto may_change = [&](size_t k) {  // without a nameable target the first choice stands
    for (size_t i = sets[k].first; i < sets[k].second; ++i)
      for (const ModuleReference& reference : modules[i].references)
        if (nameable.contains(reference.target)) return true;
    return false;
  };
  for (size_t k : with_references) {
    if (!may_change(k)) continue;
    joins[k].clear();
    LengthSet(modules, sets[k].first, sets[k].second, joins[k], &nameable).choose_references();
  }
  return collision_groups(joins, modules.size());
}
