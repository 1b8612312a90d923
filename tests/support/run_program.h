// Runs a built program as a child process and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace zav::test {

struct RunResult {
  int exit_code = -1;   // the child's exit status; -1 if it did not exit normally
  std::string out;      // everything written to standard output, bytes as written
  std::string err;      // everything written to standard error
};

// Runs `argv` (argv[0] is the program path) with `input` on standard input.
// Blocks until the child ends. Throws std::runtime_error if it cannot start.
RunResult run_program(const std::vector<std::string>& argv, const std::string& input = "");

// A program under test: its path comes from the environment variable `env_var`
// (set by the build). When ZAV_RUNNER is set (the wine64 loader), the program is a
// Windows executable run through it, and its text streams end lines with CR LF.
class ProgramUnderTest {
 public:
  explicit ProgramUnderTest(const char* env_var);

  RunResult run(const std::vector<std::string>& args, const std::string& input = "") const;

  // The text a program of this build prints for `lf_text`: LF line ends natively,
  // CR LF for a Windows program.
  std::string text(const std::string& lf_text) const;

  bool is_windows() const { return !runner_.empty(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string runner_;
};

// The Windows path under wine of a path of this machine (drive Z: is the root).
std::string WinePath(const std::string& path);

// Converts every LF into CR LF.
std::string to_crlf(const std::string& lf_text);

}  // namespace zav::test
