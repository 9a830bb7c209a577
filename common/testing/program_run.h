// Runs a built program as a whole process for process-level tests: its
// answers on a pipe or typed on a pseudo-terminal, in a chosen directory with
// extra environment variables; returns what it wrote and its exit status.
#ifndef VEL_COMMON_TESTING_PROGRAM_RUN_H
#define VEL_COMMON_TESTING_PROGRAM_RUN_H

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace vel::testing {

struct ProgramResult {
  int exitStatus = -1;  // the exit code, or -1 when the program did not exit normally
  std::string output;   // standard output (and, on a terminal, the echo)
};

using EnvList = std::vector<std::pair<std::string, std::string>>;

namespace program_run_detail {

[[noreturn]] inline void execIn(const std::string& program, const std::string& dir,
                                const EnvList& env) {
  if (::chdir(dir.c_str()) != 0) ::_exit(126);
  for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
  ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

inline int waitExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads fd until end of file (or EIO, which a pseudo-terminal gives once the
// other side has gone). A program that writes nothing for timeoutMs is taken
// to wait for input it will never get and is killed.
inline std::string readAll(int fd, pid_t pid, int timeoutMs = 10000) {
  std::string out;
  char buf[4096];
  for (;;) {
    struct pollfd p = {fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace program_run_detail

// Standard input is a pipe holding `input` and then its end; standard output
// a pipe; standard error goes to /dev/null.
inline ProgramResult runWithPipe(const std::string& program, const std::string& dir,
                                 const std::string& input, const EnvList& env = {}) {
  int in[2], out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    ::close(in[1]);
    ::close(out[0]);
    program_run_detail::execIn(program, dir, env);
  }
  ::close(in[0]);
  ::close(out[1]);
  // A program that ends before it has read everything must not take the
  // test down with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  // The answers are short and fit the pipe, so they can all go first.
  size_t done = 0;
  while (done < input.size()) {
    ssize_t n = ::write(in[1], input.data() + done, input.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(in[1]);
  ProgramResult r;
  r.output = program_run_detail::readAll(out[0], pid);
  ::close(out[0]);
  r.exitStatus = program_run_detail::waitExit(pid);
  return r;
}

// One answer typed on the terminal once the program has shown `prompt`.
struct TypedAnswer {
  std::string prompt;
  std::string typed;  // line ends as "\r", as the Enter key sends them
};

// Standard input and output are a pseudo-terminal (80 x 25). Each answer is
// typed only after its prompt has appeared, so that the terminal's echo and
// the program's output come in the order a sysop sees them.
inline ProgramResult runOnTerminal(const std::string& program, const std::string& dir,
                                   const std::vector<TypedAnswer>& answers,
                                   const EnvList& env = {}) {
  int master = -1;
  struct winsize size = {25, 80, 0, 0};
  pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return {};
  if (pid == 0) program_run_detail::execIn(program, dir, env);
  ProgramResult r;
  size_t seen = 0;  // output before this point has been matched already
  for (const TypedAnswer& answer : answers) {
    char buf[4096];
    size_t at;
    while ((at = r.output.find(answer.prompt, seen)) == std::string::npos) {
      struct pollfd p = {master, POLLIN, 0};
      ssize_t n = ::poll(&p, 1, 10000) > 0 ? ::read(master, buf, sizeof buf) : -1;
      if (n <= 0) break;
      r.output.append(buf, static_cast<size_t>(n));
    }
    if (at == std::string::npos) break;
    seen = at + answer.prompt.size();
    if (::write(master, answer.typed.data(), answer.typed.size()) < 0) break;
  }
  r.output += program_run_detail::readAll(master, pid);
  ::close(master);
  r.exitStatus = program_run_detail::waitExit(pid);
  return r;
}

}  // namespace vel::testing

#endif  // VEL_COMMON_TESTING_PROGRAM_RUN_H
