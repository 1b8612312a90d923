// sigeval: the scoring side of the recognition evaluation (scripts/eval.sh
// builds, signs and scans; this program says how well the names came out).
//
//   sigeval truth IMAGE MAP       the functions of an unstripped image, one per line:
//                                 address, size, code size, library, member, kind, names
//   sigeval starts IMAGE MAP      their addresses only, for `sigscan --starts`
//   sigeval score [options] IMAGE MAP MODE=SCAN.json...
//                                 one program's scores, as JSON on standard output
//   sigeval report [options] RESULT.json...
//                                 the table on standard output; JSON, plot data
#include <cstdio>
#include <string>
#include <vector>

#include "eval/commands.h"

int main(int argc, char** argv) {
  if (argc < 2) return zav::eval::usage();
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "truth") return zav::eval::list_truth(args, false);
  if (command == "starts") return zav::eval::list_truth(args, true);
  if (command == "score") return zav::eval::score(args);
  if (command == "report") return zav::eval::report(args);
  if (command == "--help" || command == "-h") {
    std::fputs(zav::eval::kUsage, stdout);
    return 0;
  }
  return zav::eval::usage();
}
