// The telnet listener's poll loop over sockets, pseudo-terminals, children,
// timers and signals.
#include "tools/bbshost/posix_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <optional>

#include "common/platform/process_start.h"
#include "tools/bbshost/call_log.h"
#include "tools/bbshost/node_release.h"
#include "tools/bbshost/posix_call_log.h"
#include "tools/bbshost/posix_child.h"
#include "tools/bbshost/posix_node_pool.h"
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

// Connections a wake of the listening socket takes at most, so that a storm
// of them cannot keep the loop from the callers it serves.
constexpr int kAcceptsPerWake = 64;

// "ADDRESS:PORT", an IPv6 address in brackets.
std::string endpointText(const std::string& address, int port) {
  return (address.find(':') != std::string::npos ? "[" + address + "]" : address) + ":" +
         std::to_string(port);
}

// The numeric address of a peer, without the IPv4-mapped prefix.
std::string peerAddress(const sockaddr_storage& peer) {
  char text[INET6_ADDRSTRLEN] = "";
  if (peer.ss_family == AF_INET) {
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(peer).sin_addr, text, sizeof text);
  } else if (peer.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(peer);
    if (IN6_IS_ADDR_V4MAPPED(&in6.sin6_addr)) {
      ::inet_ntop(AF_INET, &in6.sin6_addr.s6_addr[12], text, sizeof text);
    } else {
      ::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
    }
  }
  return text;
}

class Listener {
 public:
  Listener(const HostOptions& options, const DosDrives& drives, const ProgramFinder& findProgram)
      : options_(options), drives_(drives), findProgram_(findProgram) {}

  int run();

 private:
  Status listen();
  void accept();
  void refuse(int socket, const std::string& address, const char* message, const char* how);
  void reap();
  void stopAll();
  // Milliseconds until the first session's deadline; -1 when none has one.
  int pollTimeout() const;
  void freeIdleNodes();

  const HostOptions& options_;
  const DosDrives& drives_;
  const ProgramFinder& findProgram_;
  NodePool pool_;
  CallLog calls_;
  std::list<NodeSession> sessions_;
  std::map<std::string, int> perAddress_;  // connections open from each address
  std::map<const NodeSession*, std::string> addressOf_;
  int listen_ = -1;
  int devNull_ = -1;
  bool stopping_ = false;
  int stopsSeen_ = 0;
};

