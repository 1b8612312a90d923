/*
 * Reads GCC-mangled names to tell vtable references, class members and destructors apart.
 * WeighVtable reads a vtable's slots from the image with PointerAt and checks each slot's name
 * through the callers' lookups, using MemberOfType and IsDestructor.
 */
#include "sigscan/vtable_evidence.h"

namespace zav::scan {
namespace {

constexpr std::string_view kPointerSlot = ".refptr.";
constexpr std::string_view kVtable = "_ZTV";

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The name without the underscore that i386 puts before C-level names.
std::string_view Unprefixed(std::string_view name, std::string_view mangled_start) {
  // Drops one leading underscore only when the name does not already begin with the mangled start:
  // "__ZN3FooD1Ev" gives "_ZN3FooD1Ev", while "_ZN3FooD1Ev" stays as it is.
  if (!StartsWith(name, mangled_start) && StartsWith(name, "_")) name.remove_prefix(1);
  return name;
}

// The part of a member's name that names its class: a nested type N...E
// without its N and E; any other type as it stands.
std::string_view ClassPrefix(std::string_view type) {
  // Example: "N3foo3BarE" gives "3foo3Bar", and "3Bar" is returned unchanged.
  if (type.size() >= 2 && type.front() == 'N' && type.back() == 'E') return type.substr(1, type.size() - 2);
  return type;
}

bool PointerAt(const PeImage& image, uint64_t address, uint64_t* value) {
  uint32_t rva = 0;
  if (!image.RvaOf(address, &rva)) return false;
  // A slot is 8 bytes on x86-64; otherwise 4 bytes are read and widened.
  if (image.machine() == Machine::kX8664) return image.Read(rva, value, sizeof *value);
  uint32_t narrow = 0;
  if (!image.Read(rva, &narrow, sizeof narrow)) return false;
  *value = narrow;
  return true;
}

bool PointsIntoCode(const PeImage& image, uint64_t address) {
  uint32_t rva = 0;
  return image.RvaOf(address, &rva) && image.InCode(rva);
}

}  // namespace

bool IsDestructor(std::string_view name) {
  name = Unprefixed(name, "_ZN");
  if (!StartsWith(name, "_ZN") || name.size() < 4) return false;
  const std::string_view end = name.substr(name.size() - 4);
  // Example: "_ZN3FooD1Ev" ends in "D1Ev" and passes; "D3Ev" fails on the digit.
  return end[0] == 'D' && end[1] >= '0' && end[1] <= '2' && end[2] == 'E' && end[3] == 'v';
}

bool ParseVtableReference(std::string_view name, VtableReference* reference) {
  VtableReference parsed;
  if (StartsWith(name, kPointerSlot)) {
    name.remove_prefix(kPointerSlot.size());
    parsed.through_pointer = true;
  }
  name = Unprefixed(name, kVtable);
  // A bare "_ZTV" names no type and is rejected.
  if (!StartsWith(name, kVtable) || name.size() == kVtable.size()) return false;
  parsed.type = name.substr(kVtable.size());
  *reference = parsed;
  return true;
}

MemberOf MemberOfType(std::string_view name, std::string_view type) {
  name = Unprefixed(name, "_ZN");
  const std::string_view prefix = ClassPrefix(type);
  // "_ZNK" covers const members; a "_ZNK" name fails the first pass because 'K' does not match the
  // prefix. Example: type "N3foo3BarE", name "_ZNK3foo3Bar4sizeEv" leaves "4sizeEv", a member.
  for (std::string_view start : {std::string_view("_ZN"), std::string_view("_ZNK")}) {
    if (!StartsWith(name, start) || !StartsWith(name.substr(start.size()), prefix)) continue;
    const std::string_view rest = name.substr(start.size() + prefix.size());
    // Template arguments after the prefix belong to a longer name.
    if (rest.empty() || rest.front() == 'I') continue;
    return IsDestructor(name) ? MemberOf::kDestructor : MemberOf::kMember;
  }
  return MemberOf::kNone;
}

VtableVerdict WeighVtable(const PeImage& image, uint64_t target, const VtableReference& reference,
                          const NameAt& name_at, const OtherDestructorAt& other_destructor_at, uint64_t start) {
  const uint64_t slot_size = image.machine() == Machine::kX8664 ? 8 : 4;
  uint64_t point = target;
  if (reference.through_pointer) {
    uint64_t table = 0;
    if (!PointerAt(image, target, &table)) return VtableVerdict::kUndecided;
    // The slot holds the table's start; its address point lies past the
    // offset to the top and the type information.
    point = table + 2 * slot_size;
  }
  bool member = false, other_member = false, other_destructor = false, open_destructor = false;
  for (uint32_t k = 0; k < kMaxVtableSlots; ++k) {
    uint64_t function = 0;
    // The first slot that cannot be read or does not point into code ends the table.
    if (!PointerAt(image, point + k * slot_size, &function) || !PointsIntoCode(image, function)) break;
    const char* name = name_at(function);
    if (name == nullptr) {
      // The function being decided is left out, so its own lack of a name cannot hold its verdict
      // open.
      open_destructor = open_destructor || (function != start && other_destructor_at(function, reference.type));
      continue;
    }
    if (MemberOfType(name, reference.type) != MemberOf::kNone) {
      member = true;
    } else {
      other_member = true;
      other_destructor = other_destructor || IsDestructor(name);
    }
  }
  // A named destructor of another type outweighs everything else. For example, slots named Bar::f
  // and Base::g with no destructor among them give holds.
  if (other_destructor) return VtableVerdict::kFails;
  if (member) return open_destructor ? VtableVerdict::kUndecided : VtableVerdict::kHolds;
  return other_member ? VtableVerdict::kFails : VtableVerdict::kUndecided;
}

}  // namespace zav::scan
