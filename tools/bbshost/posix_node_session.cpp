// One caller on one node.
#include "tools/bbshost/posix_node_session.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <strings.h>

#include "common/dos_path.h"
#include "common/number_text.h"
#include "common/plain_text.h"
#include "common/platform/process_start.h"
#include "tools/bbshost/call_log.h"
#include "tools/bbshost/door_info_file.h"
#include "tools/bbshost/node_release.h"
#include "tools/bbshost/node_setup.h"

namespace vel {
namespace {

// Caller data held for a program that is not reading: past this the caller
// is not read from until the program takes some.
constexpr size_t kLineBacklog = 4096;
// The end of a node's screen that tells how its visit ended.
constexpr size_t kScreenTail = 512;

void writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (fd >= 0 && done < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // a full disk or a file-size limit loses the screen, not the call
    done += static_cast<size_t>(w);
  }
}

std::string screenTail(int fd) {
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) return {};
  const off_t from = st.st_size > static_cast<off_t>(kScreenTail) ? st.st_size - static_cast<off_t>(kScreenTail) : 0;
  std::string tail(static_cast<size_t>(st.st_size - from), '\0');
  const ssize_t n = ::pread(fd, tail.data(), tail.size(), from);
  tail.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return tail;
}

// The door menu runs in the doors directory, where its lock file and door
// batch are.
bool isDoorMenu(const std::string& program) {
  const size_t slash = program.rfind('/');
  return ::strcasecmp(program.c_str() + (slash == std::string::npos ? 0 : slash + 1), "VELPORTA") == 0;
}

}  // namespace

NodeSession::NodeSession(const NodeHost& host, std::unique_ptr<CallerLink> link, int node)
    : host_(host), link_(std::move(link)), node_(node),
      intake_(host.options.caller.firstName, host.options.caller.lastName, host.book,
              host.options.dropFile.empty()) {}

NodeSession::~NodeSession() { close(); }

short NodeSession::callerInEvents() const {
  if (!link_ || ending_ || toLine_.size() >= kLineBacklog || link_->queued() >= kCallerBacklog) return 0;
  return POLLIN;
}

short NodeSession::callerOutEvents() const { return link_ && link_->queued() > 0 ? POLLOUT : 0; }

short NodeSession::lineEvents() const {
  if (!visiting_) return 0;
  short ev = 0;
  if (!link_ || link_->queued() < kCallerBacklog) ev |= POLLIN;
  if (!toLine_.empty()) ev |= POLLOUT;
  return ev;
}

void NodeSession::send(std::string_view data) {
  if (link_) link_->queue(data);
}

NodeSession::Clock::duration NodeSession::idleLimit() const {
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::ratio<60>>(host_.options.idleMinutes));
}

std::string NodeSession::callerName() const {
  return intake_.done() ? trimRight(intake_.firstName() + " " + intake_.lastName()) : std::string();
}

void NodeSession::begin() {
  const auto now = Clock::now();
  began_ = logTimestamp();
  loginUntil_ = now + std::chrono::seconds(host_.options.loginSeconds);
  idleUntil_ = now + idleLimit();
  const NodeSetup setup = readNodeSetup(host_.drives, batchFileForNode(host_.options.batchFile, node_), node_);
  caller_ = nodeCaller(host_.options, setup);
  use_ = host_.pool.record(node_);
  use_.node = node_;
  use_.since = began_;
  use_.address = link_->address();
  // The door menu's directory is known before the menu runs there.
  if (!setup.doorsDir.empty()) use_.doorsDir = setup.doorsDir;
  host_.pool.update(use_);
  send("\r\n" + cleanCallerText(caller_.bbsName, kBbsNameWidth) + ", node " + std::to_string(node_) + "\r\n\r\n");
  const std::string prompt = intake_.begin();
  if (intake_.done()) {
    startVisit();
  } else {
    send(prompt);
  }
  if (link_) link_->flush();
}

