#include "dumper/header_report.h"

#include <cstring>

#include "sigfile/sig_format.h"

namespace {

constexpr const char* kProcessorNames[32] = {
    "Intel 80x86",
    "8085, Z80",
    "Intel 860",
    "8051",
    "TMS320C5x",
    "6502",
    "PDP11",
    "Motorola 680x0",
    "Java",
    "Motorola 68xx",
    "SGS-Thomson ST7",
    "Motorola 68HC12",
    "MIPS",
    "Advanced RISC Machines",
    "TMS320C6x",
    "PowerPC",
    "Intel 80196",
    "Z8",
    "Hitachi SH",
    "Microsoft Visual Studio.Net",
    "Atmel 8-bit RISC processor(s)",
    "Hitachi H8/300, H8/2000",
    "Microchip's PIC",
    "SPARC",
    "DEC Alpha",
    "Hewlett-Packard PA-RISC",
    "Hitachi H8/500",
    "Tasking Tricore",
    "Motorola DSP5600x",
    "Siemens C166 family",
    "SGS-Thomson ST20",
    "Intel Itanium IA64",
};

constexpr const char* kOsTypeWords[] = {" MSDOS", " WIN", " OS/2", " NETWARE", " UNIX"};

constexpr const char* kAppTypeWords[] = {
    " CONSOLE", " GRAPHICS", " EXE", " DLL", " DRV", " SINGLE-THREADED", " MULTI-THREADED", " 16BIT", " 32BIT",
};

constexpr const char* kFileTypeWords[] = {
    " DOSEXE(OLD)", " DOSCOM(OLD)", " BIN",  " DOSDRV", " NE",     " INTELHEX", " MOSHEX", " LX",     " LE",
    " NLM",         " COFF",        " PE",   " OMF",    " SREC",   " ZIP",      " OMFLIB", " AR",     " LOADER",
    " ELF",         " W32RUN",      " AOUT", " PILOT",  " DOSEXE", " DOSCOM",   " AIXAR",
};

// Large enough for every file-type word at once and the terminator.
char g_type_words[160];

template <size_t N>
const char* words_of(uint32_t bits, const char* const (&words)[N]) {
  static_assert(N <= 32, "a bit set has 32 bits");
  g_type_words[0] = '\0';
  for (size_t bit = 0; bit < N; ++bit)
    if (bits & (uint32_t{1} << bit)) std::strcat(g_type_words, words[bit]);
  return g_type_words;
}

// The ctype name as stored: at most 12 characters, up to its first NUL.
int ctype_name_length(const SigHeader& h) {
  const void* nul = std::memchr(h.ctype_name, '\0', kSigCtypeNameSize);
  return nul ? static_cast<int>(static_cast<const char*>(nul) - h.ctype_name) : static_cast<int>(kSigCtypeNameSize);
}

}  // namespace

const char* processor_name(unsigned id) { return id < 32 ? kProcessorNames[id] : "?? UNKNOWN ??"; }

const char* os_type_words(uint16_t bits) { return words_of(bits, kOsTypeWords); }
const char* app_type_words(uint16_t bits) { return words_of(bits, kAppTypeWords); }
const char* file_type_words(uint32_t bits) { return words_of(bits, kFileTypeWords); }

void print_header_report(std::FILE* out, const SigHeader& h) {
  std::fprintf(out, "Signature     : %s, %d modules\n", h.library_name, static_cast<int>(h.module_count));
  // The features print in this fixed order, which is not ascending.
  std::fputs("Features      :", out);
  if (h.features & SIG_FEATURE_STARTUP) std::fputs(" (startup)", out);
  if (h.features & SIG_FEATURE_CTYPE)
    std::fprintf(out, " (ctype=%.*s,crc=%04X)", ctype_name_length(h), h.ctype_name, h.ctype_crc);
  if (h.features & SIG_FEATURE_ALT_CTYPE) std::fprintf(out, " (alt_ctype_crc=%04X)", h.alt_ctype_crc);
  if (h.features & SIG_FEATURE_2BYTE_CTYPE) std::fputs(" 2byte_ctype", out);
  if (h.features & SIG_FEATURE_COMPRESSED) std::fputs(" compressed", out);
  std::fputc('\n', out);
  std::fprintf(out, "Processor id  : %d %s\n", h.processor_id, processor_name(h.processor_id));
  std::fprintf(out, "OS types      : %04X%s\n", h.os_types, os_type_words(h.os_types));
  std::fprintf(out, "App types     : %04X%s\n", h.app_types, app_type_words(h.app_types));
  std::fprintf(out, "File types    : %08lX%s\n", static_cast<unsigned long>(h.file_types),
               file_type_words(h.file_types));
}
