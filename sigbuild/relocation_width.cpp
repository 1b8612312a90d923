#include "sigbuild/relocation_width.h"

#include <llvm/BinaryFormat/COFF.h>

namespace {

struct TypeWidth {
  uint16_t type;
  uint8_t bytes;
};

namespace coff = llvm::COFF;

// SECREL7 rewrites the low seven bits of one byte; the whole byte is variant.
constexpr TypeWidth kI386[] = {
    {coff::IMAGE_REL_I386_ABSOLUTE, 0}, {coff::IMAGE_REL_I386_DIR16, 2},   {coff::IMAGE_REL_I386_REL16, 2},
    {coff::IMAGE_REL_I386_DIR32, 4},    {coff::IMAGE_REL_I386_DIR32NB, 4}, {coff::IMAGE_REL_I386_SEG12, 2},
    {coff::IMAGE_REL_I386_SECTION, 2},  {coff::IMAGE_REL_I386_SECREL, 4},  {coff::IMAGE_REL_I386_TOKEN, 4},
    {coff::IMAGE_REL_I386_SECREL7, 1},  {coff::IMAGE_REL_I386_REL32, 4},
};

constexpr TypeWidth kX86_64[] = {
    {coff::IMAGE_REL_AMD64_ABSOLUTE, 0}, {coff::IMAGE_REL_AMD64_ADDR64, 8},  {coff::IMAGE_REL_AMD64_ADDR32, 4},
    {coff::IMAGE_REL_AMD64_ADDR32NB, 4}, {coff::IMAGE_REL_AMD64_REL32, 4},   {coff::IMAGE_REL_AMD64_REL32_1, 4},
    {coff::IMAGE_REL_AMD64_REL32_2, 4},  {coff::IMAGE_REL_AMD64_REL32_3, 4}, {coff::IMAGE_REL_AMD64_REL32_4, 4},
    {coff::IMAGE_REL_AMD64_REL32_5, 4},  {coff::IMAGE_REL_AMD64_SECTION, 2}, {coff::IMAGE_REL_AMD64_SECREL, 4},
    {coff::IMAGE_REL_AMD64_SECREL7, 1},  {coff::IMAGE_REL_AMD64_TOKEN, 4},   {coff::IMAGE_REL_AMD64_SREL32, 4},
    {coff::IMAGE_REL_AMD64_PAIR, 0},     {coff::IMAGE_REL_AMD64_SSPAN32, 4},
};

template <size_t N>
RelocationWidth find(const TypeWidth (&table)[N], uint16_t type) {
  for (const TypeWidth& entry : table)
    if (entry.type == type) return {true, entry.bytes};
  return {};
}

}  // namespace

RelocationWidth relocation_width(Machine machine, uint16_t type) {
  return machine == Machine::kI386 ? find(kI386, type) : find(kX86_64, type);
}
