// The telnet listener's poll loop over sockets, pseudo-terminals, children
// and signals.
#include "tools/bbshost/posix_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>

#include "common/platform/posix_platform.h"
#include "tools/bbshost/caller_intake.h"
#include "tools/bbshost/door_info_file.h"
#include "tools/bbshost/node_table.h"
#include "tools/bbshost/posix_child.h"
#include "tools/bbshost/telnet_session.h"

namespace vel {
namespace {

// Caller data held for a program that is not reading, and program output
// held for a client that is not reading: past these the other side waits.
constexpr size_t kLineBacklog = 4096;
constexpr size_t kClientBacklog = 65536;

int signalPipe[2] = {-1, -1};
volatile sig_atomic_t stopSignals = 0;

void onSignal(int sig) {
  const int saved = errno;
  if (sig != SIGCHLD) stopSignals = stopSignals + 1;
  const char c = static_cast<char>(sig);
  if (signalPipe[1] >= 0) {
    ssize_t w = ::write(signalPipe[1], &c, 1);
    (void)w;
  }
  errno = saved;
}

void catchSignals(std::initializer_list<int> signals) {
  struct sigaction sa = {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : signals) ::sigaction(sig, &sa, nullptr);
}

void writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    done += static_cast<size_t>(w);
  }
}

struct Connection {
  int socket = -1;
  int node = 0;
  TelnetSession telnet;
  CallerIntake intake;
  std::unique_ptr<BatchInterpreter> batch;
  NodeLine line;
  int log = -1;
  pid_t child = -1;
  std::string toClient;  // telnet bytes for the socket
  std::string toLine;    // caller data for the pseudo-terminal
  bool visiting = false;
  bool ending = false;   // the batch has ended: close once toClient is out
  bool closed = false;

  Connection(int s, int n, const CallerDetails& c) : socket(s), node(n), intake(c.firstName, c.lastName) {}
  void send(std::string_view data) {
    telnet.send(data);
    toClient += telnet.takeOutput();
  }
};

class Listener {
 public:
  Listener(const HostOptions& options, const DosDrives& drives, const std::vector<std::string>& dirs)
      : options_(options), drives_(drives), dirs_(dirs), nodes_(options.nodeCount) {}

  int run();

 private:
  void accept();
  void startVisit(Connection& c);
  void advance(Connection& c);
  void endVisit(Connection& c);
  void clientGone(Connection& c);
  void close(Connection& c);
  void fromClient(Connection& c);
  void fromLine(Connection& c);
  void toClient(Connection& c);
  void toLine(Connection& c);
  void reap();
  void stopAll();

  const HostOptions& options_;
  const DosDrives& drives_;
  const std::vector<std::string>& dirs_;
  NodeTable nodes_;
  std::list<Connection> connections_;
  int listen_ = -1;
  int devNull_ = -1;
  bool stopping_ = false;
  int stopsSeen_ = 0;
};

void Listener::accept() {
  const int s = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (s < 0) return;
  const int node = nodes_.take();
  if (node == 0) {
    const char busy[] = "All nodes are busy. Please call again later.\r\n";
    ssize_t w = ::send(s, busy, sizeof busy - 1, MSG_NOSIGNAL);
    (void)w;
    ::close(s);
    return;
  }
  Connection& c = connections_.emplace_back(s, node, options_.caller);
  c.toClient = c.telnet.takeOutput();
  c.send("\r\n" + cleanCallerText(options_.caller.bbsName, kBbsNameWidth) + ", node " +
         std::to_string(node) + "\r\n\r\n");
  const std::string prompt = c.intake.begin();
  if (prompt.empty()) {
    startVisit(c);
  } else {
    c.send(prompt);
  }
}

