// The commands of sigeval, each from its arguments (the words after its name)
// to an exit code: 0 done, 1 a failure said on standard error, 2 a wrong
// command line (the usage printed).
#pragma once

#include <string>
#include <vector>

namespace zav::eval {

extern const char kUsage[];

// Prints the usage on standard error; returns 2.
int usage();

// truth/starts IMAGE MAP: the functions of an unstripped image, or their
// addresses only.
int list_truth(const std::vector<std::string>& args, bool starts_only);

// score [options] IMAGE MAP MODE=SCAN.json...: one program's scores as JSON.
int score(const std::vector<std::string>& args);

// report [options] RESULT.json...: the table, and JSON and plot data.
int report(const std::vector<std::string>& args);

}  // namespace zav::eval
