// Child processes, pseudo-terminals and forked copies of the test.
#include "common/testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace vel::testing {
namespace {

long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void sleepMs(long long ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void closeFd(int* fd) {
  if (*fd >= 0) ::close(*fd);
  *fd = -1;
}

void writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the reader has gone; what it did not take is lost
    done += static_cast<size_t>(n);
  }
}

bool hasName(const std::vector<std::string>& env, std::string_view name) {
  for (const std::string& e : env)
    if (e.size() > name.size() && e.compare(0, name.size(), name) == 0 && e[name.size()] == '=') return true;
  return false;
}

// The environment additions of every child: the test's own, a terminal
// description, and leave for AddressSanitizer not to be loaded first (the
// faketime library is preloaded before it).
std::vector<std::string> childEnvironment(const ChildOptions& o) {
  std::vector<std::string> env = o.env;
  if (!hasName(env, "TERM")) env.push_back("TERM=xterm");
  std::string asan;
  for (const std::string& e : env)
    if (e.compare(0, 13, "ASAN_OPTIONS=") == 0) asan = e.substr(13);
  if (!hasName(env, "ASAN_OPTIONS")) {
    const char* own = std::getenv("ASAN_OPTIONS");
    asan = own ? own : "";
  }
  env.push_back("ASAN_OPTIONS=" + asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0");
  return env;
}

// The faketime wrapper keeps its start time in a semaphore and a shared
// memory object named after its own process id, and removes them when it
// ends; one that was killed leaves them behind, and a later wrapper that gets
// the same process id then refuses to start ("sem_open: File exists"). No
// live wrapper can own the names of a pid that is ours or that we reaped.
void removeFaketimeNames(pid_t pid) {
  char name[64];
  std::snprintf(name, sizeof name, "/dev/shm/sem.faketime_sem_%d", static_cast<int>(pid));
  ::unlink(name);
  std::snprintf(name, sizeof name, "/dev/shm/faketime_shm_%d", static_cast<int>(pid));
  ::unlink(name);
}

}  // namespace

std::string faketimeLibrary() {
  // Debian keeps it in its architecture's directory: /usr/lib/<triplet>/faketime.
  std::error_code ec;
  for (const auto& dir : std::filesystem::directory_iterator("/usr/lib", ec)) {
    const std::filesystem::path lib = dir.path() / "faketime" / "libfaketime.so.1";
    if (std::filesystem::exists(lib, ec)) return lib.string();
  }
  std::fprintf(stderr, "libfaketime.so.1 is not under /usr/lib/*/faketime (install faketime)\n");
  return "libfaketime.so.1";
}

bool OutputReader::readOnce(int timeoutMs) {
  if (fd_ < 0) return false;
  struct pollfd p = {fd_, POLLIN, 0};
  const int r = ::poll(&p, 1, timeoutMs);
  if (r < 0) return errno == EINTR;
  if (r == 0) return true;
  char buf[4096];
  const ssize_t n = ::read(fd_, buf, sizeof buf);
  if (n > 0) {
    output_.append(buf, static_cast<size_t>(n));
    return true;
  }
  // End of a pipe, or EIO on a terminal whose other side has gone.
  return n < 0 && (errno == EINTR || errno == EAGAIN);
}

bool OutputReader::waitFor(std::string_view text, int timeoutMs) {
  const long long end = nowMs() + timeoutMs;
  for (;;) {
    const size_t at = output_.find(text, seen_);
    if (at != std::string::npos) {
      seen_ = at + text.size();
      return true;
    }
    const long long left = end - nowMs();
    if (left <= 0) return false;
    if (!readOnce(static_cast<int>(left))) {
      const size_t last = output_.find(text, seen_);
      if (last == std::string::npos) return false;
      seen_ = last + text.size();
      return true;
    }
  }
}

void OutputReader::drain(int ms) {
  const long long end = nowMs() + ms;
  for (long long left = ms; left > 0; left = end - nowMs()) {
    if (!readOnce(static_cast<int>(left))) {
      sleepMs(end - nowMs());
      return;
    }
  }
}

