/*
 * Turns the scores of many program builds into one Summary and writes it out three ways. summarize
 * adds each library tally into three sums: per arch, mode and library, per arch and mode under
 * kAllLibraries, and per build and mode. It also counts losses by their six-part key and adds the
 * timings read by parse_timings. The writers only read the Summary, walking its maps in key order,
 * and rely on summarize having put modes in display order.
 */
#include "eval/report/summary.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "base/text_lines.h"
#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/JSON.h"

namespace zav::eval {
namespace {

// Gives the text used as the "what" part of each loss key, so losses group under "missed", "wrong"
// or "stray".
const char* what_text(Loss::What what) {
  switch (what) {
    case Loss::What::kMissed: return "missed";
    case Loss::What::kWrong: return "wrong";
    case Loss::What::kStray: return "stray";
  }
  return "";  // unreachable: every kind is listed above
}

double percent(double ratio) { return 100.0 * ratio; }

// Formats into a fixed 512-byte buffer; vsnprintf cuts any longer result to 511 characters.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
  char line[512];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(line, sizeof line, pattern, args);
  va_end(args);
  return line;
}

// Heading and row share widths: each percent column of the row is one narrower than its title to
// leave room for the sign, so " 99.875" from %9.3f plus "%" fills the 10 columns of %10s.
const char kTallyHeading[] = "%8s %8s %6s %5s %7s %8s %6s %10s %8s\n";
const char kTallyRow[] = "%8llu %8llu %6llu %5llu %7llu %8llu %6llu %9.3f%% %7.2f%%\n";

// Casts each counter to unsigned long long to match %llu whatever type uint64_t is; the "named"
// column shows found, while as_variant and correct appear only elsewhere.
std::string tally_columns(const Tally& t) {
  return format(kTallyRow, static_cast<unsigned long long>(t.present), static_cast<unsigned long long>(t.found),
                static_cast<unsigned long long>(t.wrong), static_cast<unsigned long long>(t.twin),
                static_cast<unsigned long long>(t.missed),
                static_cast<unsigned long long>(t.given), static_cast<unsigned long long>(t.stray),
                percent(t.precision()), percent(t.recall()));
}

std::string tally_titles() {
  return format(kTallyHeading, "present", "named", "wrong", "twin", "missed", "given", "stray", "precision",
                "recall");
}

// Unlike the table, the JSON carries every counter, and precision and recall stay ratios from 0 to
// 1 rather than percent.
llvm::json::Object tally_json(const Tally& t) {
  return llvm::json::Object{{"present", static_cast<int64_t>(t.present)},
                            {"named_correctly", static_cast<int64_t>(t.found)},
                            {"named_as_other_structor_variant", static_cast<int64_t>(t.as_variant)},
                            {"named_wrongly", static_cast<int64_t>(t.wrong)},
                            {"named_as_identical_twin", static_cast<int64_t>(t.twin)},
                            {"missed", static_cast<int64_t>(t.missed)},
                            {"names_given", static_cast<int64_t>(t.given)},
                            {"names_correct", static_cast<int64_t>(t.correct)},
                            {"names_where_no_library_function_starts", static_cast<int64_t>(t.stray)},
                            {"precision", t.precision()},
                            {"recall", t.recall()}};
}

// Architectures with any total, sorted and without repeats; the table, the plot and the target
// check walk them in this order.
std::set<std::string> arches_of(const Summary& s) {
  std::set<std::string> arches;
  for (const auto& [key, tally] : s.totals) arches.insert(std::get<0>(key));
  return arches;
}

}  // namespace

// A line needs two tabs and a number at the start of its third column: "compile\tx86_64\t12.5\tok"
// gives step compile, arch x86_64 and 12.5 seconds, since strtod stops at the last tab. Without a
// number, end stays at its start and the line is dropped.
std::vector<Timing> parse_timings(std::string_view text) {
  std::vector<Timing> timings;
  for (std::string_view text_line : split_lines(text)) {
    const std::string line(text_line);
    size_t first = line.find('\t');
    size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos) continue;
    Timing t;
    t.step = line.substr(0, first);
    t.arch = line.substr(first + 1, second - first - 1);
    char* end = nullptr;
    t.seconds = std::strtod(line.c_str() + second + 1, &end);
    if (end == line.c_str() + second + 1) continue;
    timings.push_back(std::move(t));
  }
  return timings;
}

