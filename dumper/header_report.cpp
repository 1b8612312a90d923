/*
 * Builds dravik's header report as text from a SigHeader. Labels and fixed words come from the
 * report format tables, numbers go through a small bounded buffer, and bit sets become lists of
 * words. write_header_report assembles the six lines into a string, and print_header_report writes
 * that string to a stream in one call.
 */
#include "dumper/header_report.h"

#include <cstdarg>
#include <cstring>

#include "sigfile/header_report_format.h"
#include "sigfile/sig_format.h"

namespace {

// Appends words[bit] for each set bit below N, in ascending order, and ignores bits at or above N.
// For bits 0x5 the result is words[0] followed by words[2].
template <size_t N>
std::string words_of(uint32_t bits, const char* const (&words)[N]) {
  static_assert(N <= 32, "a bit set has 32 bits");
  std::string text;
  for (size_t bit = 0; bit < N; ++bit)
    if (bits & (uint32_t{1} << bit)) text += words[bit];
  return text;
}

// The ctype name as stored: at most 12 characters, up to its first NUL.
int ctype_name_length(const SigHeader& h) {
  const void* nul = std::memchr(h.ctype_name, '\0', kSigCtypeNameSize);
  // Example: a stored name "abc" followed by a NUL gives 3. A name that fills every byte without a
  // NUL gives kSigCtypeNameSize, so the later copy stays within the field.
  return nul ? static_cast<int>(static_cast<const char*>(nul) - h.ctype_name) : static_cast<int>(kSigCtypeNameSize);
}

// Appends formatted text; the report's pieces are short, except the library
// name, which goes in as it is.
void append_format(std::string* out, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
void append_format(std::string* out, const char* format, ...) {
  char piece[64];
  va_list args;
  va_start(args, format);
  // vsnprintf returns the full length even when the text did not fit, so the append below is
  // capped at 63 characters, which is what the buffer holds. A negative result (a formatting
  // error) or an empty result appends nothing.
  int length = std::vsnprintf(piece, sizeof piece, format, args);
  va_end(args);
  if (length > 0) out->append(piece, static_cast<size_t>(length) < sizeof piece ? static_cast<size_t>(length) : sizeof piece - 1);
}

}  // namespace

const char* processor_name(unsigned id) { return id < 32 ? kReportProcessorNames[id] : kReportUnknownProcessor; }

std::string os_type_words(uint16_t bits) { return words_of(bits, kReportOsTypeWords); }
std::string app_type_words(uint16_t bits) { return words_of(bits, kReportAppTypeWords); }
std::string file_type_words(uint32_t bits) { return words_of(bits, kReportFileTypeWords); }

void write_header_report(const SigHeader& h, std::string* out) {
  *out += kReportSignatureLabel;
  *out += h.library_name;
  append_format(out, ", %d", static_cast<int>(h.module_count));
  *out += kReportModulesSuffix;
  *out += '\n';
  // The features print in this fixed order, which is not ascending.
  *out += kReportFeaturesLabel;
  if (h.features & SIG_FEATURE_STARTUP) *out += kReportStartup;
  if (h.features & SIG_FEATURE_CTYPE) {
    *out += kReportCtypeOpen;
    out->append(h.ctype_name, static_cast<size_t>(ctype_name_length(h)));
    *out += kReportCtypeCrc;
    append_format(out, "%04X", h.ctype_crc);
    *out += kReportValueClose;
  }
  if (h.features & SIG_FEATURE_ALT_CTYPE) {
    *out += kReportAltCtypeOpen;
    append_format(out, "%04X", h.alt_ctype_crc);
    *out += kReportValueClose;
  }
  if (h.features & SIG_FEATURE_2BYTE_CTYPE) *out += kReport2ByteCtype;
  if (h.features & SIG_FEATURE_COMPRESSED) *out += kReportCompressed;
  *out += '\n';
  *out += kReportProcessorLabel;
  append_format(out, "%d ", h.processor_id);
  *out += processor_name(h.processor_id);
  *out += '\n';
  *out += kReportOsTypesLabel;
  append_format(out, "%04X", h.os_types);
  *out += os_type_words(h.os_types) + '\n';
  *out += kReportAppTypesLabel;
  append_format(out, "%04X", h.app_types);
  *out += app_type_words(h.app_types) + '\n';
  *out += kReportFileTypesLabel;
  // The cast is needed because %lX expects an unsigned long, whatever width file_types has.
  append_format(out, "%08lX", static_cast<unsigned long>(h.file_types));
  *out += file_type_words(h.file_types) + '\n';
}

void print_header_report(std::FILE* out, const SigHeader& header) {
  std::string text;
  write_header_report(header, &text);
  std::fwrite(text.data(), 1, text.size(), out);
}
