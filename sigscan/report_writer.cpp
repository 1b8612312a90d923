/*
 * Renders a ScanResult as text, JSON or CSV through a Writer that only holds references to the
 * result and context, so both must outlive it; FormatReport keeps it local for that reason. Text
 * and CSV write addresses as zero-padded hexadecimal, 8 digits for i386 and 16 for x86-64, while
 * JSON writes them in decimal. Signature indices become file names through context.signatures.
 * Decoded names are added only when context.demangle is set.
 */
#include "sigscan/report_writer.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "demangle/itanium/decoded_name.h"
#include "sigscan/name_evidence.h"

namespace zav::scan {
namespace {

std::string Hex(uint64_t value, int digits) {
  char text[24];
  // The width comes from the argument and the digits are uppercase. For example, 0x401000 with 8
  // digits gives "00401000".
  std::snprintf(text, sizeof text, "%0*" PRIX64, digits, value);
  return text;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

std::string CsvField(const std::string& text) {
  // A field with no comma, quote, CR or LF is returned unchanged. Otherwise it is wrapped in
  // quotes with each quote doubled, so a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

namespace {

class Writer {
 public:
  Writer(const ScanResult& result, const ReportContext& context)
      : result_(result), context_(context), digits_(context.machine == Machine::kI386 ? 8 : 16) {}

  std::string Text() const {
    size_t width = 0;
    for (const NamedAddress& f : result_.functions) width = std::max(width, f.name.size());
    // The name column is as wide as the longest name but at most 48. A longer name shifts only the
    // later columns of its own line.
    width = std::min<size_t>(width, 48);
    size_t signature_width = 0, evidence_width = 0;
    for (const NamedAddress& f : result_.functions) {
      signature_width = std::max(signature_width, Signature(f).size());
      evidence_width = std::max(evidence_width, EvidenceLetters(f.evidence).size());
    }
    std::string out;
    for (const NamedAddress& f : result_.functions) {
      std::string line = Hex(f.address, digits_) + "  " + f.name;
      line.append(f.name.size() < width ? width - f.name.size() : 0, ' ');
      line += "  " + Signature(f);
      // The evidence column appears only when some name has evidence letters. Each signature is
      // padded to the widest one so that the letters line up.
      if (evidence_width > 0) {
        const std::string letters = EvidenceLetters(f.evidence);
        line.append(signature_width - Signature(f).size(), ' ');
        line += "  " + letters;
        line.append(evidence_width - letters.size(), ' ');
      }
      if (f.variant_unordered) line += "  (variant: which copy is which not known)";
      if (context_.demangle) line += "  " + DemangledName(f.name);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
    }
    for (const AmbiguousStart& a : result_.ambiguous) {
      out += "ambiguous " + Hex(a.address, digits_) + ":";
      for (size_t k = 0; k < a.candidates.size(); ++k)
        out += (k ? ", " : " ") + a.candidates[k].name + Decoded(a.candidates[k]) + " (" + Signature(a.candidates[k]) + ")";
      out += "\n";
    }
    for (const NameConflict& c : result_.conflicts)
      out += "conflict " + Hex(c.kept.address, digits_) + ": " + c.kept.name + Decoded(c.kept) + " (" +
             Signature(c.kept) + ") kept, " + c.dropped.name + Decoded(c.dropped) + " (" + Signature(c.dropped) +
             ") dropped\n";
    return out;
  }

  std::string Json() const {
    std::string out = "{\"image\": " + JsonString(context_.image) + ", \"machine\": " +
                      JsonString(MachineName(context_.machine)) + ", \"mode\": " + JsonString(context_.mode) +
                      ",\n \"functions\": [";
    for (size_t k = 0; k < result_.functions.size(); ++k) {
      const NamedAddress& f = result_.functions[k];
      // The separator comes before every element except the first, and each element sits on its
      // own indented line.
      out += (k ? ",\n  " : "\n  ") + Entry(f, true);
    }
    out += "],\n \"ambiguous\": [";
    for (size_t k = 0; k < result_.ambiguous.size(); ++k) {
      const AmbiguousStart& a = result_.ambiguous[k];
      out += (k ? ",\n  " : "\n  ") + std::string("{\"address\": ") + std::to_string(a.address) + ", \"candidates\": [";
      for (size_t j = 0; j < a.candidates.size(); ++j) out += (j ? ", " : "") + Entry(a.candidates[j], false);
      out += "]}";
    }
    out += "],\n \"conflicts\": [";
    for (size_t k = 0; k < result_.conflicts.size(); ++k) {
      const NameConflict& c = result_.conflicts[k];
      out += (k ? ",\n  " : "\n  ") + std::string("{\"address\": ") + std::to_string(c.kept.address) +
             ", \"kept\": " + Entry(c.kept, false) + ", \"dropped\": " + Entry(c.dropped, false) + "}";
    }
    const ScanSummary& s = result_.summary;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", s.seconds);
    // The named, ambiguous and conflicts counts come from the result's vectors, not from
    // ScanSummary.
    out += "],\n \"summary\": {\"starts\": " + std::to_string(s.starts) +
           ", \"named\": " + std::to_string(result_.functions.size()) +
           ", \"ambiguous\": " + std::to_string(result_.ambiguous.size()) +
           ", \"conflicts\": " + std::to_string(result_.conflicts.size()) + ", \"passes\": " +
           std::to_string(s.passes) + ", \"instructions\": " + std::to_string(s.instructions) +
           ", \"seconds\": " + seconds + "}}\n";
    return out;
  }

  std::string Csv() const {
    // The demangled column appears in the header and in each row only under --demangle, so every
    // row has as many fields as the header.
    std::string out = context_.demangle ? "address,name,signature,size,demangled\n" : "address,name,signature,size\n";
    for (const NamedAddress& f : result_.functions) {
      out += "0x" + Hex(f.address, digits_) + "," + CsvField(f.name) + "," + CsvField(Signature(f)) + "," +
             std::to_string(f.size);
      if (context_.demangle) out += "," + CsvField(DemangledName(f.name));
      out += "\n";
    }
    return out;
  }

 private:
  // at() throws std::out_of_range for a signature index past the list of file names.
  const std::string& Signature(const NamedAddress& name) const { return context_.signatures.at(name.signature); }

  // A name as a JSON object, with its address or without, and its decoded
  // form under --demangle.
  std::string Entry(const NamedAddress& name, bool address) const {
    std::string out = "{";
    if (address) out += "\"address\": " + std::to_string(name.address) + ", ";
    out += "\"name\": " + JsonString(name.name) + ", \"signature\": " + JsonString(Signature(name)) +
           ", \"size\": " + std::to_string(name.size);
    // The evidence key is left out when no evidence bit is set.
    if (name.evidence != 0) {
      out += ", \"evidence\": [";
      const std::vector<std::string> names = EvidenceNames(name.evidence);
      for (size_t j = 0; j < names.size(); ++j) out += (j ? ", " : "") + JsonString(names[j]);
      out += "]";
    }
    const std::string demangled = context_.demangle ? DemangledName(name.name) : std::string();
    // The demangled key is left out when the name does not decode or --demangle is off.
    if (!demangled.empty()) out += ", \"demangled\": " + JsonString(demangled);
    // variant_unordered is written only when true.
    return out + (name.variant_unordered ? ", \"variant_unordered\": true}" : "}");
  }

  // " [decoded]" after a name of an ambiguous or conflict line under
  // --demangle, or nothing.
  std::string Decoded(const NamedAddress& name) const {
    const std::string demangled = context_.demangle ? DemangledName(name.name) : std::string();
    return demangled.empty() ? std::string() : " [" + demangled + "]";
  }

  const ScanResult& result_;
  const ReportContext& context_;
  int digits_;
};

}  // namespace

std::string DemangledName(const std::string& name) { return itanium::DecodedName(name); }

std::string FormatReport(const ScanResult& result, const ReportContext& context, ReportFormat format) {
  const Writer writer(result, context);
  switch (format) {
    case ReportFormat::kJson: return writer.Json();
    case ReportFormat::kCsv: return writer.Csv();
    // kText and any value not listed fall through to the text form below.
    case ReportFormat::kText: break;
  }
  return writer.Text();
}

}  // namespace zav::scan