// Each library tally is added under its own library, under kAllLibraries for its arch and mode,
// and into its program row. min_length becomes the largest any build used. A scan with no
// libraries still leaves a zero row in programs.
Summary summarize(const std::vector<ProgramResult>& results, const std::vector<Timing>& timings) {
  Summary s;
  for (const ProgramResult& r : results) {
    s.min_length = std::max(s.min_length, r.min_length);
    for (const auto& [mode, score] : r.scans) {
      if (std::find(s.modes.begin(), s.modes.end(), mode) == s.modes.end()) s.modes.push_back(mode);
      Tally& program = s.programs[{r.program, r.arch, r.opt, mode}];
      for (const auto& [library, tally] : score.by_library) {
        s.totals[{r.arch, mode, library}] += tally;
        s.totals[{r.arch, mode, kAllLibraries}] += tally;
        program += tally;
      }
      for (const Loss& loss : score.losses)
        ++s.losses[{r.arch, mode, loss.library, what_text(loss.what), loss.kind, loss.cause}];
    }
  }
  // Strict first, then the others by name: the order of the table and the plot.
  std::sort(s.modes.begin(), s.modes.end(), [](const std::string& a, const std::string& b) {
    // false sorts before true, so "strict" leads and the rest follow by name: fuzzy, plugin,
    // strict become strict, fuzzy, plugin.
    return std::make_pair(a != "strict", a) < std::make_pair(b != "strict", b);
  });
  for (const Timing& t : timings) s.seconds[{t.step, t.arch}] += t.seconds;
  return s;
}

// The losses and timing sections appear only when they have entries. The first section goes by
// arch, then mode in display order, then library by name, so the kAllLibraries row sorts among the
// libraries rather than last.
std::string summary_table(const Summary& s) {
  std::string out = format("Library functions of at least %llu bytes, by architecture, mode and library\n\n",
                           static_cast<unsigned long long>(s.min_length));
  out += format("%-7s %-13s %-11s ", "arch", "mode", "library") + tally_titles();
  for (const std::string& arch : arches_of(s))
    for (const std::string& mode : s.modes)
      for (const auto& [key, tally] : s.totals)
        if (std::get<0>(key) == arch && std::get<1>(key) == mode)
          out += format("%-7s %-13s %-11s ", arch.c_str(), mode.c_str(), std::get<2>(key).c_str()) + tally_columns(tally);

  out += "\nOf the named, named with the other variant of a constructor or destructor name (C1 for C2, D1 for D2)\n\n";
  for (const auto& [key, tally] : s.totals)
    if (std::get<2>(key) == kAllLibraries)
      out += format("%-7s %-13s %8llu\n", std::get<0>(key).c_str(), std::get<1>(key).c_str(),
                    static_cast<unsigned long long>(tally.as_variant));

  // Program rows follow the map key, so their modes come in name order, not with strict first.
  out += format("\nBy program\n\n%-10s %-7s %-3s %-13s ", "program", "arch", "opt", "mode") + tally_titles();
  for (const auto& [key, tally] : s.programs) {
    const auto& [program, arch, opt, mode] = key;
    out += format("%-10s %-7s %-3s %-13s ", program.c_str(), arch.c_str(), opt.c_str(), mode.c_str()) +
           tally_columns(tally);
  }

  if (!s.losses.empty()) {
    out += format("\nLosses by kind and cause\n\n%-7s %-13s %-11s %-7s %-7s %-18s %6s\n", "arch", "mode", "library",
                  "what", "kind", "cause", "count");
    for (const auto& [key, count] : s.losses) {
      const auto& [arch, mode, library, what, kind, cause] = key;
      out += format("%-7s %-13s %-11s %-7s %-7s %-18s %6llu\n", arch.c_str(), mode.c_str(), library.c_str(),
                    what.c_str(), kind.c_str(), cause.c_str(), static_cast<unsigned long long>(count));
    }
  }

  if (!s.seconds.empty()) {
    out += format("\nTime of each step (seconds, summed over the programs)\n\n%-14s %-7s %9s\n", "step", "arch",
                  "seconds");
    for (const auto& [key, seconds] : s.seconds)
      out += format("%-14s %-7s %9.2f\n", key.first.c_str(), key.second.c_str(), seconds);
  }
  return out;
}

