#include "sigscan/name_uniqueness.h"

#include <unordered_map>

#include "sigfile/sig_format.h"

namespace zav::scan {
namespace {

// The module's name at the same offset as `name` that is its other variant,
// or null.
const char* OtherVariant(const PlacedName& name) {
  for (uint32_t k = 0; k < name.module->libfunc_count; ++k) {
    const Libfunc& entry = name.module->libfuncs[k];
    if (entry.offset == name.offset && AreStructorVariants(name.name, entry.name)) return entry.name;
  }
  return nullptr;
}

// A static function's name: other objects may define the same name, so two
// places of it are no contradiction.
bool IsLocal(const PlacedName& name) {
  for (uint32_t k = 0; k < name.module->libfunc_count; ++k)
    if (name.module->libfuncs[k].name == name.name) return name.module->libfuncs[k].flags & kSigLibfuncLocal;
  return false;
}

}  // namespace

bool AreStructorVariants(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  size_t differ = a.size();
  for (size_t k = 0; k < a.size(); ++k) {
    if (a[k] == b[k]) continue;
    if (differ != a.size()) return false;
    differ = k;
  }
  if (differ == a.size() || differ == 0) return false;
  const char kind = a[differ - 1];
  const bool pair = (a[differ] == '1' && b[differ] == '2') || (a[differ] == '2' && b[differ] == '1');
  return pair && (kind == 'C' || kind == 'D');
}

std::vector<PlacementOf> PlaceOnce(const std::vector<PlacedName>& names) {
  std::vector<PlacementOf> placements(names.size());
  std::unordered_map<std::string_view, std::vector<size_t>> places;
  for (size_t k = 0; k < names.size(); ++k)
    if (!IsLocal(names[k])) places[names[k].name].push_back(k);
  for (const auto& [name, at] : places) {
    if (at.size() < 2) continue;
    const PlacedName &a = names[at[0]], &b = names[at[1]];
    // (The two copies may have been matched by two modules of one length that
    // carry the same names: a library may hold the pair in more than one object.)
    const bool copies = at.size() == 2 && a.module->length == b.module->length && a.has_target == b.has_target &&
                        a.target == b.target;
    if (copies) {
      const bool ordered = names[at[0]].address < names[at[1]].address;
      const size_t earlier = ordered ? at[0] : at[1], later = ordered ? at[1] : at[0];
      if (const char* other = OtherVariant(names[later])) {
        placements[earlier] = {Placement::kVariant, names[earlier].name};
        placements[later] = {Placement::kVariant, other};
        continue;
      }
    }
    for (size_t k : at) placements[k] = {Placement::kAmbiguous, nullptr};
  }
  return placements;
}

}  // namespace zav::scan
