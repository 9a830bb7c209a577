// The listener, the caller on standard input and output, the local visit's
// programs.
#include "tools/bbshost/posix_listener.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "common/platform/process_start.h"
#include "tools/bbshost/posix_child.h"
#include "tools/bbshost/posix_host_loop.h"
#include "tools/bbshost/posix_telnet_listener.h"
#include "tools/bbshost/posix_web_source.h"

namespace vel {
namespace {

volatile sig_atomic_t localStops = 0;

void onLocalStop(int) { localStops = localStops + 1; }

bool isSocket(int fd) {
  int type = 0;
  socklen_t len = sizeof type;
  return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) == 0;
}

// Who the caller on standard input is, as far as the host can tell: a
// socket's peer, an SSH server's client, or the terminal itself.
std::string stdioAddress() {
  if (isSocket(0)) return peerAddressOf(0);
  for (const char* var : {"SSH_CONNECTION", "SSH_CLIENT"}) {
    const char* ssh = std::getenv(var);
    if (ssh && *ssh) {
      const std::string text = ssh;
      return text.substr(0, text.find(' '));
    }
  }
  return "standard input";
}

// A copy of fd above the standard ones, non-blocking; fd itself is then
// /dev/null, so that nothing the host opens later takes its number.
int takeOver(int fd) {
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
  if (copy < 0) return -1;
  ::fcntl(copy, F_SETFL, ::fcntl(copy, F_GETFL) | O_NONBLOCK);
  const int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    ::dup2(null, fd);
    if (null != fd) ::close(null);
  }
  return copy;
}

// The caller's terminal raw while the visit lasts: keys reach the host as
// typed, and the host's echo is the only one.
class RawTerminal {
 public:
  explicit RawTerminal(int fd) : fd_(fd) {
    if (::isatty(fd) != 1 || ::tcgetattr(fd, &saved_) != 0) return;
    struct termios t = saved_;
    ::cfmakeraw(&t);
    active_ = ::tcsetattr(fd, TCSANOW, &t) == 0;
  }
  ~RawTerminal() {
    if (active_) ::tcsetattr(fd_, TCSADRAIN, &saved_);
  }

 private:
  int fd_;
  struct termios saved_ = {};
  bool active_ = false;
};

}  // namespace

int runListener(const HostOptions& options, const DosDrives& drives, const ProgramFinder& findProgram) {
  HostLoop loop(options, drives, findProgram);
  if (!loop.open()) return 1;
  if (options.listenPort >= 0) {
    auto listener = std::make_unique<TelnetListener>();
    Status s = listener->listen(options.listenAddress, options.listenPort);
    if (!s.ok()) {
      standardError().writeLine("bbshost: cannot listen on " + endpointText(options.listenAddress, options.listenPort) +
                                ": " + s.platformMessage());
      return 1;
    }
    std::printf("listening on %s\n", endpointText(options.listenAddress, listener->port()).c_str());
    std::fflush(stdout);
    loop.addSource(std::move(listener));
  }
  if (options.webPort >= 0 && !startWebTerminal(options, loop)) return 1;
  return loop.run(/*endWhenIdle=*/false, /*hangUpStops=*/false);
}

int runStdio(const HostOptions& options, const DosDrives& drives, const ProgramFinder& findProgram) {
  HostLoop loop(options, drives, findProgram);
  if (!loop.open()) return 1;
  if (options.telnet && !isSocket(0)) {
    standardError().writeLine("bbshost: --telnet: standard input is not a socket");
    return 2;
  }
  const std::string address = stdioAddress();
  RawTerminal raw(0);
  std::string refusal;
  const int node = loop.admit(address, &refusal, options.node > 0 && options.nodeGiven ? options.node : 0);
  if (node == 0) {
    ssize_t w = ::write(1, refusal.data(), refusal.size());
    (void)w;
    loop.calls().flush(/*all=*/true);
    return 0;
  }
  const bool socket = isSocket(0);
  const int in = takeOver(0);
  const int out = socket ? in : takeOver(1);
  loop.start(options.telnet ? makeTelnetLink(in, address) : makeStreamLink(in, out, address), node);
  return loop.run(/*endWhenIdle=*/true, /*hangUpStops=*/true);
}

bool runLocalProgram(const ProgramCall& call) {
  static bool caught = false;
  if (!caught) {
    struct sigaction sa = {};
    sa.sa_handler = onLocalStop;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    caught = true;
  }
  ChildSetup setup;
  setup.call = call;
  pid_t pid = -1;
  if (!startChild(setup, &pid).ok()) {
    std::fputs("Bad command or file name\r\n", stdout);
    std::fflush(stdout);
    return localStops == 0;
  }
  waitChild(pid);
  return localStops == 0;
}

}  // namespace vel
