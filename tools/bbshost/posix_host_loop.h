// The host's one poll loop: every caller's session on its node, the sources
// callers come from, the programs' ends, the timers, the call log and the
// signals that stop the host.
#ifndef VEL_TOOLS_BBSHOST_POSIX_HOST_LOOP_H
#define VEL_TOOLS_BBSHOST_POSIX_HOST_LOOP_H

#include <poll.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/bbshost/caller_link.h"
#include "tools/bbshost/posix_call_log.h"
#include "tools/bbshost/posix_node_pool.h"
#include "tools/bbshost/posix_node_session.h"
#include "tools/bbshost/posix_password_book.h"

namespace vel {

class HostLoop;

// Where callers come from (a listening socket, a web server): the loop asks
// it what to wait on and hands it what happened.
class CallerSource {
 public:
  virtual ~CallerSource() = default;
  // Appends the descriptors to wait on, and what for.
  virtual void addPollFds(std::vector<struct pollfd>* fds) = 0;
  // What poll reported on the descriptors it added, in their order; callers
  // that come are given to loop.admit and loop.start.
  virtual void handle(const struct pollfd* fds, size_t count, HostLoop& loop) = 0;
  // The host is stopping: no more callers.
  virtual void stop() = 0;
  // Milliseconds until the source has work of its own (its timers); -1 when
  // it has none.
  virtual int timeoutMs() { return -1; }
};

class HostLoop {
 public:
  // The call log goes to callLogFd.
  HostLoop(const HostOptions& options, const DosDrives& drives, const ProgramFinder& findProgram,
           int callLogFd = 1);

  // Catches the signals that stop the host (SIGINT, SIGTERM) and its
  // children's ends; opens the node pool in the host's directory (the
  // current one) for nodes 1..options.nodeCount, checks that every node's
  // batch file is there, and frees what a stopped host left on the nodes no
  // host holds. False, with the reason on standard error, when the host
  // cannot serve.
  bool open();

  void addSource(std::unique_ptr<CallerSource> source) { sources_.push_back(std::move(source)); }

  // Whether a caller from address may have a node: 0 and *refusal (the
  // message to send) when the address has its limit of connections or every
  // node is taken (the call log says so); else the node, taken for it.
  // wanted names the node (a parent BBS's); 0 takes the lowest free one.
  int admit(const std::string& address, std::string* refusal, int wanted = 0);
  // Starts the caller's session on the node admit gave.
  void start(std::unique_ptr<CallerLink> link, int node);

  // Serves until the host is stopped (SIGINT, SIGTERM; SIGHUP too with
  // hangUpStops), or with endWhenIdle until no session is left. Returns the
  // exit status.
  int run(bool endWhenIdle, bool hangUpStops);

  NodePool& pool() { return pool_; }
  CallLog& calls() { return calls_; }

 private:
  void reap();
  void stopAll();
  // Milliseconds until the first session's or source's deadline; -1 when
  // none has one.
  int pollTimeout() const;
  void freeIdleNodes();

  const HostOptions& options_;
  const DosDrives& drives_;
  const ProgramFinder& findProgram_;
  FilePasswordBook book_;
  NodePool pool_;
  CallLog calls_;
  std::vector<std::unique_ptr<CallerSource>> sources_;
  std::list<NodeSession> sessions_;
  std::map<std::string, int> perAddress_;  // sessions open from each address
  std::map<const NodeSession*, std::string> addressOf_;
  int devNull_ = -1;
  bool stopping_ = false;
  int stopsSeen_ = 0;
};

// The numeric address of a connected socket's peer, an IPv4 one without the
// IPv6 prefix it may come with; "" when it has none.
std::string peerAddressOf(int socket);

// "ADDRESS:PORT", an IPv6 address in brackets.
std::string endpointText(const std::string& address, int port);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_POSIX_HOST_LOOP_H
