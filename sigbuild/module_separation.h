// Telling apart modules whose checks (pattern, CRC length, CRC value) are the
// same, with what the format offers beyond them:
//
//   1. the module length: modules of different lengths are apart already;
//   2. a tail byte: an offset past the CRC range where the module's byte is
//      fixed and differs from the fixed byte of other modules there;
//   3. a referenced name: the target of one of the module's relocations, at
//      the offset of the relocated field, where the others refer to another
//      name or to none.
//
// A module's own checks must reject every other module of its kind, since a
// matcher standing on that other module's bytes tries them all. So each
// module gets the tail offset that rejects the most others of its length (the
// lowest such offset on a tie) and then, for the ones still left, the
// reference that rejects the most of them; on a tie, one whose target the
// same file names unambiguously (a name of one module only, outside every
// collision group, alone with its pattern), then the lowest offset. It gets
// neither when nothing needs rejecting. Modules that one of them still
// cannot reject and that carry different names collide; the collision groups
// are the sets that such pairs link together.
#pragma once

#include <cstddef>
#include <vector>

#include "sigbuild/module.h"

// Sorts `modules` into the canonical order (pattern, with fixed bytes before
// variant ones and longer patterns before their prefixes; CRC length and
// value; length; names; where the variant bytes lie; the fixed bytes; the
// references), keeping the
// input order among equal ones, and merges modules that are the same (length,
// bytes, variant bytes, names) into the first of them, and modules that are
// the same but for the variant of a constructor or destructor in their names
// (structor_variant.h), with the same references, into one carrying both
// names. Returns the number of modules merged away.
size_t sort_and_merge(std::vector<Module>& modules);

// Chooses the tail byte and the reference of every module of the sorted,
// merged `modules` that needs them (replacing earlier choices) and returns the
// collision groups: each a list of indices into `modules`, ascending, the
// groups ordered by their first index. Work is quadratic in the size of the
// largest set of modules with the same checks and length, not in the whole.
std::vector<std::vector<size_t>> separate_modules(std::vector<Module>& modules);
