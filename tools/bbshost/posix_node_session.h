// One caller on one node: the name questions, then the visit, with the
// node's pseudo-terminal between the caller and the node's programs; the
// limits on the login and on a caller who types nothing, and the node set
// free at the end.
#ifndef VEL_TOOLS_BBSHOST_POSIX_NODE_SESSION_H
#define VEL_TOOLS_BBSHOST_POSIX_NODE_SESSION_H

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/bbshost/batch_interpreter.h"
#include "tools/bbshost/caller_intake.h"
#include "tools/bbshost/caller_link.h"
#include "tools/bbshost/dos_drives.h"
#include "tools/bbshost/host_options.h"
#include "tools/bbshost/posix_password_book.h"
#include "tools/bbshost/posix_call_log.h"
#include "tools/bbshost/posix_child.h"
#include "tools/bbshost/posix_node_pool.h"

namespace vel {

// What every node of one host shares.
struct NodeHost {
  const HostOptions& options;
  const DosDrives& drives;  // where each node's batch starts; the host's files
  const ProgramFinder& findProgram;
  NodePool& pool;
  CallLog& calls;
  int devNull;              // the programs' empty keyboard
  FilePasswordBook* book;   // the callers' claimed names; nullptr: none asked
};

// The pause after a wrong password, in which no key is taken.
inline constexpr std::chrono::seconds kPasswordPause{2};

// How long a node's program may go on after its caller has hung up before
// it is killed: a door that neither takes SIGHUP nor notices the hang-up on
// its line would otherwise hold the node for good.
inline constexpr std::chrono::seconds kHangUpGrace{10};

class NodeSession {
 public:
  using Clock = std::chrono::steady_clock;

  // Takes the caller's link and the node, which the pool holds for it.
  NodeSession(const NodeHost& host, std::unique_ptr<CallerLink> link, int node);
  ~NodeSession();
  NodeSession(const NodeSession&) = delete;
  NodeSession& operator=(const NodeSession&) = delete;

  // Greets the caller and asks for the names not given as options (or
  // starts the visit at once).
  void begin();

  // The descriptors to poll and what to poll them for (-1 / 0 for none).
  int callerIn() const { return link_ ? link_->inFd() : -1; }
  int callerOut() const { return link_ ? link_->outFd() : -1; }
  short callerInEvents() const;
  short callerOutEvents() const;
  int lineMaster() const { return line_.master; }
  short lineEvents() const;

  void fromCaller();  // the caller's descriptor is readable (or closed)
  void toCaller();    // the caller's descriptor takes more
  void fromLine();    // the pseudo-terminal has program output
  void toLine();      // the pseudo-terminal takes caller data
  // For a link without descriptors: takes what it has for the session.
  void serviceLink();
  // The password work's descriptor to poll for its outcome (-1: none), and
  // its outcome.
  int workFd() const { return work_.fd(); }
  void workDone();

  // The next moment tick() has work to do; none when it has none.
  std::optional<Clock::time_point> deadline() const;
  // Does what is due at now: the login limit, the idle limit, and a program
  // still running kHangUpGrace after the hang-up (or after its start, when
  // it started later), which is killed with the process group it leads.
  void tick(Clock::time_point now);

  pid_t program() const { return program_; }
  // The node's running program has ended: the batch goes on.
  void programEnded();
  // Hangs up the caller; with stop (the host is stopping), the batch runs
  // no further line.
  void hangUp(bool stop);

  int node() const { return node_; }
  // True once the batch has ended (or never started) and the caller is gone:
  // the node has been freed.
  bool closed() const { return closed_; }

 private:
  void startVisit();
  void advance();
  void endVisit();
  void close();
  void send(std::string_view data);
  // Tells the caller why and hangs up.
  void hangUpWith(const std::string& message, const char* how);
  std::string callerName() const;
  Clock::duration idleLimit() const;

  NodeHost host_;
  std::unique_ptr<CallerLink> link_;
  int node_;
  CallerIntake intake_;
  std::unique_ptr<BatchInterpreter> batch_;
  NodeLine line_;
  int log_ = -1;
  pid_t program_ = -1;
  std::string toLine_;  // caller data for the pseudo-terminal
  NodeUse use_;         // the node's record in the pool
  CallerDetails caller_;  // the caller, the BBS and the sysop on this node
  std::string began_;   // the time of the connection
  const char* ended_ = nullptr;  // how the call ended, once known
  std::optional<Clock::time_point> loginUntil_;
  std::optional<Clock::time_point> pausedUntil_;  // after a wrong password
  PasswordWork work_;
  // Starts what the intake asks of the password book.
  void startWork();
  Clock::time_point idleUntil_;
  std::optional<Clock::time_point> killAt_;  // of the running program
  bool callerGone_ = false;  // the caller has hung up (or the host stops)
  bool visiting_ = false;
  bool ending_ = false;  // the batch has ended: close once the screen is out
  bool closed_ = false;
};

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_POSIX_NODE_SESSION_H
