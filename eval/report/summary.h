// The whole evaluation in figures: the program results summed per
// architecture, scan mode and library, the losses counted by kind and cause,
// and the time of each step; written as a table, as JSON and as the data of
// the plot.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "eval/report/program_result.h"

namespace zav::eval {

// One timed step of the driver: "compile", "sigbuild", "scan-strict", ...
struct Timing {
  std::string step;
  std::string arch;
  double seconds = 0;
};

// Lines "STEP<TAB>ARCH<TAB>SECONDS" (further columns are ignored; so are
// lines that do not parse, which a damaged file makes visible as a missing step).
std::vector<Timing> parse_timings(std::string_view text);

// The name totals use for the sum over the libraries.
inline constexpr const char* kAllLibraries = "all";

struct Summary {
  uint64_t min_length = 0;
  std::vector<std::string> modes;  // in the order they are shown: "strict" first
  // (arch, mode, library) -> sum over the programs; library kAllLibraries sums them.
  std::map<std::tuple<std::string, std::string, std::string>, Tally> totals;
  // (program, arch, opt, mode) -> sum over the libraries.
  std::map<std::tuple<std::string, std::string, std::string, std::string>, Tally> programs;
  // (arch, mode, library, what, kind, cause) -> number of losses.
  std::map<std::tuple<std::string, std::string, std::string, std::string, std::string, std::string>, uint64_t> losses;
  // (step, arch) -> seconds, summed.
  std::map<std::pair<std::string, std::string>, double> seconds;
};

Summary summarize(const std::vector<ProgramResult>& results, const std::vector<Timing>& timings);

std::string summary_table(const Summary& summary);
std::string summary_json(const Summary& summary);
// One row per architecture and library: its label, then the recall of each
// mode, then the precision of each mode, in percent; a first line of titles.
std::string plot_data(const Summary& summary);

// The targets the evaluation holds a mode to, per architecture.
struct Targets {
  std::string mode = "strict";
  double precision = 0;  // percent
  double recall = 0;     // percent
};

// One line for each architecture whose sum over the libraries falls short of
// a target; empty when every target is met.
std::vector<std::string> missed_targets(const Summary& summary, const Targets& targets);

}  // namespace zav::eval
