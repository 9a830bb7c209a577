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
#include <algorithm>
#include <list>
#include <optional>

#include "common/platform/process_start.h"
#include "tools/bbshost/node_table.h"
#include "tools/bbshost/posix_child.h"
#include "tools/bbshost/posix_node_session.h"

namespace vel {
namespace {

// A signal only writes a byte here, which wakes the poll loop; SIGINT and
// SIGTERM are also counted, so that a second one can be told from the first.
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

class Listener {
 public:
  Listener(const HostOptions& options, const DosDrives& drives, const ProgramFinder& findProgram)
      : options_(options), drives_(drives), findProgram_(findProgram), nodes_(options.nodeCount) {}

  int run();

 private:
  void accept();
  void reap();
  void stopAll();
  // Milliseconds until the first session's deadline; -1 when none has one.
  int pollTimeout() const;

  const HostOptions& options_;
  const DosDrives& drives_;
  const ProgramFinder& findProgram_;
  NodeTable nodes_;
  std::list<NodeSession> sessions_;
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
  sessions_.emplace_back(NodeHost{options_, drives_, findProgram_, devNull_}, s, node);
  sessions_.back().begin();
}

void Listener::reap() {
  int status = 0;
  pid_t pid;
  while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0) {
    for (NodeSession& session : sessions_) {
      if (session.program() != pid) continue;
      session.programEnded();
      break;
    }
  }
}

int Listener::pollTimeout() const {
  std::optional<NodeSession::Clock::time_point> first;
  for (const NodeSession& session : sessions_) {
    const auto at = session.deadline();
    if (at && (!first || *at < *first)) first = at;
  }
  if (!first) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*first - NodeSession::Clock::now());
  return static_cast<int>(std::clamp<long long>(left.count(), 0, 1 << 30));
}

void Listener::stopAll() {
  if (!stopping_) {
    stopping_ = true;
    if (listen_ >= 0) ::close(listen_);
    listen_ = -1;
    for (NodeSession& session : sessions_) session.hangUp(true);
    return;
  }
  // Asked again: programs that have not ended at the hang-up are told to.
  for (NodeSession& session : sessions_)
    if (session.program() > 0) ::kill(-session.program(), SIGTERM);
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
    standardError().writeLine("bbshost: cannot listen on 127.0.0.1:" +
                              std::to_string(options_.listenPort) + ": " + std::strerror(errno));
    return 1;
  }
  std::printf("listening on 127.0.0.1:%d\n", ntohs(addr.sin_port));
  std::fflush(stdout);

  enum Kind { kSignal, kListen, kSocket, kLine };
  std::vector<struct pollfd> fds;
  std::vector<std::pair<Kind, NodeSession*>> owners;
  for (;;) {
    for (auto it = sessions_.begin(); it != sessions_.end();) {
      if (!it->closed()) {
        ++it;
        continue;
      }
      nodes_.release(it->node());
      it = sessions_.erase(it);
    }
    if (stopping_ && sessions_.empty()) return 0;
    fds.clear();
    owners.clear();
    fds.push_back({signalPipe[0], POLLIN, 0});
    owners.push_back({kSignal, nullptr});
    if (listen_ >= 0) {
      fds.push_back({listen_, POLLIN, 0});
      owners.push_back({kListen, nullptr});
    }
    for (NodeSession& session : sessions_) {
      if (session.socket() >= 0) {
        fds.push_back({session.socket(), session.socketEvents(), 0});
        owners.push_back({kSocket, &session});
      }
      if (session.lineMaster() >= 0 && session.lineEvents()) {
        fds.push_back({session.lineMaster(), session.lineEvents(), 0});
        owners.push_back({kLine, &session});
      }
    }
    if (::poll(fds.data(), fds.size(), pollTimeout()) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    const auto now = NodeSession::Clock::now();
    for (NodeSession& session : sessions_) session.tick(now);
    for (size_t i = 0; i < fds.size(); ++i) {
      const short got = fds[i].revents;
      if (!got) continue;
      NodeSession* session = owners[i].second;
      // An earlier event of this round may have closed what this one names.
      if (session && session->closed()) continue;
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
          if (listen_ >= 0) accept();
          break;
        case kSocket:
          if (session->socket() != fds[i].fd) break;
          if (got & (POLLIN | POLLHUP | POLLERR)) session->fromClient();
          if (!session->closed() && session->socket() >= 0 && (got & POLLOUT)) session->toClient();
          break;
        case kLine:
          if (session->lineMaster() != fds[i].fd) break;
          if (got & POLLIN) session->fromLine();
          if (!session->closed() && session->lineMaster() >= 0 && (got & POLLOUT)) session->toLine();
          break;
      }
    }
  }
}

}  // namespace

int runListener(const HostOptions& options, const DosDrives& drives, const ProgramFinder& findProgram) {
  Listener listener(options, drives, findProgram);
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