// Each array follows its map's key order; formatv with {0:2} writes the document indented by two.
std::string summary_json(const Summary& s) {
  llvm::json::Array totals, programs, losses, steps;
  for (const auto& [key, tally] : s.totals) {
    llvm::json::Object row = tally_json(tally);
    row["arch"] = std::get<0>(key);
    row["mode"] = std::get<1>(key);
    row["library"] = std::get<2>(key);
    totals.push_back(std::move(row));
  }
  for (const auto& [key, tally] : s.programs) {
    llvm::json::Object row = tally_json(tally);
    row["program"] = std::get<0>(key);
    row["arch"] = std::get<1>(key);
    row["opt"] = std::get<2>(key);
    row["mode"] = std::get<3>(key);
    programs.push_back(std::move(row));
  }
  for (const auto& [key, count] : s.losses) {
    const auto& [arch, mode, library, what, kind, cause] = key;
    losses.push_back(llvm::json::Object{{"arch", arch}, {"mode", mode}, {"library", library}, {"what", what},
                                        {"kind", kind}, {"cause", cause}, {"count", static_cast<int64_t>(count)}});
  }
  for (const auto& [key, seconds] : s.seconds)
    steps.push_back(llvm::json::Object{{"step", key.first}, {"arch", key.second}, {"seconds", seconds}});
  llvm::json::Value document = llvm::json::Object{{"min_length", static_cast<int64_t>(s.min_length)},
                                                  {"totals", std::move(totals)},
                                                  {"programs", std::move(programs)},
                                                  {"losses", std::move(losses)},
                                                  {"timings", std::move(steps)}};
  return llvm::formatv("{0:2}", document).str() + "\n";
}

// A row is made only for a library with a total in the first mode. A mode lacking that library
// gets a default Tally, whose ratios of 1 print as 100.000. Labels and titles are quoted because
// they hold spaces.
std::string plot_data(const Summary& s) {
  std::string out = "library";
  for (const std::string& mode : s.modes) out += " \"recall, " + mode + "\"";
  for (const std::string& mode : s.modes) out += " \"precision, " + mode + "\"";
  out += "\n";
  const std::string& first_mode = s.modes.empty() ? std::string() : s.modes.front();
  for (const std::string& arch : arches_of(s)) {
    for (const auto& [key, unused] : s.totals) {
      if (std::get<0>(key) != arch || std::get<1>(key) != first_mode) continue;
      const std::string& library = std::get<2>(key);
      out += "\"" + arch + " " + library + "\"";
      for (const char* measure : {"recall", "precision"}) {
        for (const std::string& mode : s.modes) {
          auto it = s.totals.find({arch, mode, library});
          const Tally t = it == s.totals.end() ? Tally() : it->second;
          out += format(" %.3f", percent(measure[0] == 'r' ? t.recall() : t.precision()));
        }
      }
      out += "\n";
    }
  }
  return out;
}

// Every architecture with any total is checked, so one without the target mode yields a line
// instead of passing. Targets are in percent: a precision ratio of 0.995 becomes 99.5 and falls
// short of a target of 99.9.
std::vector<std::string> missed_targets(const Summary& s, const Targets& targets) {
  std::vector<std::string> missed;
  for (const std::string& arch : arches_of(s)) {
    auto it = s.totals.find({arch, targets.mode, kAllLibraries});
    if (it == s.totals.end()) {
      missed.push_back(arch + ": no " + targets.mode + " scan");
      continue;
    }
    const Tally& t = it->second;
    if (percent(t.precision()) < targets.precision)
      missed.push_back(format("%s %s: precision %.3f%% is below %.3f%%", arch.c_str(), targets.mode.c_str(),
                              percent(t.precision()), targets.precision));
    if (percent(t.recall()) < targets.recall)
      missed.push_back(format("%s %s: recall %.2f%% is below %.2f%%", arch.c_str(), targets.mode.c_str(),
                              percent(t.recall()), targets.recall));
  }
  return missed;
}

}  // namespace zav::eval
