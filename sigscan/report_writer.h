// The scan's results as text for people and programs.
//
// Text (the default): one line per name, "ADDRESS  NAME  SIGNATURE  EVIDENCE"
// (EVIDENCE: one letter per kind of evidence that decided the name, as
// EvidenceLetters writes them), with the decoded name as a last column under
// --demangle, then a line per ambiguous
// start ("ambiguous ADDRESS: NAME (SIGNATURE), ...") and per conflict
// ("conflict ADDRESS: NAME (SIGNATURE) kept, NAME (SIGNATURE) dropped");
// under --demangle a name there that decodes is followed by " [DECODED]".
//
// JSON: one object,
//   {"image": <path>, "machine": "i386"|"x86_64", "mode": "strict"|"plugin",
//    "functions": [{"address": <int>, "name": <str>, "signature": <file name>,
//                   "size": <module length>, "evidence": ["pattern", "crc",
//                   ...][, "demangled": <str>]}...],
//    "ambiguous": [{"address": <int>, "candidates": [{"name", "signature",
//                   "size"[, "demangled"]}...]}...],
//    "conflicts": [{"address": <int>, "kept": {"name", "signature", "size"},
//                   "dropped": {...}}...],
//    "summary": {"starts", "named", "ambiguous", "conflicts", "passes",
//                "instructions", "seconds"}}
// sorted by address. Bytes of names from 0x80 up are written as \u0080 to
// \u00FF (names are bytes; the file format gives them no encoding).
//
// CSV: the header "address,name,signature,size" (",demangled" under
// --demangle), then one row per name; addresses as 0x-prefixed hexadecimal;
// fields quoted when they hold a comma, a quote or a line break.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "sigscan/pe_image.h"
#include "sigscan/scan_result.h"

namespace zav::scan {

enum class ReportFormat { kText, kJson, kCsv };

struct ReportContext {
  std::string image;                    // the image's path as given
  Machine machine = Machine::kI386;
  const char* mode = "strict";          // "strict" or "plugin"
  std::vector<std::string> signatures;  // file names, by signature index
  bool demangle = false;                // add the decoded names
};

// The text of `result` in `format`.
std::string FormatReport(const ScanResult& result, const ReportContext& context, ReportFormat format);

// `text` as one CSV field: quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text);

// The decoded form of `name` (itanium::DecodedName: the project's
// demangler, then the Itanium fallback), or "" when neither decodes it.
std::string DemangledName(const std::string& name);

}  // namespace zav::scan
