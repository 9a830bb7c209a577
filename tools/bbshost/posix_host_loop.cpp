// The host's poll loop.
#include "tools/bbshost/posix_host_loop.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "common/platform/process_start.h"
#include "tools/bbshost/call_log.h"
#include "tools/bbshost/node_release.h"
#include "tools/bbshost/node_setup.h"
#include "tools/bbshost/posix_child.h"

namespace vel {
namespace {

// A signal only writes a byte here, which wakes the poll loop; the signals
// that stop the host are also counted, so that a second one can be told
// from the first.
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

}  // namespace

std::string endpointText(const std::string& address, int port) {
  return (address.find(':') != std::string::npos ? "[" + address + "]" : address) + ":" +
         std::to_string(port);
}

std::string peerAddressOf(int socket) {
  sockaddr_storage peer = {};
  socklen_t len = sizeof peer;
  if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &len) != 0) return {};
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
  } else if (peer.ss_family == AF_UNIX) {
    return "local socket";
  }
  return text;
}

HostLoop::HostLoop(const HostOptions& options, const DosDrives& drives, const ProgramFinder& findProgram,
                   int callLogFd)
    : options_(options), drives_(drives), findProgram_(findProgram), book_("."), calls_(callLogFd) {}

bool HostLoop::open() {
  // The signals that stop the host are caught from here on, before the host
  // says it is ready: a SIGTERM right after "listening on" stops it as one
  // later does, hanging up its callers.
  if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    standardError().writeLine("bbshost: " + Status::fromErrno(errno, "signal pipe").platformMessage());
    return false;
  }
  catchSignals({SIGCHLD, SIGINT, SIGTERM});
  Status s = pool_.open(".", options_.nodeCount);
  if (!s.ok()) {
    standardError().writeLine(failureLine("bbshost", s));
    return false;
  }
  // Every node's batch file is there before a caller is taken: a missing
  // one would only tell each caller that the node cannot take a call. A
  // host of one caller on a named node needs only that node's.
  const bool oneNode = options_.listenPort < 0 && options_.nodeGiven;
  const int last = oneNode ? options_.node : options_.nodeCount;
  for (int node = oneNode ? options_.node : 1; node <= last; ++node) {
    const std::string batch = batchFileForNode(options_.batchFile, node);
    s = drives_.files().probe(drives_.absoluteName(batch));
    if (!s.ok()) {
      // The batch file's name as the sysop gave it; after what the file is,
      // the reason a path is not found (an unmapped drive, a missing
      // directory), which "file not found" alone says already.
      const std::string what = "the door batch file of node " + std::to_string(node);
      const bool because = !s.reason().empty() && !s.isNotFound();
      standardError().writeLine(
          failureLine("bbshost", s.withName(batch).withReason(because ? what + "; " + s.reason() : what)));
      return false;
    }
  }
  freeIdleNodes();
  return true;
}

// Nodes that no host holds may have been left by one that was stopped or
// killed in the middle of a visit: their lock records and door batches go.
void HostLoop::freeIdleNodes() {
  for (int node = 1; node <= pool_.count(); ++node) {
    if (pool_.inUse(node)) continue;
    std::string doorsDir = pool_.record(node).doorsDir;
    if (doorsDir.empty()) doorsDir = readNodeSetup(drives_, batchFileForNode(options_.batchFile, node), node).doorsDir;
    Status s = releaseNodeDoors(drives_.files(), doorsDir, node);
    if (!s.ok()) standardError().writeLine(failureLine("bbshost: node " + std::to_string(node), s));
  }
}

int HostLoop::admit(const std::string& address, std::string* refusal, int wanted) {
  auto refuse = [&](const char* message, const char* how) {
    *refusal = message;
    calls_.add(callLogLine(logTimestamp(), 0, address, "", "", how));
    return 0;
  };
  if (stopping_) return refuse("The BBS is closing. Please call again later.\r\n", kEndedStopped);
  const auto it = perAddress_.find(address);
  if (it != perAddress_.end() && it->second >= options_.perAddress)
    return refuse("Too many connections from your address. Please call again later.\r\n", kRefusedAddress);
  NodeUse use;
  use.address = address;
  const int node = wanted > 0 ? (pool_.takeNode(wanted, use) ? wanted : 0) : pool_.take(use);
  if (node == 0) {
    return wanted > 0 ? refuse("That node is in use. Please call again later.\r\n", kRefusedBusy)
                      : refuse("All nodes are busy. Please call again later.\r\n", kRefusedBusy);
  }
  return node;
}

