/*
 * Parses the six lines of a header report into a DraftHeader, with one helper for each line shape
 * (signature, features, plain numbers) reading fields through LineCursor. The parsed header is
 * then printed again through write_header_report, and each reprinted line must equal the input
 * line. That comparison checks the words after the numbers without parsing them. The caller's
 * header is set only after the check passes; on a fault it is left as it was, and TextError holds
 * the line, counted from 1.
 */
#include "report_text.h"

#include <cstring>

#include "dumper/header_report.h"
#include "sigfile/header_report_format.h"

namespace {

constexpr size_t kReportLines = 6;

bool fail(TextError* error, size_t line, std::string message) {
  error->line = line;
  error->message = std::move(message);
  return false;
}

// "Signature     : <name>, <count> modules"; the name may itself hold ", ".
bool parse_signature_line(std::string_view line, DraftHeader* h) {
  LineCursor c(line);
  const std::string_view suffix = kReportModulesSuffix;
  if (!c.literal(kReportSignatureLabel) || c.rest().size() < suffix.size() ||
      c.rest().substr(c.rest().size() - suffix.size()) != suffix)
    return false;
  std::string_view body = c.rest().substr(0, c.rest().size() - suffix.size());
  // The count follows the last ", ", so a name that holds ", " keeps it: the body "a, b, 12" gives
  // the name "a, b" and the count 12.
  size_t comma = body.rfind(", ");
  if (comma == std::string_view::npos) return false;
  LineCursor count(body.substr(comma + 2));
  // The magnitude limit is 0x80000000 after a minus and 0x7FFFFFFF without one, so counts from
  // -2147483648 to 2147483647 pass. 0u - value wraps a negative count into the unsigned field:
  // "-5" gives 0xFFFFFFFB, which reprinted turns back into -5.
  bool negative = count.literal("-");
  uint32_t value;
  if (!count.decimal(negative ? 0x80000000u : 0x7FFFFFFFu, &value) || !count.at_end()) return false;
  h->library_name = std::string(body.substr(0, comma));
  h->module_count = negative ? 0u - value : value;
  return true;
}

// "Features      :" then, for each set bit, its text.
bool parse_features_line(std::string_view line, DraftHeader* h, std::string* fault) {
  LineCursor c(line);
  if (!c.literal(kReportFeaturesLabel)) return false;
  while (!c.at_end()) {
    uint32_t crc;
    // item keeps the position before this feature, for fault messages and for the ctype branch to
    // restart from; a failed literal leaves c unmoved.
    std::string_view item = c.rest();
    if (c.literal(kReportStartup)) {
      h->features |= SIG_FEATURE_STARTUP;
    } else if (c.literal(kReport2ByteCtype)) {
      h->features |= SIG_FEATURE_2BYTE_CTYPE;
    } else if (c.literal(kReportCompressed)) {
      h->features |= SIG_FEATURE_COMPRESSED;
    } else if (c.literal(kReportAltCtypeOpen) && c.hex(4, &crc) && c.literal(kReportValueClose)) {
      h->features |= SIG_FEATURE_ALT_CTYPE;
      h->alt_ctype_crc = static_cast<uint16_t>(crc);
    } else if (LineCursor(item).literal(kReportCtypeOpen)) {
      // c is reset to item because the alternative-ctype test above may have taken its opening
      // before failing on the digits.
      c = LineCursor(item);
      c.literal(kReportCtypeOpen);
      std::string_view rest = c.rest();
      size_t end = rest.find(kReportCtypeCrc);
      // The name ends at the first crc marker and must fit in kSigCtypeNameSize bytes; ctype_name
      // is zeroed first, so a shorter name is padded with zero bytes.
      if (end == std::string_view::npos || end > kSigCtypeNameSize) {
        *fault = "expected (ctype=NAME,crc=HHHH) with a name of at most 12 characters " + at_text(item);
        return false;
      }
      std::string_view name = rest.substr(0, end);
      c.skip(end);
      if (!c.literal(kReportCtypeCrc) || !c.hex(4, &crc) || !c.literal(kReportValueClose)) {
        *fault = "expected (ctype=NAME,crc=HHHH) " + at_text(item);
        return false;
      }
      h->features |= SIG_FEATURE_CTYPE;
      std::memset(h->ctype_name, 0, sizeof h->ctype_name);
      std::memcpy(h->ctype_name, name.data(), name.size());
      h->ctype_crc = static_cast<uint16_t>(crc);
    } else {
      *fault = "unknown feature text " + at_text(item);
      return false;
    }
  }
  return true;
}

// "<label>" then a number: decimal (digits 0) or that many hexadecimal digits;
// the words that follow are checked by printing the report again.
bool parse_number_line(std::string_view line, const char* label, int digits, uint32_t max, uint32_t* value) {
  LineCursor c(line);
  // digits 0 selects decimal with the max limit; otherwise exactly that many hex digits are read
  // and max is unused. Whatever follows the number is not read here; the reprint comparison judges
  // it.
  return c.literal(label) && (digits == 0 ? c.decimal(max, value) : c.hex(digits, value));
}

// The report that dravik prints for `h`, split into its lines.
std::vector<std::string> reprinted(const DraftHeader& h) {
  // The record starts zeroed, so any field not copied below is zero when the report is printed.
  SigHeader record{};
  record.processor_id = h.processor_id;
  record.file_types = h.file_types;
  record.os_types = h.os_types;
  record.app_types = h.app_types;
  record.features = h.features;
  record.ctype_crc = h.ctype_crc;
  std::memcpy(record.ctype_name, h.ctype_name, sizeof record.ctype_name);
  record.alt_ctype_crc = h.alt_ctype_crc;
  record.module_count = static_cast<int32_t>(h.module_count);
  std::string name = h.library_name;
  // The local copy `name` stays alive for the whole write_header_report call below, which is the
  // only use of this pointer here.
  record.library_name = &name[0];

  std::string text;
  write_header_report(record, &text);
  std::vector<std::string> lines;
  for (std::string_view line : split_lines(text)) lines.emplace_back(line);
  return lines;
}

}  // namespace

