// Deciding a reference to a C++ vtable from the image itself.
//
// A scan names functions, not data, so a module told apart from its
// look-alikes by the vtable it stores (constructors and destructors of
// classes that differ in nothing else) wants a name no address of the run
// carries. The table is in the image, though: from its address point on, its
// slots point to the class's virtual functions, which the run may have named.
// GCC names the vtable of a type "_ZTV<type>" and the type's members
// "_ZN<type>..." or "_ZNK<type>..." (a nested type without its N...E), so a
// slot's name tells whose member it is.
//
// A table also holds the virtual functions its class inherits without
// overriding, so a member of another class in it is weak evidence against
// the wanted class (that class may be a base) — except a destructor: a class
// whose base has a virtual destructor overrides it, so a table holds only its
// own class's destructors.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "sigscan/pe_image.h"

namespace zav::scan {

// A referenced name that stands for a vtable: "_ZTV<type>" (with the leading
// underscore of i386 names), or ".refptr." before it, the slot holding the
// table's address that x86-64 code loads it through.
struct VtableReference {
  std::string_view type;   // the mangled type after "_ZTV"
  bool through_pointer = false;  // ".refptr.": the target holds the table's address
};

// Whether `name` is such a name; fills `reference` when it is.
bool ParseVtableReference(std::string_view name, VtableReference* reference);

enum class MemberOf { kNone, kMember, kDestructor };

// Whether the function `name` is a member of the mangled `type`, and whether
// it is one of its destructors.
MemberOf MemberOfType(std::string_view name, std::string_view type);

enum class VtableVerdict { kHolds, kFails, kUndecided };

// The name the run gave the function at an address, or null.
using NameAt = std::function<const char*(uint64_t address)>;

// Whether the candidates at an address would name it as a destructor of
// another type than `type` and none as one of `type`'s, whatever is decided
// there.
using OtherDestructorAt = std::function<bool(uint64_t address, std::string_view type)>;

// Weighs the slots of the table that the instruction refers to at `target`
// against `reference`: fails when a slot is named as another type's
// destructor; otherwise holds when a slot is named as a member of its type,
// fails when slots are named as members of other types only, and is
// undecided when no slot has a name.
// A derived class's table holds inherited slots named after its bases, so a
// member of the wanted type among them does not show that the table is the
// wanted type's own: its destructor slots do. While a slot (other than
// `start`, the function being decided) is unnamed and can only be another
// type's destructor, the table is not taken as the wanted type's: it is
// undecided instead of holding. (A slot that could be the wanted type's
// destructor too leaves the rule as it was: twins such as both string ABIs'
// facets make that common, and the RTTI decides it exactly.)
// The slots run from the address point up to the first one that does not
// point into code (at most kMaxVtableSlots).
VtableVerdict WeighVtable(const PeImage& image, uint64_t target, const VtableReference& reference,
                          const NameAt& name_at, const OtherDestructorAt& other_destructor_at, uint64_t start);

// A destructor of some class: "_ZN...D0Ev", "D1Ev" or "D2Ev".
bool IsDestructor(std::string_view name);

constexpr uint32_t kMaxVtableSlots = 64;

}  // namespace zav::scan
