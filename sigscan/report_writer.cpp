#include "sigscan/report_writer.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "demangle/demangle.h"
#include "base/messages.h"
#include "sigscan/name_evidence.h"

namespace zav::scan {
namespace {

// Decoded names longer than this are left out.
constexpr size_t kDemangledMax = 4096;

std::string Hex(uint64_t value, int digits) {
  char text[24];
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

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

class Writer {
 public:
  Writer(const ScanResult& result, const ReportContext& context)
      : result_(result), context_(context), digits_(context.machine == Machine::kI386 ? 8 : 16) {}

  std::string Text() const {
    size_t width = 0;
    for (const NamedAddress& f : result_.functions) width = std::max(width, f.name.size());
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
      if (evidence_width > 0) {
        const std::string letters = EvidenceLetters(f.evidence);
        line.append(signature_width - Signature(f).size(), ' ');
        line += "  " + letters;
        line.append(evidence_width - letters.size(), ' ');
      }
      if (context_.demangle) line += "  " + DemangledName(f.name);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
    }
    for (const AmbiguousStart& a : result_.ambiguous) {
      out += "ambiguous " + Hex(a.address, digits_) + ":";
      for (size_t k = 0; k < a.candidates.size(); ++k)
        out += (k ? ", " : " ") + a.candidates[k].name + " (" + Signature(a.candidates[k]) + ")";
      out += "\n";
    }
    for (const NameConflict& c : result_.conflicts)
      out += "conflict " + Hex(c.kept.address, digits_) + ": " + c.kept.name + " (" + Signature(c.kept) + ") kept, " +
             c.dropped.name + " (" + Signature(c.dropped) + ") dropped\n";
    return out;
  }

  std::string Json() const {
    std::string out = "{\"image\": " + JsonString(context_.image) + ", \"machine\": " +
                      JsonString(MachineName(context_.machine)) + ", \"mode\": " + JsonString(context_.mode) +
                      ",\n \"functions\": [";
    for (size_t k = 0; k < result_.functions.size(); ++k) {
      const NamedAddress& f = result_.functions[k];
      out += (k ? ",\n  " : "\n  ") + Entry(f, true);
      if (f.evidence != 0) {
        out.pop_back();
        out += ", \"evidence\": [";
        const std::vector<std::string> names = EvidenceNames(f.evidence);
        for (size_t j = 0; j < names.size(); ++j) out += (j ? ", " : "") + JsonString(names[j]);
        out += "]}";
      }
      if (context_.demangle) {
        const std::string demangled = DemangledName(f.name);
        if (!demangled.empty()) {
          out.pop_back();
          out += ", \"demangled\": " + JsonString(demangled) + "}";
        }
      }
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
    out += "],\n \"summary\": {\"starts\": " + std::to_string(s.starts) +
           ", \"named\": " + std::to_string(result_.functions.size()) +
           ", \"ambiguous\": " + std::to_string(result_.ambiguous.size()) +
           ", \"conflicts\": " + std::to_string(result_.conflicts.size()) + ", \"passes\": " +
           std::to_string(s.passes) + ", \"instructions\": " + std::to_string(s.instructions) +
           ", \"seconds\": " + seconds + "}}\n";
    return out;
  }

  std::string Csv() const {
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
  const std::string& Signature(const NamedAddress& name) const { return context_.signatures.at(name.signature); }

  // A name as a JSON object, with its address or without.
  std::string Entry(const NamedAddress& name, bool address) const {
    std::string out = "{";
    if (address) out += "\"address\": " + std::to_string(name.address) + ", ";
    return out + "\"name\": " + JsonString(name.name) + ", \"signature\": " + JsonString(Signature(name)) +
           ", \"size\": " + std::to_string(name.size) + "}";
  }

  const ScanResult& result_;
  const ReportContext& context_;
  int digits_;
};

// The demangler sends remarks through msg_hook; a report has no place for them.
int32_t Silent(int32_t, ...) { return 0; }

}  // namespace

std::string DemangledName(const std::string& name) {
  const MsgHook saved = msg_hook;
  msg_hook = Silent;
  std::vector<char> input(name.begin(), name.end());
  input.push_back('\0');
  std::vector<char> output(kDemangledMax);
  const int32_t result = demangle(output.data(), static_cast<int32_t>(output.size()), input.data(), 0);
  msg_hook = saved;
  return result < 0 ? std::string() : std::string(output.data());
}

std::string FormatReport(const ScanResult& result, const ReportContext& context, ReportFormat format) {
  const Writer writer(result, context);
  switch (format) {
    case ReportFormat::kJson: return writer.Json();
    case ReportFormat::kCsv: return writer.Csv();
    case ReportFormat::kText: break;
  }
  return writer.Text();
}

}  // namespace zav::scan