bool OutputReader::readWaiting() {
  for (;;) {
    if (fd_ < 0) return false;
    struct pollfd p = {fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) == 0) return true;
    const size_t before = output_.size();
    if (!readOnce(0)) return false;
    if (output_.size() == before) return true;
  }
}

void OutputReader::clearOutput() {
  output_.clear();
  seen_ = 0;
}

Pty::Pty(bool outputProcessing) {
  char name[256];
  struct winsize ws = {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  if (::openpty(&master, &slave_, name, nullptr, &ws) != 0) std::abort();
  slaveName_ = name;
  if (!outputProcessing) {
    struct termios t;
    ::tcgetattr(slave_, &t);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    ::tcsetattr(slave_, TCSANOW, &t);
  }
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  reader_.setFd(master);
}

Pty::~Pty() {
  hangUp();
  closeSlave();
}

void Pty::type(std::string_view bytes) {
  if (master() >= 0) writeAll(master(), bytes);
}

void Pty::hangUp() {
  int fd = reader_.fd();
  closeFd(&fd);
  reader_.setFd(-1);
}

void Pty::closeSlave() { closeFd(&slave_); }

ChildProcess::ChildProcess(ChildOptions options) {
  // A child that ends before it has read everything must not take the test
  // down with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> argv;
  if (!options.clockAt.empty()) {
    argv.push_back("faketime");
    if (options.clockFrozen) argv.push_back("-f");
    argv.push_back(options.clockAt);
  }
  argv.insert(argv.end(), options.argv.begin(), options.argv.end());
  if (!options.closed.empty() && !options.clockAt.empty()) {
    std::fprintf(stderr, "ChildProcess: closed descriptors under clockAt are faketime's too\n");
    return;
  }
  std::vector<std::string> env = childEnvironment(options);
  if (options.serialLine) {
    line_ = std::make_unique<Pty>();
    env.push_back("VEL_COM1=" + line_->slaveName());
  }
  const bool toFile = !options.outputFile.empty();
  const bool outTerminal = options.output == Stdio::kTerminal && !toFile;
  if (options.input == Stdio::kTerminal || outTerminal)
    terminal_ = std::make_unique<Pty>(options.terminalOutputProcessing);

  int in[2] = {-1, -1}, out[2] = {-1, -1};
  int file = -1;
  if (options.input == Stdio::kPipe && ::pipe2(in, O_CLOEXEC) != 0) return;
  if (toFile) {
    file = ::open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) return;
  } else if (options.output == Stdio::kPipe && ::pipe2(out, O_CLOEXEC) != 0) {
    return;
  }
  int errors = -1;
  if (!options.errorFile.empty()) {
    errors = ::open(options.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (errors < 0) return;
  }
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child of a single-threaded test: set up its descriptors and exec.
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const int slave = terminal_ ? terminal_->slave() : -1;
    const int inFd = options.input == Stdio::kPipe ? in[0]
                     : options.input == Stdio::kTerminal ? slave
                                                         : devNull;
    const int outFd = toFile ? file : options.output == Stdio::kPipe ? out[1] : outTerminal ? slave : devNull;
    ::setsid();
    if (slave >= 0 && options.controllingTerminal) ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(inFd, 0);
    ::dup2(outFd, 1);
    ::dup2(errors >= 0 ? errors : options.errorsToOutput ? outFd : devNull, 2);
    for (int fd : options.closed) ::close(fd);
    for (const auto& [childFd, testFd] : options.handed) {
      if (childFd == testFd) ::fcntl(testFd, F_SETFD, 0);
      else ::dup2(testFd, childFd);
    }
    if (!options.dir.empty() && ::chdir(options.dir.c_str()) != 0) ::_exit(126);
    for (const std::string& e : env) {
      const size_t eq = e.find('=');
      if (eq == std::string::npos) ::unsetenv(e.c_str());
      else ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    ::signal(SIGPIPE, SIG_DFL);
    if (options.fileSizeLimit >= 0) {
      const struct rlimit limit = {static_cast<rlim_t>(options.fileSizeLimit),
                                   static_cast<rlim_t>(options.fileSizeLimit)};
      ::signal(SIGXFSZ, SIG_DFL);
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
    }
    if (!options.clockAt.empty()) removeFaketimeNames(::getpid());
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  closeFd(&in[0]);
  closeFd(&out[1]);
  closeFd(&file);
  closeFd(&errors);
  if (pid < 0) {
    closeFd(&in[1]);
    closeFd(&out[0]);
    return;
  }
  pid_ = pid;
  running_ = true;
  underFaketime_ = !options.clockAt.empty();
  inputPipe_ = in[1];
  if (out[0] >= 0) {
    pipeReader_.setFd(out[0]);
    out_ = &pipeReader_;
  } else if (outTerminal) {
    out_ = &terminal_->reader();
  }
}

ChildProcess::~ChildProcess() {
  kill();
  closeFd(&inputPipe_);
  int fd = pipeReader_.fd();
  closeFd(&fd);
}

void ChildProcess::type(std::string_view keys) {
  if (inputPipe_ >= 0) writeAll(inputPipe_, keys);
  else if (terminal_) terminal_->type(keys);
}

void ChildProcess::closeInput() { closeFd(&inputPipe_); }

void ChildProcess::closeOutput() {
  int fd = pipeReader_.fd();
  closeFd(&fd);
  pipeReader_.setFd(-1);
}

void ChildProcess::reap(bool block) {
  if (!running_) return;
  int status = 0;
  struct rusage ru = {};
  pid_t r;
  do {
    r = ::wait4(pid_, &status, block ? 0 : WNOHANG, &ru);
  } while (r < 0 && errno == EINTR);
  if (r != pid_) return;
  running_ = false;
  exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  termSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  cpuSeconds_ = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

bool ChildProcess::waitExit(int timeoutMs) {
  const long long end = nowMs() + timeoutMs;
  for (;;) {
    reap(false);
    if (!running_) {
      out_->readWaiting();  // what it wrote just before it ended
      return started();
    }
    if (nowMs() >= end) {
      kill();
      return false;
    }
    if (out_->fd() >= 0) out_->drain(20);
    else sleepMs(20);
  }
}

double ChildProcess::processorSeconds() const {
  if (!running_) return cpuSeconds_;
  std::ifstream f("/proc/" + std::to_string(pid_) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
    if (i == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void ChildProcess::kill() {
  if (!running_) return;
  // The whole session: under faketime the program is the wrapper's child.
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  reap(true);
  if (underFaketime_) removeFaketimeNames(pid_);
}

ProgramResult runWithInput(ChildOptions options, std::string_view input, int timeoutMs) {
  options.input = Stdio::kPipe;
  ChildProcess child(std::move(options));
  child.type(input);
  child.closeInput();
  child.waitExit(timeoutMs);
  return {child.exitStatus(), child.output()};
}

ProgramResult runOnTerminal(ChildOptions options, const std::vector<TypedAnswer>& answers, int timeoutMs) {
  options.input = options.output = Stdio::kTerminal;
  options.terminalOutputProcessing = true;
  ChildProcess child(std::move(options));
  for (const TypedAnswer& answer : answers) {
    if (!child.waitFor(answer.prompt, timeoutMs)) break;
    child.type(answer.typed);
  }
  child.waitExit(timeoutMs);
  return {child.exitStatus(), child.output()};
}

ForkOutcome runForked(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  ForkOutcome outcome;
  if (pid < 0) return outcome;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  outcome.exited = WIFEXITED(status);
  outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
  outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return outcome;
}

bool waitForFileText(const std::string& path, std::string_view text, int timeoutMs) {
  const long long end = nowMs() + timeoutMs;
  for (;;) {
    std::ifstream f(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (bytes.find(text) != std::string::npos) return true;
    if (nowMs() >= end) return false;
    sleepMs(20);
  }
}

}  // namespace vel::testing
