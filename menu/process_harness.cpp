// Child processes and pseudo-terminals for the process-level tests.
#include "menu/process_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace vel::testing {
namespace {

long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Pty::Pty() {
  char name[256];
  struct winsize ws = {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (::openpty(&master, &slave, name, nullptr, &ws) != 0) std::abort();
  slaveName = name;
  struct termios t;
  ::tcgetattr(slave, &t);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  ::tcsetattr(slave, TCSANOW, &t);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
}

Pty::~Pty() {
  hangUp();
  if (slave >= 0) ::close(slave);
}

bool Pty::readUntil(const std::string& text, int timeoutMs) {
  const long long end = nowMs() + timeoutMs;
  while (output.find(text) == std::string::npos) {
    const long long left = end - nowMs();
    if (left <= 0 || master < 0) return false;
    struct pollfd p = {master, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[4096];
    ssize_t n = ::read(master, buf, sizeof buf);
    if (n > 0) output.append(buf, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR) return output.find(text) != std::string::npos;
  }
  return true;
}

void Pty::write(const std::string& bytes) {
  if (master >= 0 && ::write(master, bytes.data(), bytes.size()) < 0) std::abort();
}

void Pty::hangUp() {
  if (master >= 0) ::close(master);
  master = -1;
}

pid_t startChild(const ChildSpec& child) {
  std::vector<std::string> env = child.env;
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The child: only async-signal-safe work would be strictly right here, but
  // the test process is single-threaded.
  int devNull = ::open("/dev/null", O_RDWR);
  int in = child.in >= 0 ? child.in : devNull;
  int out = child.out >= 0 ? child.out : devNull;
  ::setsid();
  if (child.terminalSession) ::ioctl(in, TIOCSCTTY, 0);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(out, 2);
  if (::chdir(child.dir.c_str()) != 0) ::_exit(126);
  for (const std::string& e : env) {
    const size_t eq = e.find('=');
    ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
  }
  std::vector<char*> argv;
  for (const std::string& a : child.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

bool waitChild(pid_t pid, int timeoutMs, struct rusage* usage) {
  const long long end = nowMs() + timeoutMs;
  struct rusage ru = {};
  int status = 0;
  for (;;) {
    pid_t r = ::wait4(pid, &status, WNOHANG, &ru);
    if (r == pid) {
      if (usage) *usage = ru;
      return true;
    }
    if (nowMs() >= end) {
      ::kill(pid, SIGKILL);
      ::wait4(pid, &status, 0, &ru);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

double processorSeconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::vector<std::string> atMoment(const std::string& moment, std::vector<std::string> command) {
  command.insert(command.begin(), {"faketime", moment});
  return command;
}

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool fileHolds(const std::string& path, const std::string& text, int timeoutMs) {
  const long long end = nowMs() + timeoutMs;
  while (readFile(path).find(text) == std::string::npos) {
    if (nowMs() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (;;) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      return lines;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
}

}  // namespace vel::testing