void Listener::startVisit(Connection& c) {
  c.visiting = true;
  CallerDetails caller = options_.caller;
  caller.firstName = c.intake.firstName();
  caller.lastName = c.intake.lastName();
  auto fs = makePosixFileSystem(".");
  const std::string logName = "NODE" + std::to_string(c.node) + ".LOG";
  Status s = openNodeLine(&c.line);
  if (s.ok()) s = writeDoorInfoFile(*fs, c.node, "COM1", caller);
  if (s.ok()) {
    c.log = ::open(logName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
    if (c.log < 0) s = Status::fromErrno(errno, logName);
  }
  if (s.ok()) {
    const int log = c.log;
    c.batch = std::make_unique<BatchInterpreter>(drives_, dirs_,
                                                 [log](std::string_view text) { writeAll(log, text); });
    s = c.batch->start(batchFileForNode(options_.batchFile, c.node), {});
  }
  if (!s.ok()) {
    std::fprintf(stderr, "bbshost: node %d: %s\n", c.node, s.platformMessage().c_str());
    c.send("\r\nSorry, this node cannot take a call now.\r\n");
    endVisit(c);
    return;
  }
  advance(c);
}

void Listener::advance(Connection& c) {
  ProgramCall call;
  while (c.child < 0) {
    if (stopping_ || !c.batch || !c.batch->next(&call)) {
      endVisit(c);
      return;
    }
    ChildSetup setup;
    setup.call = call;
    setup.input = devNull_;
    setup.output = c.log;
    setup.lineFd = c.line.slave;
    setup.env = {{"VEL_COM1", c.line.slaveName}, {"VEL_LINE_FD", std::to_string(kChildLineFd)}};
    setup.ownSession = true;
    pid_t pid = -1;
    if (!startChild(setup, &pid).ok()) {
      writeAll(c.log, "Bad command or file name\r\n");
      continue;
    }
    c.child = pid;
  }
}

void Listener::endVisit(Connection& c) {
  c.ending = true;
  // What the last program wrote is still in the pseudo-terminal.
  if (c.line.master >= 0) fromLine(c);
  if (c.socket < 0 || c.toClient.empty()) close(c);
}

void Listener::clientGone(Connection& c) {
  if (c.socket >= 0) ::close(c.socket);
  c.socket = -1;
  c.toClient.clear();
  c.toLine.clear();
  hangUpLine(&c.line);
  if (!c.visiting || c.ending) close(c);
}

void Listener::close(Connection& c) {
  if (c.closed) return;
  if (c.socket >= 0) ::close(c.socket);
  c.socket = -1;
  closeLine(&c.line);
  if (c.log >= 0) ::close(c.log);
  c.log = -1;
  nodes_.release(c.node);
  c.closed = true;
}

void Listener::fromClient(Connection& c) {
  char buf[4096];
  const ssize_t n = ::recv(c.socket, buf, sizeof buf, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n <= 0) {
    clientGone(c);
    return;
  }
  std::string data;
  c.telnet.receive({buf, static_cast<size_t>(n)}, &data);
  c.toClient += c.telnet.takeOutput();
  if (c.telnet.failed()) {
    clientGone(c);
    return;
  }
  if (!c.visiting) {
    c.send(c.intake.type(data));
    if (c.intake.done()) startVisit(c);
  } else if (c.line.master >= 0 && !c.ending) {
    c.toLine += data;
  }
}

void Listener::fromLine(Connection& c) {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(c.line.master, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    if (c.socket >= 0) c.send({buf, static_cast<size_t>(n)});
    if (!c.ending) return;  // one read per wake; at the end, all that is left
  }
}

void Listener::toClient(Connection& c) {
  const ssize_t n = ::send(c.socket, c.toClient.data(), c.toClient.size(), MSG_NOSIGNAL);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n < 0) {
    clientGone(c);
    return;
  }
  c.toClient.erase(0, static_cast<size_t>(n));
  if (c.ending && c.toClient.empty()) close(c);
}

void Listener::toLine(Connection& c) {
  const ssize_t n = ::write(c.line.master, c.toLine.data(), c.toLine.size());
  if (n > 0) c.toLine.erase(0, static_cast<size_t>(n));
}

void Listener::reap() {
  int status = 0;
  pid_t pid;
  while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0) {
    for (Connection& c : connections_) {
      if (c.child != pid) continue;
      c.child = -1;
      advance(c);
      break;
    }
  }
}

