// The listener, the caller on standard input and output, the local visit's
// programs.
#include "tools/bbshost/posix_listener.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/platform/process_start.h"
#include "tools/bbshost/posix_child.h"
#include "tools/bbshost/posix_host_loop.h"
#include "tools/bbshost/parent_drop_file.h"
#include "tools/bbshost/posix_telnet_listener.h"
#include "tools/bbshost/posix_web_source.h"

namespace vel {
namespace {

volatile sig_atomic_t localStops = 0;

// Past this a file is no drop file.
constexpr size_t kLargestDropFile = 64 * 1024;

void onLocalStop(int) { localStops = localStops + 1; }

// Whether two descriptors are one file (one terminal, one socket).
bool sameFile(int a, int b) {
  struct stat sa, sb;
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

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
// typed, and the host's echo is the only one. Its modes are put back through
// a descriptor of its own, fd being given up during the visit (takeOver).
class RawTerminal {
 public:
  explicit RawTerminal(int fd) {
    if (::isatty(fd) != 1 || ::tcgetattr(fd, &saved_) != 0) return;
    fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    struct termios t = saved_;
    ::cfmakeraw(&t);
    active_ = fd_ >= 0 && ::tcsetattr(fd_, TCSANOW, &t) == 0;
  }
  ~RawTerminal() {
    if (active_) ::tcsetattr(fd_, TCSADRAIN, &saved_);
    if (fd_ >= 0) ::close(fd_);
  }
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

 private:
  int fd_ = -1;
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

namespace {

// The file status flags of a line the host was handed (by an SSH server, a
// parent BBS), put back as they were when the host ends: the host makes it
// non-blocking, and a parent that goes on with its caller after the door
// must not find it so.
class HandedLineFlags {
 public:
  explicit HandedLineFlags(int fd) : fd_(::fcntl(fd, F_DUPFD_CLOEXEC, 10)) {
    if (fd_ >= 0) flags_ = ::fcntl(fd_, F_GETFL);
  }
  ~HandedLineFlags() {
    if (fd_ < 0) return;
    if (flags_ >= 0) ::fcntl(fd_, F_SETFL, flags_);
    ::close(fd_);
  }
  HandedLineFlags(const HandedLineFlags&) = delete;
  HandedLineFlags& operator=(const HandedLineFlags&) = delete;

 private:
  int fd_;
  int flags_ = -1;
};

// Standard output is the caller's: the call log and the host's own
// messages go to standard error, or to the host's log file when that too
// is the caller's line (inetd, an SSH terminal, a parent's terminal).
void logAwayFromCaller(int lineFd) {
  if (sameFile(2, 0) || sameFile(2, 1) || sameFile(2, lineFd)) {
    const int log = ::open(kStdioLogFileName, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log >= 0) {
      ::dup2(log, 2);
      ::close(log);
    }
  }
}

// The one caller on lineFd: standard input (with standard output), or a
// socket that is both ways; telnet spoken on it when telnet.
int serveOneCaller(const HostOptions& options, const DosDrives& drives, const ProgramFinder& findProgram,
                   int lineFd, bool telnet) {
  HostLoop loop(options, drives, findProgram, /*callLogFd=*/2);
  if (!loop.open()) return 1;
  const bool socket = isSocket(lineFd);
  const std::string address = socket ? peerAddressOf(lineFd) : stdioAddress();
  HandedLineFlags inFlags(lineFd);
  HandedLineFlags outFlags(socket ? lineFd : 1);
  RawTerminal raw(lineFd);
  std::string refusal;
  const int node = loop.admit(address, &refusal, options.nodeGiven ? options.node : 0);
  if (node == 0) {
    ssize_t w = ::write(socket ? lineFd : 1, refusal.data(), refusal.size());
    (void)w;
    loop.calls().flush(/*all=*/true);
    return 0;
  }
  const int in = takeOver(lineFd);
  const int out = socket ? in : takeOver(1);
  loop.start(telnet ? makeTelnetLink(in, address) : makeStreamLink(in, out, address), node);
  return loop.run(/*endWhenIdle=*/true, /*hangUpStops=*/true);
}

// The parent's drop file, read whole; a drop file is a few hundred bytes.
bool readDropFile(const std::string& path, std::string* bytes, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && bytes->size() <= kLargestDropFile)
    bytes->append(buffer, static_cast<size_t>(n));
  const int err = errno;
  ::close(fd);
  if (n < 0) *error = std::strerror(err);
  if (bytes->size() > kLargestDropFile) *error = "too large for a drop file";
  return error->empty();
}

}  // namespace

int runStdio(const HostOptions& options, const DosDrives& drives, const ProgramFinder& findProgram) {
  logAwayFromCaller(0);
  if (options.telnet && !isSocket(0)) {
    standardError().writeLine("bbshost: --telnet: standard input is not a socket");
    return 2;
  }
  return serveOneCaller(options, drives, findProgram, 0, options.telnet);
}

int runParentDoor(const HostOptions& given, const DosDrives& drives, const ProgramFinder& findProgram) {
  std::string bytes, error;
  ParentCaller parent;
  const size_t slash = given.dropFile.rfind('/');
  const std::string fileName = slash == std::string::npos ? given.dropFile : given.dropFile.substr(slash + 1);
  if (!readDropFile(given.dropFile, &bytes, &error) || !readParentDropFile(fileName, bytes, &parent, &error)) {
    standardError().writeLine("bbshost: " + given.dropFile + ": " + error);
    return 1;
  }
  HostOptions options = given;
  CallerDetails& caller = options.caller;
  caller.firstName = parent.firstName;
  caller.lastName = parent.lastName;
  // DOOR32.SYS tells no city: --city's, or none.
  if (!parent.city.empty() || !given.cityGiven) caller.city = parent.city;
  caller.securityLevel = parent.securityLevel;
  caller.minutesLeft = parent.minutesLeft;
  caller.ansi = parent.ansi;
  if (parent.baud > 0) caller.baud = parent.baud;
  // The parent has checked its caller: no name is asked, none claimed.
  options.passwords = false;
  // --node, the sysop's own word in the door entry, comes first.
  if (parent.node > 0 && !given.nodeGiven) {
    options.node = parent.node;
    options.nodeGiven = true;
  }
  if (options.nodeGiven) options.nodeCount = std::max(options.nodeCount, options.node);
  // A socket handed in DOOR32.SYS is the caller's line; otherwise (a parent
  // that runs its doors on a terminal or pipes) the caller is on standard
  // input and output. Parents on Linux take telnet off a socket door's
  // bytes themselves: telnet is spoken on it only with --telnet, for one
  // that hands its caller's own connection.
  const bool handed = parent.socket >= 0 && isSocket(parent.socket);
  logAwayFromCaller(handed ? parent.socket : 0);
  // Handle 0 is standard input, which a parent that runs its doors on a
  // terminal names there (Mystic).
  if (parent.socket > 0 && !handed)
    standardError().writeLine("bbshost: " + given.dropFile + ": handle " + std::to_string(parent.socket) +
                              " is no socket of this process: the caller is taken on standard input and output");
  return serveOneCaller(options, drives, findProgram, handed ? parent.socket : 0, handed && options.telnet);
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