Status Listener::listen() {
  struct addrinfo hints = {};
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
  hints.ai_socktype = SOCK_STREAM;
  struct addrinfo* found = nullptr;
  const std::string port = std::to_string(options_.listenPort);
  const int e = ::getaddrinfo(options_.listenAddress.c_str(), port.c_str(), &hints, &found);
  if (e != 0) return Status::failure(kBadFileName, options_.listenAddress).withReason(::gai_strerror(e));
  listen_ = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int yes = 1;
  if (listen_ >= 0) ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // [::] takes IPv4 callers too, as a sysop who names it expects.
  int no = 0;
  if (listen_ >= 0 && found->ai_family == AF_INET6) ::setsockopt(listen_, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
  Status s;
  if (listen_ < 0 || ::bind(listen_, found->ai_addr, found->ai_addrlen) != 0 || ::listen(listen_, 64) != 0)
    s = Status::fromErrno(errno, endpointText(options_.listenAddress, options_.listenPort));
  ::freeaddrinfo(found);
  return s;
}

void Listener::refuse(int socket, const std::string& address, const char* message, const char* how) {
  ssize_t w = ::send(socket, message, std::strlen(message), MSG_NOSIGNAL);
  (void)w;
  ::close(socket);
  calls_.add(callLogLine(logTimestamp(), 0, address, "", "", how));
}

void Listener::accept() {
  for (int i = 0; i < kAcceptsPerWake && listen_ >= 0; ++i) {
    sockaddr_storage peer = {};
    socklen_t len = sizeof peer;
    const int s = ::accept4(listen_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (s < 0) return;
    const std::string address = peerAddress(peer);
    if (perAddress_[address] >= options_.perAddress) {
      refuse(s, address, "Too many connections from your address. Please call again later.\r\n",
             kRefusedAddress);
      continue;
    }
    NodeUse use;
    use.address = address;
    const int node = pool_.take(use);
    if (node == 0) {
      refuse(s, address, "All nodes are busy. Please call again later.\r\n", kRefusedBusy);
      continue;
    }
    ++perAddress_[address];
    sessions_.emplace_back(NodeHost{options_, drives_, findProgram_, pool_, calls_, devNull_},
                           makeTelnetLink(s, address), node);
    addressOf_[&sessions_.back()] = address;
    sessions_.back().begin();
  }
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

// Nodes that no host holds may have been left by one that was stopped or
// killed in the middle of a visit: their lock records and door batches go.
void Listener::freeIdleNodes() {
  for (int node = 1; node <= pool_.count(); ++node) {
    if (pool_.inUse(node)) continue;
    Status s = releaseNodeDoors(drives_.files(), pool_.record(node).doorsDir, node);
    if (!s.ok()) standardError().writeLine(failureLine("bbshost: node " + std::to_string(node), s));
  }
}

int Listener::run() {
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
  catchSignals({SIGCHLD, SIGINT, SIGTERM});
  raiseDescriptorLimit();
  devNull_ = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  Status s = pool_.open(".", options_.nodeCount);
  if (!s.ok()) {
    standardError().writeLine(failureLine("bbshost", s));
    return 1;
  }
  // Every node's batch file is there before a caller is taken: a missing
  // one would only tell each caller that the node cannot take a call.
  for (int node = 1; node <= options_.nodeCount; ++node) {
    const std::string batch = batchFileForNode(options_.batchFile, node);
    s = drives_.files().probe(drives_.absoluteName(batch));
    if (!s.ok()) {
      standardError().writeLine(failureLine("bbshost", Status::failure(s.code(), batch)
                                                           .withReason("the door batch file of node " +
                                                                       std::to_string(node))));
      return 1;
    }
  }
  freeIdleNodes();
  s = listen();
  if (!s.ok()) {
    standardError().writeLine("bbshost: cannot listen on " +
                              endpointText(options_.listenAddress, options_.listenPort) + ": " +
                              s.platformMessage());
    return 1;
  }
  sockaddr_storage bound = {};
  socklen_t len = sizeof bound;
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&bound), &len);
  const int port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                                      : reinterpret_cast<sockaddr_in&>(bound).sin_port);
  std::printf("listening on %s\n", endpointText(options_.listenAddress, port).c_str());
  std::fflush(stdout);

  enum Kind { kSignal, kListen, kCallerIn, kCallerOut, kLine, kCallLog };
  std::vector<struct pollfd> fds;
  std::vector<std::pair<Kind, NodeSession*>> owners;
  for (;;) {
    for (auto it = sessions_.begin(); it != sessions_.end();) {
      if (!it->closed()) {
        ++it;
        continue;
      }
      const std::string& address = addressOf_[&*it];
      if (--perAddress_[address] <= 0) perAddress_.erase(address);
      addressOf_.erase(&*it);
      it = sessions_.erase(it);
    }
    if (stopping_ && sessions_.empty()) {
      calls_.flush(/*all=*/true);
      return 0;
    }
    fds.clear();
    owners.clear();
    fds.push_back({signalPipe[0], POLLIN, 0});
    owners.push_back({kSignal, nullptr});
    if (listen_ >= 0) {
      fds.push_back({listen_, POLLIN, 0});
      owners.push_back({kListen, nullptr});
    }
    if (calls_.waitFd() >= 0) {
      fds.push_back({calls_.waitFd(), POLLOUT, 0});
      owners.push_back({kCallLog, nullptr});
    }
    for (NodeSession& session : sessions_) {
      const short in = session.callerInEvents(), out = session.callerOutEvents();
      if (session.callerIn() >= 0 && session.callerIn() == session.callerOut()) {
        // A socket: one entry, and a hang-up is seen even while reading waits.
        fds.push_back({session.callerIn(), static_cast<short>(in | out), 0});
        owners.push_back({kCallerIn, &session});
      } else {
        if (session.callerIn() >= 0 && in) {
          fds.push_back({session.callerIn(), in, 0});
          owners.push_back({kCallerIn, &session});
        }
        if (session.callerOut() >= 0 && out) {
          fds.push_back({session.callerOut(), out, 0});
          owners.push_back({kCallerOut, &session});
        }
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
    for (NodeSession& session : sessions_)
      if (!session.closed()) session.tick(now);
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
        case kCallLog:
          calls_.flush();
          break;
        case kCallerIn:
          if (session->callerIn() != fds[i].fd) break;
          if (got & (POLLIN | POLLHUP | POLLERR)) session->fromCaller();
          if (!session->closed() && session->callerOut() == fds[i].fd && (got & POLLOUT)) session->toCaller();
          break;
        case kCallerOut:
          if (session->callerOut() != fds[i].fd) break;
          if (got & (POLLOUT | POLLHUP | POLLERR)) session->toCaller();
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