bool parse_header_report(std::string_view text, DraftHeader* header, TextError* error) {
  std::vector<std::string_view> lines = split_lines(text);
  if (lines.size() != kReportLines)
    return fail(error, lines.size() < kReportLines ? lines.size() + 1 : kReportLines + 1,
                "a header report has six lines, this one " + std::to_string(lines.size()));
  DraftHeader h;
  std::string fault;
  uint32_t processor, os_types, app_types, file_types;
  if (!parse_signature_line(lines[0], &h))
    return fail(error, 1, "expected 'Signature     : NAME, COUNT modules'");
  if (!parse_features_line(lines[1], &h, &fault))
    return fail(error, 2, fault.empty() ? "expected 'Features      :' and the feature texts" : fault);
  if (!parse_number_line(lines[2], kReportProcessorLabel, 0, 0xFF, &processor))
    return fail(error, 3, "expected 'Processor id  : ' and a number from 0 to 255");
  if (!parse_number_line(lines[3], kReportOsTypesLabel, 4, 0, &os_types))
    return fail(error, 4, "expected 'OS types      : ' and four hexadecimal digits");
  if (!parse_number_line(lines[4], kReportAppTypesLabel, 4, 0, &app_types))
    return fail(error, 5, "expected 'App types     : ' and four hexadecimal digits");
  if (!parse_number_line(lines[5], kReportFileTypesLabel, 8, 0, &file_types))
    return fail(error, 6, "expected 'File types    : ' and eight hexadecimal digits");
  // These casts cannot truncate: processor was limited to 255, and four hex digits give at most
  // 0xFFFF.
  h.processor_id = static_cast<uint8_t>(processor);
  h.os_types = static_cast<uint16_t>(os_types);
  h.app_types = static_cast<uint16_t>(app_types);
  h.file_types = file_types;

  // The feature parser accepts any order of feature texts, but the reprint uses dravik's order. A
  // different order, wrong spacing or wrong trailing words is therefore reported at its line,
  // together with the expected text.
  std::vector<std::string> expected = reprinted(h);
  for (size_t i = 0; i < kReportLines; ++i)
    if (lines[i] != expected[i])
      return fail(error, i + 1, "dravik would print this line as '" + expected[i] + "'");
  *header = std::move(h);
  return true;
}
