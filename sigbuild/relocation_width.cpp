/*
 * Gives, for each relocation type, how many bytes it rewrites, with one table per machine for COFF
 * and one per machine for ELF. A lookup scans the machine's table for the type. A listed type
 * returns {true, width} (and, for ELF, the bytes before the field as well). An unlisted type
 * returns a value-initialized RelocationWidth instead.
 */
#include "sigbuild/relocation_width.h"

#include <llvm/BinaryFormat/COFF.h>
#include <llvm/BinaryFormat/ELF.h>

namespace {

// One COFF table entry: a relocation type and the width of its field in bytes.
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

// ABSOLUTE and PAIR have width 0, because they rewrite no field.
constexpr TypeWidth kX86_64[] = {
    {coff::IMAGE_REL_AMD64_ABSOLUTE, 0}, {coff::IMAGE_REL_AMD64_ADDR64, 8},  {coff::IMAGE_REL_AMD64_ADDR32, 4},
    {coff::IMAGE_REL_AMD64_ADDR32NB, 4}, {coff::IMAGE_REL_AMD64_REL32, 4},   {coff::IMAGE_REL_AMD64_REL32_1, 4},
    {coff::IMAGE_REL_AMD64_REL32_2, 4},  {coff::IMAGE_REL_AMD64_REL32_3, 4}, {coff::IMAGE_REL_AMD64_REL32_4, 4},
    {coff::IMAGE_REL_AMD64_REL32_5, 4},  {coff::IMAGE_REL_AMD64_SECTION, 2}, {coff::IMAGE_REL_AMD64_SECREL, 4},
    {coff::IMAGE_REL_AMD64_SECREL7, 1},  {coff::IMAGE_REL_AMD64_TOKEN, 4},   {coff::IMAGE_REL_AMD64_SREL32, 4},
    {coff::IMAGE_REL_AMD64_PAIR, 0},     {coff::IMAGE_REL_AMD64_SSPAN32, 4},
};

// Takes the first matching entry; each type appears once per table.
template <size_t N>
RelocationWidth find(const TypeWidth (&table)[N], uint16_t type) {
  for (const TypeWidth& entry : table)
    if (entry.type == type) return {true, entry.bytes};
  return {};
}

// The ELF types a relocatable object holds, with the bytes before the field
// that GNU ld's relaxations in a static link rewrite: a GOT load becomes an
// LEA or an immediate (opcode and ModRM, and REX on x86-64), an initial-exec
// TLS load becomes an immediate, and a general- or local-dynamic TLS
// sequence (the LEA and the call after it) is replaced whole.
struct ElfTypeWidth {
  uint32_t type;
  uint8_t bytes;
  // For example, R_X86_64_REX_GOTPCRELX has 3 bytes before its field (REX, opcode and ModRM),
  // while R_X86_64_GOTPCRELX without a REX has 2.
  uint8_t before;
};

namespace elf = llvm::ELF;

// Widths above 4 cover a whole sequence that is replaced. R_386_TLS_GD's 10 bytes from the field
// plus the 3 before it make 13 bytes. R_386_TLS_LDM makes 10 + 2 = 12.
constexpr ElfTypeWidth kElfI386[] = {
    {elf::R_386_NONE, 0, 0},         {elf::R_386_32, 4, 0},           {elf::R_386_PC32, 4, 0},
    {elf::R_386_GOT32, 4, 2},        {elf::R_386_PLT32, 4, 0},        {elf::R_386_GOTOFF, 4, 0},
    {elf::R_386_GOTPC, 4, 0},        {elf::R_386_32PLT, 4, 0},        {elf::R_386_TLS_TPOFF, 4, 0},
    {elf::R_386_TLS_IE, 4, 2},       {elf::R_386_TLS_GOTIE, 4, 2},    {elf::R_386_TLS_LE, 4, 0},
    {elf::R_386_TLS_GD, 10, 3},      {elf::R_386_TLS_LDM, 10, 2},     {elf::R_386_16, 2, 0},
    {elf::R_386_PC16, 2, 0},         {elf::R_386_8, 1, 0},            {elf::R_386_PC8, 1, 0},
    {elf::R_386_TLS_LDO_32, 4, 0},   {elf::R_386_TLS_IE_32, 4, 2},    {elf::R_386_TLS_LE_32, 4, 0},
    {elf::R_386_TLS_GOTDESC, 4, 2},  {elf::R_386_TLS_DESC_CALL, 2, 0}, {elf::R_386_GOT32X, 4, 2},
};

// R_X86_64_TLSGD spans 4 + 12 = 16 bytes, and R_X86_64_TLSLD spans 3 + 9 = 12. The GOTTPOFF and
// GOTPC32_TLSDESC entries each carry REX, opcode and ModRM, so 3 bytes before their field.
constexpr ElfTypeWidth kElfX86_64[] = {
    {elf::R_X86_64_NONE, 0, 0},       {elf::R_X86_64_64, 8, 0},          {elf::R_X86_64_PC32, 4, 0},
    {elf::R_X86_64_GOT32, 4, 0},      {elf::R_X86_64_PLT32, 4, 0},       {elf::R_X86_64_GOTPCREL, 4, 0},
    {elf::R_X86_64_32, 4, 0},         {elf::R_X86_64_32S, 4, 0},         {elf::R_X86_64_16, 2, 0},
    {elf::R_X86_64_PC16, 2, 0},       {elf::R_X86_64_8, 1, 0},           {elf::R_X86_64_PC8, 1, 0},
    {elf::R_X86_64_DTPOFF64, 8, 0},   {elf::R_X86_64_TPOFF64, 8, 0},     {elf::R_X86_64_TLSGD, 12, 4},
    {elf::R_X86_64_TLSLD, 9, 3},      {elf::R_X86_64_DTPOFF32, 4, 0},    {elf::R_X86_64_GOTTPOFF, 4, 3},
    {elf::R_X86_64_TPOFF32, 4, 0},    {elf::R_X86_64_PC64, 8, 0},        {elf::R_X86_64_GOTOFF64, 8, 0},
    {elf::R_X86_64_GOTPC32, 4, 0},    {elf::R_X86_64_GOT64, 8, 0},       {elf::R_X86_64_GOTPCREL64, 8, 0},
    {elf::R_X86_64_GOTPC64, 8, 0},    {elf::R_X86_64_GOTPLT64, 8, 0},    {elf::R_X86_64_PLTOFF64, 8, 0},
    {elf::R_X86_64_SIZE32, 4, 0},     {elf::R_X86_64_SIZE64, 8, 0},      {elf::R_X86_64_GOTPC32_TLSDESC, 4, 3},
    {elf::R_X86_64_TLSDESC_CALL, 2, 0}, {elf::R_X86_64_GOTPCRELX, 4, 2}, {elf::R_X86_64_REX_GOTPCRELX, 4, 3},
};

// Works like find() but also returns the bytes before the field.
template <size_t N>
RelocationWidth find_elf(const ElfTypeWidth (&table)[N], uint32_t type) {
  for (const ElfTypeWidth& entry : table)
    if (entry.type == type) return {true, entry.bytes, entry.before};
  return {};
}

}  // namespace

// Any machine other than kI386 uses the x86-64 table.
RelocationWidth relocation_width(Machine machine, uint16_t type) {
  return machine == Machine::kI386 ? find(kI386, type) : find(kX86_64, type);
}

// ELF types are 32-bit, unlike COFF's 16-bit ones; as with COFF, any machine other than kI386 uses
// the x86-64 table.
RelocationWidth elf_relocation_width(Machine machine, uint32_t type) {
  return machine == Machine::kI386 ? find_elf(kElfI386, type) : find_elf(kElfX86_64, type);
}
