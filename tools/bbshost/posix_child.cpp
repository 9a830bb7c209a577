// Child processes and pseudo-terminals for the host's nodes.
#include "tools/bbshost/posix_child.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/platform/posix_platform.h"

namespace vel {
namespace {

struct rlimit gOwnDescriptorLimit;
bool gDescriptorLimitRaised = false;

}  // namespace

void raiseDescriptorLimit() {
  struct rlimit limit;
  if (gDescriptorLimitRaised || ::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  gOwnDescriptorLimit = limit;
  limit.rlim_cur = limit.rlim_max;
  gDescriptorLimitRaised = ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

Status startChild(const ChildSetup& setup, pid_t* pid) {
  if (setup.call.argv.empty()) return Status::failure(kBadFileName, setup.call.program);
  // The program starts in the Linux directory of the batch's DOS one.
  std::string directory;
  Status s = resolveDosName("", setup.call.directory, &directory);
  if (!s.ok()) return s;
  std::vector<char*> argv;
  for (const std::string& a : setup.call.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The child reports a failed exec through this pipe; it closes on success.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return Status::fromErrno(errno, setup.call.program);
  const pid_t child = ::fork();
  if (child < 0) {
    const int e = errno;
    ::close(report[0]);
    ::close(report[1]);
    return Status::fromErrno(e, setup.call.program);
  }
  if (child == 0) {
    if (setup.ownSession) ::setsid();
    if (setup.input != 0) ::dup2(setup.input, 0);
    if (setup.output != 1) ::dup2(setup.output, 1);
    if (setup.output != 2) ::dup2(setup.output, 2);
    if (setup.lineFd == kChildLineFd) {
      ::fcntl(kChildLineFd, F_SETFD, 0);
    } else if (setup.lineFd >= 0) {
      ::dup2(setup.lineFd, kChildLineFd);
    }
    if (setup.ownSession && setup.lineControls && setup.lineFd >= 0)
      ::ioctl(kChildLineFd, TIOCSCTTY, 0);
    if (gDescriptorLimitRaised) ::setrlimit(RLIMIT_NOFILE, &gOwnDescriptorLimit);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGXFSZ}) ::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const auto& [name, value] : setup.env) ::setenv(name.c_str(), value.c_str(), 1);
    int e = 0;
    if (::chdir(directory.c_str()) == 0) ::execv(setup.call.program.c_str(), argv.data());
    e = errno;
    ssize_t w = ::write(report[1], &e, sizeof e);
    (void)w;
    ::_exit(127);
  }
  ::close(report[1]);
  int e = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &e, sizeof e);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n == static_cast<ssize_t>(sizeof e)) {
    waitChild(child);
    return Status::fromErrno(e, setup.call.program);
  }
  *pid = child;
  return Status();
}

int waitChild(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Status openNodeLine(NodeLine* line) {
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return Status::fromErrno(errno, "pty");
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  // Raw from the start, so that nothing the caller types is echoed back
  // before a program has set the line up.
  struct termios t;
  if (::tcgetattr(slave, &t) == 0) {
    ::cfmakeraw(&t);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(slave, TCSANOW, &t);
  }
  line->modes = t;
  char name[PATH_MAX];
  if (::ttyname_r(slave, name, sizeof name) != 0) {
    ::close(master);
    ::close(slave);
    return Status::failure(kDeviceIoError, "pty");
  }
  line->master = master;
  line->slave = slave;
  line->slaveName = name;
  return Status();
}

void resetLineModes(const NodeLine& line) {
  if (line.slave >= 0) ::tcsetattr(line.slave, TCSANOW, &line.modes);
}

void hangUpLine(NodeLine* line) {
  if (line->master >= 0) ::close(line->master);
  line->master = -1;
}

void closeLine(NodeLine* line) {
  hangUpLine(line);
  if (line->slave >= 0) ::close(line->slave);
  line->slave = -1;
}

std::string ownDirectory() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string s(path, static_cast<size_t>(n));
  const size_t slash = s.rfind('/');
  return slash == std::string::npos ? std::string() : s.substr(0, slash);
}

}  // namespace vel