void NodeSession::startVisit() {
  visiting_ = true;
  loginUntil_.reset();
  CallerDetails caller = caller_;
  caller.firstName = intake_.firstName();
  caller.lastName = intake_.lastName();
  // What the sysop set for a claimed name.
  if (intake_.account().securityLevel >= 0) caller.securityLevel = intake_.account().securityLevel;
  if (intake_.account().minutesLeft >= 0) caller.minutesLeft = intake_.account().minutesLeft;
  use_.caller = callerName();
  host_.pool.update(use_);
  FileSystem& fs = host_.drives.files();
  const std::string logName = "NODE" + std::to_string(node_) + ".LOG";
  Status s = openNodeLine(&line_);
  if (s.ok()) s = writeDoorInfoFile(fs, node_, "COM1", caller);
  if (s.ok()) {
    // The node's local screen, each visit appended under a heading.
    log_ = ::open(logName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (log_ < 0) s = Status::fromErrno(errno, logName);
  }
  if (s.ok()) {
    writeAll(log_, visitHeading(began_, node_, use_.caller, use_.address));
    const int log = log_;
    batch_ = std::make_unique<BatchInterpreter>(host_.drives, host_.findProgram,
                                                [log](std::string_view text) { writeAll(log, text); });
    s = batch_->start(batchFileForNode(host_.options.batchFile, node_), {});
  }
  if (!s.ok()) {
    standardError().writeLine(failureLine("bbshost: node " + std::to_string(node_), s));
    ended_ = kEndedFailure;
    send("\r\nSorry, this node cannot take a call now.\r\n");
    endVisit();
    return;
  }
  advance();
}

void NodeSession::advance() {
  ProgramCall call;
  while (program_ < 0) {
    if (!batch_ || !batch_->next(&call)) {
      if (batch_ && batch_->ranAway() && !ended_) {
        ended_ = kEndedRunaway;
        standardError().writeLine("bbshost: node " + std::to_string(node_) + ": " +
                                  batchFileForNode(host_.options.batchFile, node_) +
                                  " ran away (lines without end and no program); the visit is ended");
      }
      endVisit();
      return;
    }
    if (isDoorMenu(call.program) && use_.doorsDir != call.directory) {
      use_.doorsDir = call.directory;
      host_.pool.update(use_);
    }
    ChildSetup setup;
    setup.call = call;
    // After CTTY COM1 the program's standard input, output and error are the
    // node's line (a Linux door talks there); otherwise its keyboard is empty
    // and its screen is the node's log.
    setup.input = call.onLine ? line_.slave : host_.devNull;
    setup.output = call.onLine ? line_.slave : log_;
    setup.lineFd = line_.slave;
    setup.env = {{"VEL_COM1", line_.slaveName}, {"VEL_LINE_FD", std::to_string(kChildLineFd)}};
    // A session of its own whose controlling terminal is the node's line: a
    // hang-up reaches the program as SIGHUP as well as the loss of the
    // carrier, and the sysop's Ctrl-C reaches only the host.
    setup.ownSession = true;
    setup.lineControls = true;
    resetLineModes(line_);
    pid_t pid = -1;
    if (!startChild(setup, &pid).ok()) {
      writeAll(log_, "Bad command or file name\r\n");
      continue;
    }
    program_ = pid;
    if (callerGone_) killAt_ = Clock::now() + kHangUpGrace;
  }
}

void NodeSession::programEnded() {
  program_ = -1;
  killAt_.reset();
  advance();
}

std::optional<NodeSession::Clock::time_point> NodeSession::deadline() const {
  std::optional<Clock::time_point> first;
  auto consider = [&](Clock::time_point at) {
    if (!first || at < *first) first = at;
  };
  if (loginUntil_) consider(*loginUntil_);
  if (pausedUntil_) consider(*pausedUntil_);
  if (!callerGone_ && !closed_) consider(idleUntil_);
  if (program_ > 0 && killAt_) consider(*killAt_);
  return first;
}

void NodeSession::tick(Clock::time_point now) {
  if (pausedUntil_ && now >= *pausedUntil_) {
    pausedUntil_.reset();
    send(intake_.resume());
    if (link_) link_->flush();
  }
  if (loginUntil_ && now >= *loginUntil_) {
    loginUntil_.reset();
    hangUpWith("\r\nThe time to give your name is up. Goodbye.\r\n", kEndedLogin);
  }
  if (!callerGone_ && !closed_ && now >= idleUntil_) {
    hangUpWith("\r\nNo key for " + plainNumber(static_cast<float>(host_.options.idleMinutes)) +
                   " minutes: the line is hung up.\r\n",
               kEndedIdle);
  }
  if (program_ > 0 && killAt_ && now >= *killAt_) {
    writeAll(log_, "\r\nbbshost: the program is still running after the hang-up; it is ended.\r\n");
    ::kill(-program_, SIGKILL);
    ::kill(program_, SIGKILL);
    killAt_.reset();
  }
}

void NodeSession::endVisit() {
  ending_ = true;
  // What the last program wrote is still in the pseudo-terminal.
  if (line_.master >= 0) fromLine();
  if (!link_ || link_->queued() == 0 || !link_->flush() || link_->queued() == 0) close();
}

void NodeSession::hangUpWith(const std::string& message, const char* how) {
  if (!ended_) ended_ = how;
  send(message);
  if (link_) link_->flush();
  hangUp(false);
}

void NodeSession::hangUp(bool stop) {
  if (!ended_) ended_ = stop ? kEndedStopped : kEndedHangUp;
  if (stop && batch_) batch_->stop();
  if (!callerGone_ && program_ > 0) killAt_ = Clock::now() + kHangUpGrace;
  callerGone_ = true;
  loginUntil_.reset();
  if (link_) link_->close();
  toLine_.clear();
  hangUpLine(&line_);
  if (program_ < 0 && (!visiting_ || ending_ || stop)) close();
}

void NodeSession::close() {
  if (closed_) return;
  closed_ = true;
  if (!ended_) ended_ = endedBy(screenTail(log_));
  if (link_) link_->close();
  closeLine(&line_);
  if (log_ >= 0) ::close(log_);
  log_ = -1;
  host_.calls.add(callLogLine(logTimestamp(), node_, use_.address, use_.caller, began_, ended_));
  // The door menu would free these at its next start on the node; a visit
  // that ended without it must not leave them to the next caller.
  Status s = releaseNodeDoors(host_.drives.files(), use_.doorsDir, node_);
  if (!s.ok()) standardError().writeLine(failureLine("bbshost: node " + std::to_string(node_), s));
  host_.pool.release(node_);
  // What a flood of bytes made the host take goes back to the system.
  ::malloc_trim(0);
}

void NodeSession::fromCaller() {
  if (!link_) return;
  std::string typed;
  if (!link_->receive(&typed)) {
    hangUp(false);
    return;
  }
  if (!typed.empty()) idleUntil_ = Clock::now() + idleLimit();
  if (!visiting_) {
    send(intake_.type(typed));
    startWork();
  } else if (line_.master >= 0 && !ending_) {
    toLine_ += typed;
    toLine();  // at once: the key's echo waits on it
  }
  if (link_) link_->flush();
}

void NodeSession::startWork() {
  if (intake_.pending() != CallerIntake::Pending::kNone) {
    if (work_.fd() < 0 && !work_.start(*host_.book, intake_.pending() == CallerIntake::Pending::kClaim,
                                       intake_.bookName(), intake_.pendingPassword())) {
      send(intake_.pending() == CallerIntake::Pending::kClaim ? intake_.claimed(false) : intake_.checked(false));
    }
    if (work_.fd() >= 0) return;
  }
  if (intake_.paused() && !pausedUntil_) pausedUntil_ = Clock::now() + kPasswordPause;
  if (intake_.refused()) {
    hangUpWith("", kEndedPassword);
    return;
  }
  if (intake_.done() && !visiting_) startVisit();
}

void NodeSession::workDone() {
  const bool outcome = work_.finish();
  send(intake_.pending() == CallerIntake::Pending::kClaim ? intake_.claimed(outcome) : intake_.checked(outcome));
  startWork();
  if (link_) link_->flush();
}

void NodeSession::serviceLink() {
  // Keys are taken only while there is room for them, as for a socket that
  // is not polled; the caller's end is taken at once.
  if (link_ && link_->inFd() < 0 && link_->hasNews() && (callerInEvents() || link_->hasEnded())) fromCaller();
  if (!closed_ && link_ && link_->outFd() < 0 && link_->queued() > 0) toCaller();
}

void NodeSession::fromLine() {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(line_.master, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    send({buf, static_cast<size_t>(n)});
    if (!ending_) break;  // one read per wake; at the end, all that is left
    if (link_ && link_->queued() >= kCallerBacklog) break;
  }
  // What is ready goes out in one write.
  if (link_ && !link_->flush()) hangUp(false);
}

void NodeSession::toCaller() {
  if (!link_) return;
  if (!link_->flush()) {
    hangUp(false);
    return;
  }
  if (ending_ && link_ && link_->queued() == 0) close();
}

void NodeSession::toLine() {
  if (toLine_.empty() || line_.master < 0) return;
  const ssize_t n = ::write(line_.master, toLine_.data(), toLine_.size());
  if (n > 0) toLine_.erase(0, static_cast<size_t>(n));
}

}  // namespace vel
