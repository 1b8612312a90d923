/*
 * Starts a program as a child process with a pipe for each standard stream, feeds it the input and
 * collects both outputs in one poll loop, then waits for its exit status. Fd closes its descriptor
 * on reset and on destruction, so every pipe end this process still holds is closed when
 * run_program returns or throws. ProgramUnderTest builds the argument list from a path set in the
 * environment, with any runner put in front. text and to_crlf turn expected LF text into what a
 * Windows build prints.
 */
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace zav::test {
namespace {

// Owns one end of a pipe.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

void make_pipe(Fd& read_end, Fd& write_end) {
  int fds[2];
  // O_CLOEXEC keeps the pipe ends from surviving into the executed program; the dup2 copies on 0,
  // 1 and 2 do not carry the flag, so only those reach it.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  read_end.reset(fds[0]);
  write_end.reset(fds[1]);
}

}  // namespace

RunResult run_program(const std::vector<std::string>& argv, const std::string& input) {
  if (argv.empty()) throw std::runtime_error("run_program: no program");
  Fd in_r, in_w, out_r, out_w, err_r, err_w;
  make_pipe(in_r, in_w);
  make_pipe(out_r, out_w);
  make_pipe(err_r, err_w);

  std::vector<char*> cargv;
  // execv takes non-const char pointers. The strings stay alive in argv for the whole call.
  for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in_r.get(), 0);
    dup2(out_w.get(), 1);
    dup2(err_w.get(), 2);
    // If execv fails, the child ends with status 127, which run_program returns as the exit code.
    // _exit skips the exit handlers and stdio flushes copied from the parent.
    execv(cargv[0], cargv.data());
    _exit(127);
  }
  // The parent must drop its copies of the child's ends; an open write end here would keep reads
  // from ever seeing end of file.
  in_r.reset();
  out_w.reset();
  err_w.reset();

  // Feed standard input and drain both outputs together, so that a child that
  // writes a lot before reading everything never blocks on a full pipe.
  RunResult result;
  size_t written = 0;
  // With no input, standard input is closed at once so the child reads end of file.
  if (input.empty()) in_w.reset();
  // Ignoring SIGPIPE for the whole process makes a write to a child that stopped reading fail with
  // EPIPE instead of killing the test process.
  signal(SIGPIPE, SIG_IGN);
  bool out_open = true, err_open = true;
  while (out_open || err_open || in_w.get() >= 0) {
    pollfd fds[3];
    int n = 0;
    // The poll set is rebuilt each round; an index of -1 marks a stream no longer polled.
    int out_i = -1, err_i = -1, in_i = -1;
    if (out_open) { out_i = n; fds[n++] = {out_r.get(), POLLIN, 0}; }
    if (err_open) { err_i = n; fds[n++] = {err_r.get(), POLLIN, 0}; }
    if (in_w.get() >= 0) { in_i = n; fds[n++] = {in_w.get(), POLLOUT, 0}; }
    if (poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    char buf[65536];
    auto drain = [&](int i, Fd& fd, std::string& into, bool& open) {
      // POLLHUP and POLLERR lead to a read as well, so a closed stream is seen as a read of 0 or
      // an error and is marked closed.
      if (i < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) return;
      ssize_t got = read(fd.get(), buf, sizeof buf);
      if (got > 0) into.append(buf, static_cast<size_t>(got));
      else if (got == 0 || errno != EINTR) open = false;
    };
    drain(out_i, out_r, result.out, out_open);
    drain(err_i, err_r, result.err, err_open);
    if (in_i >= 0 && (fds[in_i].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t put = write(in_w.get(), input.data() + written, input.size() - written);
      if (put > 0) written += static_cast<size_t>(put);
      // A failed write drops the rest of the input and closes the pipe.
      if (put < 0 || written == input.size()) in_w.reset();
    }
  }
  int status = 0;
  // Retried on EINTR until the child is reaped.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal gives -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

ProgramUnderTest::ProgramUnderTest(const char* env_var) {
  const char* path = std::getenv(env_var);
  if (path == nullptr || *path == '\0')
    throw std::runtime_error(std::string("environment variable not set: ") + env_var);
  path_ = path;
  // An unset or empty ZAV_RUNNER leaves runner_ empty, and the program runs natively.
  if (const char* runner = std::getenv("ZAV_RUNNER")) runner_ = runner;
}

RunResult ProgramUnderTest::run(const std::vector<std::string>& args, const std::string& input) const {
  std::vector<std::string> argv;
  // Example: runner /usr/bin/wine64, path /b/x.exe and args {"-v"} give argv {runner, path, "-v"}.
  // execv does not search PATH, so the runner needs a full path.
  if (!runner_.empty()) argv.push_back(runner_);
  argv.push_back(path_);
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv, input);
}

std::string ProgramUnderTest::text(const std::string& lf_text) const {
  return is_windows() ? to_crlf(lf_text) : lf_text;
}

std::string WinePath(const std::string& path) {
  // Example: /tmp/a/b becomes Z:\tmp\a\b.
  std::string windows = "Z:" + path;
  for (char& c : windows)
    if (c == '/') c = '\\';
  return windows;
}

std::string to_crlf(const std::string& lf_text) {
  std::string out;
  // Room is reserved for one added CR per 16 characters; more lines than that just make the string
  // grow.
  out.reserve(lf_text.size() + lf_text.size() / 16);
  for (char c : lf_text) {
    // Example: "a\nb" becomes "a\r\nb"; a CR already before the LF is kept, giving "\r\r\n".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace zav::test
