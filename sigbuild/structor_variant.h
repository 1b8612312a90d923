// Constructors and destructors that GCC emits twice. The Itanium C++ ABI gives
// a constructor a complete-object and a base-object entry (C1, C2) and a
// destructor two likewise (D1, D2); for a class without virtual bases their
// code is the same, and GCC emits one body under both names when it can, two
// identical bodies when it cannot (each in a COMDAT section of its own). The
// two names are one source function: they demangle to the same text, and
// nothing in the code tells which of the two a copy was linked as. sigbuild
// writes such copies as one module that carries both names, instead of a
// collision; the evaluation counts either name as the function's own.
#pragma once

#include <string_view>

// Whether `a` and `b` are the same mangled name but for the variant of one
// constructor or destructor: the same bytes except one, a '1' in one and a
// '2' in the other, between 'C' or 'D' and 'E'.
bool structor_variants(std::string_view a, std::string_view b);