void HostLoop::start(std::unique_ptr<CallerLink> link, int node) {
  const std::string address = link->address();
  ++perAddress_[address];
  sessions_.emplace_back(
      NodeHost{options_, drives_, findProgram_, pool_, calls_, devNull_, options_.passwords ? &book_ : nullptr},
      std::move(link), node);
  addressOf_[&sessions_.back()] = address;
  sessions_.back().begin();
}

void HostLoop::reap() {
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

void HostLoop::stopAll() {
  if (!stopping_) {
    stopping_ = true;
    for (auto& source : sources_) source->stop();
    for (NodeSession& session : sessions_) session.hangUp(true);
    return;
  }
  // Asked again: programs that have not ended at the hang-up are told to.
  for (NodeSession& session : sessions_)
    if (session.program() > 0) ::kill(-session.program(), SIGTERM);
}

int HostLoop::pollTimeout() const {
  std::optional<NodeSession::Clock::time_point> first;
  for (const NodeSession& session : sessions_) {
    const auto at = session.deadline();
    if (at && (!first || *at < *first)) first = at;
  }
  int timeout = -1;
  if (first) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*first - NodeSession::Clock::now());
    timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, 1 << 30));
  }
  for (const auto& source : sources_) {
    const int own = source->timeoutMs();
    if (own >= 0 && (timeout < 0 || own < timeout)) timeout = own;
  }
  return timeout;
}

int HostLoop::run(bool endWhenIdle, bool hangUpStops) {
  if (signalPipe[0] < 0) return 1;
  if (hangUpStops) catchSignals({SIGHUP});
  raiseDescriptorLimit();
  devNull_ = ::open("/dev/null", O_RDWR | O_CLOEXEC);

  enum Kind { kSignal, kSource, kCallerIn, kCallerOut, kLine, kCallLog, kWork };
  std::vector<struct pollfd> fds;
  std::vector<std::pair<Kind, NodeSession*>> owners;
  std::vector<std::pair<size_t, size_t>> sourceFds;  // first, count of each source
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
    if ((stopping_ || endWhenIdle) && sessions_.empty()) {
      calls_.flush(/*all=*/true);
      return 0;
    }
    fds.clear();
    owners.clear();
    sourceFds.clear();
    fds.push_back({signalPipe[0], POLLIN, 0});
    owners.push_back({kSignal, nullptr});
    for (auto& source : sources_) {
      const size_t first = fds.size();
      source->addPollFds(&fds);
      owners.resize(fds.size(), {kSource, nullptr});
      sourceFds.push_back({first, fds.size() - first});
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
      if (session.workFd() >= 0) {
        fds.push_back({session.workFd(), POLLIN, 0});
        owners.push_back({kWork, &session});
      }
    }
    if (::poll(fds.data(), fds.size(), pollTimeout()) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    const auto now = NodeSession::Clock::now();
    for (NodeSession& session : sessions_)
      if (!session.closed()) session.tick(now);
    for (size_t k = 0; k < sources_.size(); ++k)
      sources_[k]->handle(fds.data() + sourceFds[k].first, sourceFds[k].second, *this);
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
        case kSource:
          break;  // handled above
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
        case kWork:
          if (session->workFd() == fds[i].fd) session->workDone();
          break;
        case kLine:
          if (session->lineMaster() != fds[i].fd) break;
          if (got & POLLIN) session->fromLine();
          if (!session->closed() && session->lineMaster() >= 0 && (got & POLLOUT)) session->toLine();
          break;
      }
    }
    // Links driven from elsewhere (a web server) have their news now.
    for (NodeSession& session : sessions_)
      if (!session.closed()) session.serviceLink();
  }
}

}  // namespace vel