void Listener::stopAll() {
  if (!stopping_) {
    stopping_ = true;
    if (listen_ >= 0) ::close(listen_);
    listen_ = -1;
    for (Connection& c : connections_) {
      if (c.batch) c.batch->stop();
      clientGone(c);
      if (c.child < 0 && !c.closed) close(c);
    }
    return;
  }
  // Asked again: programs that have not ended at the hang-up are told to.
  for (Connection& c : connections_)
    if (c.child > 0) ::kill(-c.child, SIGTERM);
}

int Listener::run() {
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
  catchSignals({SIGCHLD, SIGINT, SIGTERM});
  devNull_ = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int yes = 1;
  ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  struct sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(options_.listenPort));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_, 16) != 0 ||
      ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    std::fprintf(stderr, "bbshost: cannot listen on 127.0.0.1:%d: %s\n", options_.listenPort,
                 std::strerror(errno));
    return 1;
  }
  std::printf("listening on 127.0.0.1:%d\n", ntohs(addr.sin_port));
  std::fflush(stdout);

  enum Kind { kSignal, kListen, kSocket, kLine };
  std::vector<struct pollfd> fds;
  std::vector<std::pair<Kind, Connection*>> owners;
  for (;;) {
    connections_.remove_if([](const Connection& c) { return c.closed; });
    if (stopping_ && connections_.empty()) return 0;
    fds.clear();
    owners.clear();
    fds.push_back({signalPipe[0], POLLIN, 0});
    owners.push_back({kSignal, nullptr});
    if (listen_ >= 0) {
      fds.push_back({listen_, POLLIN, 0});
      owners.push_back({kListen, nullptr});
    }
    for (Connection& c : connections_) {
      if (c.socket >= 0) {
        short ev = 0;
        if (!c.ending && c.toLine.size() < kLineBacklog) ev |= POLLIN;
        if (!c.toClient.empty()) ev |= POLLOUT;
        fds.push_back({c.socket, ev, 0});
        owners.push_back({kSocket, &c});
      }
      if (c.line.master >= 0 && c.visiting) {
        short ev = 0;
        if (c.toClient.size() < kClientBacklog) ev |= POLLIN;
        if (!c.toLine.empty()) ev |= POLLOUT;
        fds.push_back({c.line.master, ev, 0});
        owners.push_back({kLine, &c});
      }
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    for (size_t i = 0; i < fds.size(); ++i) {
      const short got = fds[i].revents;
      if (!got) continue;
      Connection* c = owners[i].second;
      if (c && c->closed) continue;
      switch (owners[i].first) {
        case kSignal: {
          char sigs[64];
          while (::read(signalPipe[0], sigs, sizeof sigs) > 0) {
          }
          reap();
          while (stopsSeen_ < stopSignals) {
            ++stopsSeen_;
            stopAll();
          }
          break;
        }
        case kListen:
          accept();
          break;
        case kSocket:
          if (c->socket != fds[i].fd) break;
          if (got & (POLLIN | POLLHUP | POLLERR)) fromClient(*c);
          if (!c->closed && c->socket >= 0 && (got & POLLOUT)) toClient(*c);
          break;
        case kLine:
          if (c->line.master != fds[i].fd) break;
          if (got & POLLIN) fromLine(*c);
          if (!c->closed && c->line.master >= 0 && (got & POLLOUT)) toLine(*c);
          break;
      }
    }
  }
}

}  // namespace

int runListener(const HostOptions& options, const DosDrives& drives,
                const std::vector<std::string>& programDirs) {
  Listener listener(options, drives, programDirs);
  return listener.run();
}

bool runLocalProgram(const ProgramCall& call) {
  static bool caught = false;
  if (!caught) {
    catchSignals({SIGINT, SIGTERM});
    caught = true;
  }
  ChildSetup setup;
  setup.call = call;
  pid_t pid = -1;
  if (!startChild(setup, &pid).ok()) {
    std::fputs("Bad command or file name\r\n", stdout);
    std::fflush(stdout);
    return stopSignals == 0;
  }
  waitChild(pid);
  return stopSignals == 0;
}

}  // namespace vel
